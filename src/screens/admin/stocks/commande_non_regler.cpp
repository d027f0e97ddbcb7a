/*
 * Builds the unsettled purchase order page: the shared order columns, plus a plain PAYÉ amount, a
 * RESTE chip and a Régler button on each row, with the payment modes loaded alongside the list.
 * The button takes the order's id and remaining amount from the row as drawn. It opens the payment
 * dialog through the PaymentModeList, aimed at the purchase settlement path. After a payment
 * succeeds, ends unknown or is refused, the list reloads at page 1 so that the amounts shown are
 * the server's.
 */
#include "screens/admin/stocks/commande_non_regler.h"

#include "core/api_error.h"
#include "core/infoetablissement.h"
#include "core/query.h"
#include "core/widgets/icons.h"
#include "core/widgets/kit/amounts.h"
#include "core/widgets/kit/buttons.h"
#include "core/widgets/kit/labels.h"
#include "core/widgets/kit/paged_list.h"
#include "core/widgets/theme.h"
#include "models/purchases.h"
#include "screens/admin/shared/invoice_dialog.h"
#include "screens/admin/shared/settlement_dialogs.h"
#include "screens/admin/stocks/commande_list.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

CommandeNonRegler::CommandeNonRegler(QWidget *parent)
    : QWidget(parent)
    , m_generating(new Shared::BusyFlag(this))
    , m_modes(new Shared::PaymentModeList(this))
{
    setObjectName(QStringLiteral("commandeNonReglerPage"));
    Kit::PagedListConfig config = CommandeList::config(&ApiStocksService::commandesNonReglees, Icons::Icon::Receipt,
                                                       QStringLiteral("Commandes non réglées"), this, m_generating);
    config.columns.append(Kit::ListColumn::cellColumn(
        QStringLiteral("PAYÉ"), 150,
        [](const Kit::ListRow &row) {
            // PAYÉ here is plain text named payeLabel, not the coloured chip of paidChipColumn.
            Kit::ListCell cell(Kit::_formatMoney(PurchaseOrder::totalReglements(row.record)), Theme::textDark);
            cell.name = QStringLiteral("payeLabel");
            return cell;
        },
        Qt::AlignRight | Qt::AlignVCenter));
    config.columns.append(CommandeList::resteChipColumn());
    QPointer<CommandeNonRegler> self(this);
    config.columns.append(
        Kit::ListColumn::actionsColumn(QStringLiteral("ACTIONS"), 190, [self](const Kit::ListRow &row) {
            // The id and the remaining amount are captured when the row is drawn and refreshed on
            // each reload. A missing id is still passed on, and the payment modal then opens no
            // dialog ("Identifiant invalide").
            const std::optional<qint64> id = PurchaseOrder::id(row.record);
            const double reste = PurchaseOrder::reste(row.record);
            return QList<Kit::RowAction>{Kit::RowAction::fixed(Kit::FixedAction::ReglerFacture,
                                                               QStringLiteral("reglerButton"), [self, id, reste] {
                                                                   if (self)
                                                                       self->_showPaymentModal(id, reste);
                                                               })};
        }));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    m_list = new Kit::PagedListFrame(std::move(config), this);
    col->addWidget(m_list);

    UserManager::instance().loadUserIfReadable();
    // The modes load at the same time as the list. A click before they arrive shows the loading
    // snack bar instead of a dialog.
    fetchPaymentModes();
    fetchCommandes();
}

QCoro::Task<> CommandeNonRegler::fetchCommandes(int page, QString search)
{
    return m_list->load(page, std::move(search));
}

bool CommandeNonRegler::modesLoading() const
{
    return m_modes->loading();
}

QStringList CommandeNonRegler::modes() const
{
    return m_modes->labels();
}

QCoro::Task<> CommandeNonRegler::fetchPaymentModes()
{
    return m_modes->load();
}

void CommandeNonRegler::_showPaymentModal(std::optional<qint64> id, double reste)
{
    Shared::PaymentDialogOptions o;
    // CommandesPayer swaps the sales settlement path for the purchase one; the id is sent along
    // with it.
    o.endpoint = Endpoints::Id::CommandesPayer;
    Shared::PaymentDialog *d = m_modes->showPaymentModal(this, id, reste, o);
    // A null dialog means no dialog was opened (modes loading or absent, or an invalid id), so
    // there is nothing to connect.
    if (!d)
        return;
    QPointer<CommandeNonRegler> self(this);
    // Paid, perhaps paid, or refused (paid meanwhile elsewhere): what the server holds is shown.
    for (auto done : {&Shared::PaymentDialog::settled, &Shared::PaymentDialog::refused})
        connect(d, done, this, [self] {
            if (self)
                self->m_list->reload(1);
        });
}
