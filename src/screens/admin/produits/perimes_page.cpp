#include "screens/admin/produits/perimes_page.h"

#include "core/api_error.h"
#include "core/format.h"
#include "core/widgets/kit/paged_list.h"
#include "core/widgets/notification.h"
#include "core/widgets/theme.h"
#include "screens/admin/produits/product_export.h"
#include "screens/admin/produits/product_list.h"
#include "services/api_produits.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The expiry date in a red badge: the date is past.
Kit::ListColumn expiredDateColumn()
{
    return Kit::ListColumn::widgetColumn(QStringLiteral("DATE PEREMPTION"), 175, [](const Kit::ListRow &r) {
        auto *holder = new QWidget;
        auto *row = new QHBoxLayout(holder);
        row->setContentsMargins(0, 0, 0, 0);
        const QString date = Format::text(r.record.value(QStringLiteral("date_peremption")));
        QLabel *badge = Kit::plainLabel(date, Theme::font(12.5, QFont::Bold), Theme::danger, holder);
        badge->setObjectName(QStringLiteral("expiryBadgeLabel"));
        badge->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 8px; padding: 4px 10px; }")
                                 .arg(Theme::rgba(Theme::danger, 0.10), Theme::rgba(Theme::danger)));
        badge->setVisible(!date.isEmpty());
        row->addWidget(badge);
        row->addStretch(1);
        return static_cast<QWidget *>(holder);
    });
}

} // namespace

PerimesPage::PerimesPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("perimesPage"));
    m_actions = new ProductRowActions(this);

    Kit::PagedListConfig config = ProductList::baseConfig(&ApiProduitsService::listeProduitPerimes);
    config.icon = Icons::Icon::Warning;
    config.title = QStringLiteral("Produits périmés");
    config.subtitle = QStringLiteral("Produits à retirer immédiatement du stock");
    // The rows of the page shown, not a total over every page.
    config.countChip = [](const QJsonObject &reply) {
        const QJsonValue data = reply.value(QStringLiteral("data"));
        return QString::number(data.isArray() ? data.toArray().size() : 0);
    };
    config.separateTableCard = true;
    config.tint = Kit::RowTint::Fafbfd;
    config.emptyPanel = [] {
        return Kit::_buildEmptyState(Kit::KitIcon::CheckCircle, Theme::brand, QStringLiteral("Aucun produit périmé"),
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
        m_actions->actionsColumn(),
    };

    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    m_list = new Kit::PagedListFrame(std::move(config), this);
    col->addWidget(m_list);
    m_actions->setFrame(m_list);

    m_retirer = new QPushButton(Kit::IconRef(Kit::KitIcon::Trash).icon(Qt::white, 18),
                                QStringLiteral("Retirer du stock"), this);
    m_retirer->setObjectName(QStringLiteral("retirerStockButton"));
    m_retirer->setCursor(Qt::PointingHandCursor);
    m_retirer->setFixedHeight(48);
    m_retirer->setFont(Theme::font(14.5, QFont::DemiBold));
    m_retirer->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                            " border-radius: 10px; padding: 0 18px; }"
                                            "QPushButton:disabled { background: %2; }")
                                 .arg(Theme::rgba(Theme::danger), Theme::rgba(Theme::danger, 0.5)));
    connect(m_retirer, &QPushButton::clicked, this, &PerimesPage::_confirmRetrait);
    m_list->addToolbarWidget(m_retirer);
    m_exporter = new ProductExporter(ProductExports::perimes(), this);
    m_list->addToolbarWidget(m_exporter);

    m_list->loadProduits();
    m_actions->loadRayons();
}

void PerimesPage::_confirmRetrait()
{
    Kit::ConfirmOptions options;
    options.question = QStringLiteral("Retrait des stocks");
    options.detail = retraitQuestion();
    options.icon = Kit::KitIcon::Trash;
    options.confirmLabel = QStringLiteral("Retirer");
    Kit::ConfirmDialog *dialog = Kit::_confirmDelete(this, options, [this] { retirer(); });
    dialog->setObjectName(QStringLiteral("retraitDialog"));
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
        co_await m_list->reload(1);
    } catch (const ApiError &e) {
        if (!self)
            co_return;
        m_retirer->setEnabled(true);
        showAppToast(ApiError::stripPrefix(e.displayText()), false);
    }
}
