/*
 * Builds the unpaid-sales page as a paged list set up through SaleLists and filled by
 * ApiVenteService::factureNonRegler. Each row shows the sale date with a repayment-date chip under
 * it, the invoice, the net amount, what was paid and what remains, and a button to record a
 * payment. Payment modes load into a PaymentModeList at construction, alongside the first list
 * load. The payment dialog that the row button opens comes from that list, and a settled or
 * refused payment reloads the list from page one. The BusyFlag is shared with the invoice column.
 */
#include "screens/admin/ventes/vente_non_regler.h"

#include "core/api_error.h"
#include "core/infoetablissement.h"
#include "core/widgets/kit/paged_list.h"
#include "core/widgets/theme.h"
#include "models/sale_record.h"
#include "screens/admin/shared/invoice_dialog.h"
#include "screens/admin/shared/settlement_dialogs.h"
#include "screens/admin/ventes/sale_lists.h"

#include <QVBoxLayout>

using namespace Kit;

namespace {

// The repayment date of a credit sale: green with a check when repaid, red otherwise.
ListCell repaymentChip(const QString &date, bool repaid)
{
    // One colour serves both the chip's text and its icon. The background is a 10% tint, and a
    // repaid chip takes that tint from the brand colour rather than from darkGreen.
    const QColor colour = repaid ? Theme::darkGreen : Theme::danger;
    ListCell chip =
        ListCell::chip(date, colour, withOpacity(repaid ? Theme::brand : Theme::danger, 0.10), 11.5, QFont::Bold, 10,
                       QMargins(8, 2, 10, 2), repaid ? QStringLiteral("repaidChip") : QStringLiteral("overdueChip"));
    chip.icon = Icons::pixmap(repaid ? Icons::Icon::CheckCircle : Icons::Icon::Close, colour, 13);
    return chip;
}

} // namespace

VenteNonRegler::VenteNonRegler(QWidget *parent)
    : QWidget(parent)
    , m_generating(new Shared::BusyFlag(this))
    , m_modes(new Shared::PaymentModeList(this))
{
    setObjectName(QStringLiteral("venteNonReglerPage"));
    // The invoice dialog prints the signed-in pharmacy.
    UserManager::instance().loadUserIfReadable();
    PagedListConfig c = SaleLists::config(Icons::Icon::PendingActions, QStringLiteral("Ventes impayées"),
                                          &ApiVenteService::factureNonRegler);
    // The taller row gives room for the date and, for credit sales, the chip stacked below it.
    c.rowHeight = 68;
    // The row actions capture a QPointer rather than this, so a click that comes after the page is
    // destroyed finds it null and does nothing.
    QPointer<VenteNonRegler> self(this);
    c.columns = {
        ListColumn::number(),
        ListColumn::cellColumn(QStringLiteral("DATE"), 150,
                               [](const ListRow &row) {
                                   ListCell cell(SaleRecord::dateFacture(row.record), Theme::textDark, QFont::DemiBold);
                                   const QString repay = SaleRecord::dateRemboursement(row.record);
                                   // Only records with a repayment date get the chip; its colour
                                   // follows whether the record says the sale was repaid.
                                   if (!repay.isEmpty())
                                       cell.below.push_back(repaymentChip(repay, SaleRecord::rembourse(row.record)));
                                   return cell;
                               }),
        SaleLists::factureColumn(this, m_generating),
        ListColumn::cellColumn(QStringLiteral("MONTANT"), 0,
                               [](const ListRow &row) {
                                   return ListCell(_formatMoney(SaleRecord::net(row.record)), Theme::textDark,
                                                   QFont::DemiBold);
                               }),
        ListColumn::cellColumn(QStringLiteral("PAYÉ"), 140,
                               [](const ListRow &row) {
                                   return ListCell(_formatMoney(SaleRecord::totalReglements(row.record)),
                                                   Theme::textDark);
                               }),
        ListColumn::cellColumn(QStringLiteral("RESTE"), 150,
                               [](const ListRow &row) {
                                   // The one remaining amount sets both the chip's text and its
                                   // colour, through resteColour.
                                   const double reste = SaleRecord::reste(row.record);
                                   return ListCell::amountChip(_formatMoney(reste), resteColour(reste),
                                                               QStringLiteral("resteChip"));
                               }),
        ListColumn::actionsColumn(QStringLiteral("ACTIONS"), 190,
                                  [self](const ListRow &row) {
                                      // The record is copied into the action, so a click works on
                                      // the sale as it was drawn, even after the list reloads.
                                      const QJsonObject sale = row.record;
                                      return QList<Kit::RowAction>{Kit::RowAction::fixed(
                                          FixedAction::ReglerFacture, QStringLiteral("reglerButton"), [self, sale] {
                                              // The dialog gets the sale's id and what remains of
                                              // it, taken from that copied record.
                                              if (self)
                                                  self->_showPaymentModal(SaleRecord::id(sale),
                                                                          SaleRecord::reste(sale));
                                          })};
                                  }),
    };
    m_list = new PagedListFrame(std::move(c), this);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(m_list);
    // The modes request is started but not awaited, so the list's first load begins alongside it.
    fetchPaymentModes();
    m_list->load();
}

bool VenteNonRegler::modesLoading() const
{
    return m_modes->loading();
}

QStringList VenteNonRegler::modeLabels() const
{
    return m_modes->labels();
}

QCoro::Task<> VenteNonRegler::fetchPaymentModes()
{
    return m_modes->load();
}

void VenteNonRegler::_showPaymentModal(std::optional<qint64> id, double reste)
{
    // A null result means no dialog was shown, so there is nothing to connect to.
    Shared::PaymentDialog *d = m_modes->showPaymentModal(this, id, reste);
    if (!d)
        return;
    QPointer<VenteNonRegler> self(this);
    // Paid, perhaps paid, or refused (paid meanwhile elsewhere): what the server holds is shown.
    for (auto done : {&Shared::PaymentDialog::settled, &Shared::PaymentDialog::refused})
        connect(d, done, this, [self] {
            // The reload restarts at page 1. The QPointer check covers a page destroyed while the
            // dialog was still open.
            if (self)
                self->m_list->reload(1);
        });
}
