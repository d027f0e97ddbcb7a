/*
 * Builds the pending purchase order page on the shared order list frame and adds two row buttons
 * per order, one to confirm it and one to delete it, each behind a confirmation dialog. A
 * confirmed choice reaches run, which marks the order id in m_running and disables that order's
 * buttons through the orderId property they carry. It then awaits the stock service call and
 * clears the mark. Success and an unknown outcome reload the list at page 1, another error only
 * shows a toast, and a token error ends with nothing shown. CommandeValider is a separate page
 * holding only a titled banner.
 */
#include "screens/admin/stocks/commande_attente.h"

#include "core/api_error.h"
#include "core/infoetablissement.h"
#include "core/widgets/icons.h"
#include "core/widgets/kit/action_dialog.h"
#include "core/widgets/kit/buttons.h"
#include "core/widgets/kit/containers.h"
#include "core/widgets/kit/labels.h"
#include "core/widgets/kit/paged_list.h"
#include "core/widgets/notification.h"
#include "core/widgets/theme.h"
#include "models/purchases.h"
#include "screens/admin/stocks/commande_list.h"
#include "services/api_stocks.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

CommandeAttentePage::CommandeAttentePage(QWidget *parent)
    : QWidget(parent)
    , m_generating(new Shared::BusyFlag(this))
{
    setObjectName(QStringLiteral("commandeAttentePage"));
    Kit::PagedListConfig config = CommandeList::config(&ApiStocksService::commandesAttente, Icons::Icon::PendingActions,
                                                       QStringLiteral("Commandes en attente"), this, m_generating);
    // The click handlers and button setups outlive this constructor inside the list config, so
    // they hold the page through a QPointer and do nothing once it is deleted.
    QPointer<CommandeAttentePage> self(this);
    // Makes one 150 wide column whose single button opens the confirm dialog when confirm is true
    // and the delete dialog otherwise; the header is VALIDER or SUPPRIMER by the same flag.
    auto rowButton = [self](const QString &label, const QColor &colour, const char *name, bool confirm) {
        return Kit::ListColumn::actionsColumn(
            confirm ? QStringLiteral("VALIDER") : QStringLiteral("SUPPRIMER"), 150,
            [self, label, colour, name, confirm](const Kit::ListRow &row) {
                const std::optional<qint64> id = PurchaseOrder::id(row.record);
                const QString identifiant = PurchaseOrder::identifiant(row.record);
                Kit::RowAction a =
                    Kit::RowAction::button(label, colour, QString::fromLatin1(name), [self, id, identifiant, confirm] {
                        // A row whose record yields no id, or a page already deleted, gets a
                        // button that does nothing on click.
                        if (!self || !id)
                            return;
                        if (confirm)
                            self->_showConfirmModal(*id, identifiant);
                        else
                            self->_showDeleteModal(*id, identifiant);
                    });
                // The id is stored on the button so refreshButtons can find it later. A button
                // drawn while its order's action runs, for example on a list redraw, starts
                // disabled. A missing id stores an invalid QVariant, which refreshButtons skips,
                // and leaves the button enabled.
                a.setup = [self, id](QPushButton *b) {
                    b->setProperty("orderId", id ? QVariant(*id) : QVariant());
                    b->setEnabled(!id || !self || !self->m_running.contains(*id));
                };
                return QList<Kit::RowAction>{a};
            });
    };
    config.columns.append(rowButton(QStringLiteral("Valider"), Theme::brand, "validerButton", true));
    config.columns.append(rowButton(QStringLiteral("Supprimer"), Theme::danger, "supprimerButton", false));

    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    m_list = new Kit::PagedListFrame(std::move(config), this);
    col->addWidget(m_list);

    UserManager::instance().loadUserIfReadable();
    // The returned task is left unawaited, so the first page keeps loading after the constructor
    // returns.
    fetchCommandes();
}

QCoro::Task<> CommandeAttentePage::fetchCommandes(int page, QString search)
{
    return m_list->load(page, std::move(search));
}

void CommandeAttentePage::refreshButtons()
{
    // Only buttons carrying a valid orderId are row buttons tied to an order; every other push
    // button in the list, such as the search card's, is left as it is.
    for (QPushButton *b : m_list->findChildren<QPushButton *>()) {
        const QVariant id = b->property("orderId");
        if (id.isValid())
            b->setEnabled(!m_running.contains(id.toLongLong()));
    }
}

// The dialog's callback holds the page through a QPointer and calls run only if the page still
// exists when the user confirms.
void CommandeAttentePage::_showConfirmModal(qint64 id, const QString &identifiant)
{
    Kit::ConfirmOptions o;
    o.question = QStringLiteral("Valider la facture ") + identifiant + QStringLiteral(" ?");
    o.detail = QStringLiteral("Cette action confirmera la commande et la fera passer dans l'historique.");
    o.icon = Icons::Icon::CheckCircle;
    o.colour = Theme::brand;
    o.confirmLabel = QStringLiteral("Valider");
    QPointer<CommandeAttentePage> self(this);
    Kit::_confirmDelete(this, o, [self, id, identifiant] {
        if (self)
            self->run(Action::Confirm, id, identifiant);
    });
}

// Uses the same dialog helper as confirmation, with the trash icon and a "Retour" cancel label; no
// colour or detail is set here.
void CommandeAttentePage::_showDeleteModal(qint64 id, const QString &identifiant)
{
    Kit::ConfirmOptions o;
    o.question = QStringLiteral("Supprimer la facture ") + identifiant + QStringLiteral(" ?");
    o.icon = Icons::Icon::Trash;
    o.confirmLabel = QStringLiteral("Oui, supprimer");
    o.cancelLabel = QStringLiteral("Retour");
    QPointer<CommandeAttentePage> self(this);
    Kit::_confirmDelete(this, o, [self, id, identifiant] {
        if (self)
            self->run(Action::Delete, id, identifiant);
    });
}

QCoro::Task<> CommandeAttentePage::run(Action action, qint64 id, QString identifiant)
{
    // A second request for an order whose action is already under way is dropped rather than sent
    // twice.
    if (m_running.contains(id))
        co_return;
    QPointer<CommandeAttentePage> self(this);
    const bool confirm = action == Action::Confirm;
    // The same text is passed to the service for its errors and is shown for any exception that is
    // not an ApiError.
    const QString failure =
        confirm ? QStringLiteral("Erreur lors de la validation") : QStringLiteral("Erreur lors de l'annulation");
    // The order is marked before the await, so its Valider and Supprimer buttons stay disabled for
    // as long as the request runs.
    m_running.insert(id);
    refreshButtons();
    QString error;
    bool silent = false;
    bool unknown = false;
    try {
        ApiStocksService api(this);
        if (confirm)
            co_await api.confirmerCommande(id, failure);
        else
            co_await api.supprimerCommande(id, failure);
    } catch (const ApiError &e) {
        // A token error is kept silent: after the mark is cleared, the method returns without a
        // toast or a reload.
        silent = e.kind() == ApiError::Kind::Token;
        // An unknown outcome means the server may have applied the change, which is why the list
        // is reloaded below.
        unknown = e.isUnknownOutcome();
        error = e.message();
    } catch (const std::exception &) {
        error = failure;
    }
    // The page may have been deleted during the await; m_running and m_list are then gone, so
    // nothing more is touched.
    if (!self)
        co_return;
    // The mark is cleared before every outcome below, so the buttons become usable again even
    // after a failure.
    m_running.remove(id);
    refreshButtons();
    if (silent)
        co_return;
    // A null error means the call returned without throwing.
    if (!error.isNull()) {
        showAppToast(error, false);
        // The order may be changed: the list the server holds is shown.
        if (unknown)
            m_list->reload(1);
        co_return;
    }
    // For example, confirming an order with the identifiant "F1" shows "Facture F1 validée avec
    // succès".
    showAppToast(QStringLiteral("Facture ") + identifiant +
                     (confirm ? QStringLiteral(" validée avec succès") : QStringLiteral(" annulée avec succès")),
                 true);
    // The list is reloaded at page 1 so that it shows the pending orders the server now holds.
    m_list->reload(1);
}

// ------------------------------------------------------------ CommandeValider

CommandeValider::CommandeValider(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("commandeValiderPage"));
    // With autoFillBackground set, the Window colour of the palette, Theme::surface, paints the
    // page behind the scroll area.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Theme::surface);
    setPalette(pal);
    // The scrolling page uses a 24 px margin and has sideways set.
    Kit::PageScrollLook pageLook;
    pageLook.margin = 24;
    pageLook.sideways = true;
    QVBoxLayout *col = Kit::scrollingPage(this, pageLook);
    auto *title = Kit::plainLabel(QStringLiteral("Commandes validées"), Theme::font(18, QFont::Bold), Qt::white);
    title->setObjectName(QStringLiteral("breadTitleLabel"));
    title->setContentsMargins(20, 16, 20, 16);
    col->addWidget(Kit::_cardBread(title, Kit::Banner::SolidBrand));
    col->addSpacing(20);
    // The stretch keeps the banner at the top of the page.
    col->addStretch(1);
}
