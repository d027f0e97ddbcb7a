/*
 * Lists expired products page by page, with a red expiry badge, and adds a withdrawal button to
 * the list frame. Pressing the button fetches every expired product, builds a bullet list of them
 * and asks for confirmation in a dialog. Confirming sends a single withdrawal request, then
 * reloads the first page. m_listing blocks a second fetch while one is pending, and the button
 * stays disabled while the withdrawal request is out.
 */
#include "screens/admin/produits/perimes_page.h"

#include "core/api_error.h"
#include "core/format.h"
#include "core/widgets/kit/action_dialog.h"
#include "core/widgets/kit/paged_list.h"
#include "core/widgets/kit/row_tint.h"
#include "core/widgets/kit/states.h"
#include "core/widgets/notification.h"
#include "core/widgets/theme.h"
#include "screens/admin/produits/product_export.h"
#include "screens/admin/produits/product_list.h"
#include "services/api_produits.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

// The expiry date in a red badge: the date is past.
Kit::ListColumn expiredDateColumn()
{
    // An empty date hides the badge, leaving a blank cell instead of an empty red pill.
    return Kit::ListColumn::cellColumn(QStringLiteral("DATE PEREMPTION"), 175, [](const Kit::ListRow &r) {
        const QString date = Format::text(r.record.value(QStringLiteral("date_peremption")));
        Kit::ListCell badge =
            Kit::ListCell::chip(date, Theme::danger, Kit::withOpacity(Theme::danger, 0.10), 12.5, QFont::Bold, 8,
                                QMargins(14, 4, 14, 4), QStringLiteral("expiryBadgeLabel"));
        badge.hidden = date.isEmpty();
        return badge;
    });
}

} // namespace

PerimesPage::PerimesPage(QWidget *parent)
    : ProductListPage(parent)
{
    setObjectName(QStringLiteral("perimesPage"));
    // The base config receives the service call that fetches expired products one page at a time.
    Kit::PagedListConfig config = ProductList::baseConfig(&ApiProduitsService::listeProduitPerimes);
    config.icon = Icons::Icon::Warning;
    config.title = QStringLiteral("Produits périmés");
    config.subtitle = QStringLiteral("Produits à retirer immédiatement du stock");
    // The rows of the page shown, not a total over every page.
    config.countChip = [](const QJsonObject &, const QList<QJsonObject> &rows) { return QString::number(rows.size()); };
    config.separateTableCard = true;
    config.tint = Kit::RowTint::PaleBlueGrey;
    // Built when the page has no rows, in place of the table.
    config.emptyPanel = [] {
        return Kit::_buildEmptyState(Icons::Icon::CheckCircle, Theme::brand, QStringLiteral("Aucun produit périmé"),
                                     QStringLiteral("Votre stock ne contient aucun produit périmé actuellement."));
    };
    config.columns = {
        ProductList::numberColumn(true),
        ProductList::shelfColumn(false),
        ProductList::designationColumn(QStringLiteral("DESIGNATIONS"), true),
        ProductList::quantiteColumn(),
        ProductList::prixPublicColumn(),
        ProductList::prixCessionColumn(false),
        expiredDateColumn(),
        actions()->actionsColumn(),
    };

    m_retirer =
        new QPushButton(Icons::icon(Icons::Icon::Trash, Qt::white, 18), QStringLiteral("Retirer du stock"), this);
    m_retirer->setObjectName(QStringLiteral("retirerStockButton"));
    m_retirer->setCursor(Qt::PointingHandCursor);
    m_retirer->setFixedHeight(48);
    m_retirer->setFont(Theme::font(14.5, QFont::DemiBold));
    m_retirer->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                            " border-radius: 10px; padding: 0 18px; }"
                                            "QPushButton:disabled { background: %2; }")
                                 .arg(Theme::rgba(Theme::danger), Theme::rgba(Theme::danger, 0.5)));
    connect(m_retirer, &QPushButton::clicked, this, &PerimesPage::_confirmRetrait);
    // The config, the expired-products exporter and the withdrawal button are handed to the shared
    // list frame together; the columns built through actions() are already in the config.
    mount(std::move(config), ProductExports::perimes(), m_retirer);

    // Both loads are started here; the constructor cannot await either.
    list()->load();
    actions()->loadRayons();
}

// Ignores presses while a listing is being fetched, so only one confirmation dialog can be
// pending.
void PerimesPage::_confirmRetrait()
{
    if (!m_listing)
        listerEtConfirmer();
}

// Example: designation X with quantity text 3 gives "• X (qté 3)"; an empty quantity text drops
// the bracket.
QString PerimesPage::retraitLine(const QJsonObject &product)
{
    QString line = QStringLiteral("\u2022 ") + Format::text(product.value(QStringLiteral("designation")));
    const QString quantite = Format::text(product.value(QStringLiteral("quantite")));
    if (!quantite.isEmpty())
        line += QStringLiteral(" (qté ") + quantite + QLatin1Char(')');
    return line;
}

// Fetches every expired product, not only the page shown, so the dialog lists all of them before
// anything is withdrawn.
QCoro::Task<> PerimesPage::listerEtConfirmer()
{
    QPointer<PerimesPage> self(this);
    m_listing = true;
    QJsonArray produits;
    try {
        produits = co_await ApiProduitsService(this).tousLesProduitsPerimes();
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        // Reset so the next press can try the listing again.
        m_listing = false;
        // Without the list the confirmation could not say what goes: nothing is asked.
        showAppToast(Kit::failureText(e), false);
        co_return;
    }
    if (!self)
        co_return;
    m_listing = false;
    QStringList lines;
    // Entries that are not objects or have no designation text are left out, so the count passed
    // to retraitQuestion counts only the listed lines.
    for (const QJsonValue &v : produits)
        if (v.isObject() && !Format::text(v.toObject().value(QStringLiteral("designation"))).isEmpty())
            lines << retraitLine(v.toObject());
    // With nothing to list, no dialog opens and no request is sent.
    if (lines.isEmpty()) {
        showAppToast(QStringLiteral("Aucun produit périmé à retirer"), false);
        co_return;
    }
    Kit::ConfirmOptions options;
    options.question = QStringLiteral("Retrait des stocks");
    options.detail = retraitQuestion(int(lines.size()));
    options.icon = Icons::Icon::Trash;
    options.confirmLabel = QStringLiteral("Retirer");
    // The dialog is parented to the page, and confirming calls retirer, whose own guard covers the
    // page being destroyed mid-request.
    auto *dialog = new Kit::ConfirmDialog(
        options, [this] { retirer(); }, this);
    dialog->setObjectName(QStringLiteral("retraitDialog"));
    Kit::DialogText list;
    list.text = lines.join(QLatin1Char('\n'));
    list.font = Theme::font(13, QFont::Medium);
    list.colour = Theme::textDark;
    list.objectName = QStringLiteral("retraitListLabel");
    list.gapBefore = 12;
    dialog->addText(list);
    dialog->open();
}

QCoro::Task<> PerimesPage::retirer()
{
    QPointer<PerimesPage> self(this);
    // Sent once, after the confirmation; a withdrawal is never retried.
    m_retirer->setEnabled(false);
    try {
        const QString message = co_await ApiProduitsService(this).retraitProduit();
        if (!self)
            co_return;
        m_retirer->setEnabled(true);
        showAppToast(message, true);
        // Awaited, so the list is back on page 1 before this task ends.
        co_await list()->reload(1);
    } catch (const ApiError &e) {
        if (!self)
            co_return;
        m_retirer->setEnabled(true);
        showAppToast(e.message(), false);
        // The stock may be withdrawn: the list the server holds is shown.
        if (e.isUnknownOutcome())
            list()->reload(1);
    }
}
