#include "screens/admin/ventes/vente_non_regler.h"

#include "core/api_error.h"
#include "core/infoetablissement.h"
#include "core/widgets/kit/paged_list.h"
#include "core/widgets/theme.h"
#include "models/sale_record.h"
#include "screens/admin/shared/invoice_dialog.h"
#include "screens/admin/shared/settlement_dialogs.h"
#include "screens/admin/ventes/sale_lists.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Kit;

namespace {

// The repayment date of a credit sale: green with a check when repaid, red otherwise.
QWidget *repaymentChip(const QString &date, bool repaid)
{
    const QColor colour = repaid ? Theme::darkGreen : Theme::danger;
    auto *chip = new QWidget;
    chip->setObjectName(repaid ? QStringLiteral("repaidChip") : QStringLiteral("overdueChip"));
    chip->setStyleSheet(QStringLiteral("QWidget#%1 { background: %2; border-radius: 10px; }")
                            .arg(chip->objectName(), Theme::rgba(repaid ? Theme::brand : Theme::danger, 0.10)));
    auto *h = new QHBoxLayout(chip);
    h->setContentsMargins(8, 2, 10, 2);
    h->setSpacing(4);
    auto *icon = new QLabel;
    icon->setPixmap(Icons::pixmap(repaid ? Icons::Icon::CheckCircle : Icons::Icon::Close, colour, 13));
    h->addWidget(icon);
    QLabel *text = plainLabel(date, Theme::font(11.5, QFont::Bold), colour);
    text->setObjectName(QStringLiteral("repaymentDateLabel"));
    // The chip's sheet would otherwise give the label the default text colour.
    text->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(Theme::rgba(colour)));
    h->addWidget(text);
    return chip;
}

} // namespace

VenteNonRegler::VenteNonRegler(QWidget *parent)
    : QWidget(parent)
    , m_generating(new BusyFlag(this))
    , m_modes(new Kit::PaymentModeList(this))
{
    setObjectName(QStringLiteral("venteNonReglerPage"));
    try {
        UserManager::instance().loadUserNow();
    } catch (const std::exception &) {
    }
    PagedListConfig c = SaleLists::config(Icons::Icon::PendingActions, QStringLiteral("Ventes impayées"),
                                          &ApiVenteService::factureNonRegler);
    c.rowHeight = 68;
    QPointer<VenteNonRegler> self(this);
    c.columns = {
        ListColumn::number(),
        ListColumn::widgetColumn(QStringLiteral("DATE"), 150,
                                 [](const ListRow &row) {
                                     auto *box = new QWidget;
                                     auto *v = new QVBoxLayout(box);
                                     v->setContentsMargins(0, 0, 0, 0);
                                     v->setSpacing(4);
                                     v->addWidget(plainLabel(SaleRecord::dateFacture(row.record),
                                                             Theme::font(13.5, QFont::DemiBold), Theme::textDark));
                                     const QString repay = SaleRecord::dateRemboursement(row.record);
                                     if (!repay.isEmpty())
                                         v->addWidget(repaymentChip(repay, SaleRecord::rembourse(row.record)), 0,
                                                      Qt::AlignLeft);
                                     return box;
                                 }),
        SaleLists::factureColumn(this, m_generating),
        ListColumn::widgetColumn(QStringLiteral("MONTANT"), 0,
                                 [](const ListRow &row) {
                                     return plainLabel(_formatMoney(SaleRecord::net(row.record)),
                                                       Theme::font(13.5, QFont::DemiBold), Theme::textDark);
                                 }),
        ListColumn::widgetColumn(QStringLiteral("PAYÉ"), 140,
                                 [](const ListRow &row) {
                                     return plainLabel(_formatMoney(SaleRecord::totalReglements(row.record)),
                                                       Theme::font(13.5), Theme::textDark);
                                 }),
        ListColumn::widgetColumn(QStringLiteral("RESTE"), 150,
                                 [](const ListRow &row) {
                                     AmountChip *chip = _buildResteChip(SaleRecord::reste(row.record));
                                     chip->setObjectName(QStringLiteral("resteChip"));
                                     // Inside the table the palette colour of the label is not used.
                                     chip->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::rgba(chip->colour())));
                                     return chip;
                                 }),
        ListColumn::widgetColumn(QStringLiteral("ACTIONS"), 190,
                                 [self](const ListRow &row) {
                                     const QJsonObject sale = row.record;
                                     QPushButton *b = _actionButton(FixedAction::ReglerFacture, [self, sale] {
                                         if (!self)
                                             return;
                                         self->_showPaymentModal(SaleRecord::id(sale),
                                                                 SaleRecord::reste(sale));
                                     });
                                     b->setObjectName(QStringLiteral("reglerButton"));
                                     return b;
                                 }),
    };
    m_list = new PagedListFrame(std::move(c), this);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(m_list);
    fetchPaymentModes();
    m_list->loadProduits();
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
    PaymentDialog *d = m_modes->showPaymentModal(this, id, reste);
    if (!d)
        return;
    QPointer<VenteNonRegler> self(this);
    connect(d, &PaymentDialog::settled, this, [self] {
        if (self)
            self->m_list->reload(1);
    });
}
