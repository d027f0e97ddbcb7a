/*
 * Builds the page that lists paid purchase orders as a paged list. The columns come from the
 * shared order list config, plus a paid chip and a "RÈGLEMENTS" column whose details button opens
 * that row's settlement history. The config is completed before the list frame is created, because
 * the frame takes it by move. The first page loads as soon as the page is built, and
 * fetchCommandes only hands its page and search term to the frame.
 */
#include "screens/admin/stocks/commande_regler.h"

#include "core/infoetablissement.h"
#include "core/widgets/icons.h"
#include "core/widgets/kit/buttons.h"
#include "core/widgets/kit/paged_list.h"
#include "models/purchases.h"
#include "screens/admin/shared/invoice_dialog.h"
#include "screens/admin/shared/settlement_dialogs.h"
#include "screens/admin/stocks/commande_list.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

CommandeRegler::CommandeRegler(QWidget *parent)
    : QWidget(parent)
    , m_generating(new Shared::BusyFlag(this))
{
    setObjectName(QStringLiteral("commandeReglerPage"));
    Kit::PagedListConfig config = CommandeList::config(&ApiStocksService::commandesReglees, Icons::Icon::Truck,
                                                       QStringLiteral("Commandes réglées"), this, m_generating);
    config.columns.append(CommandeList::paidChipColumn());
    // Row actions can outlive the page, so the QPointer lets each button check that the page still
    // exists before opening the modal.
    QPointer<CommandeRegler> self(this);
    config.columns.append(
        Kit::ListColumn::actionsColumn(QStringLiteral("RÈGLEMENTS"), 150, [self](const Kit::ListRow &row) {
            // The settlements are read once, when the row's actions are built; the button later
            // shows that captured copy.
            const std::optional<QJsonArray> settlements = PurchaseOrder::settlements(row.record);
            return QList<Kit::RowAction>{
                Kit::RowAction::fixed(Kit::FixedAction::Details, QStringLiteral("detailsButton"), [self, settlements] {
                    // Without an array there is nothing to show, and nothing is said.
                    if (self && settlements)
                        self->_showPaymentHistoryModal(*settlements);
                })};
        }));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    m_list = new Kit::PagedListFrame(std::move(config), this);
    col->addWidget(m_list);

    UserManager::instance().loadUserIfReadable();
    fetchCommandes();
}

QCoro::Task<> CommandeRegler::fetchCommandes(int page, QString search)
{
    return m_list->load(page, std::move(search));
}

void CommandeRegler::_showPaymentHistoryModal(const QJsonArray &settlements)
{
    // The history modal is 850 wide, shows settlements as money amounts, and prints "-" for an
    // entry with no date.
    Shared::SettlementHistoryOptions o;
    o.width = 850;
    o.moneyAmounts = true;
    o.noDateText = QStringLiteral("-");
    Shared::_showUserModal(this, settlements, o);
}
