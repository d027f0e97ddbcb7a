#pragma once

#include <QCoroTask>
#include <QStringList>
#include <QWidget>
#include <optional>

namespace Kit {
class PagedListFrame;
} // namespace Kit
namespace Shared {
class BusyFlag;
class PaymentModeList;
} // namespace Shared

// "Ventes impayées": sales with something left to pay, with what was paid, what
// remains and the repayment date; each row opens its invoice or records a payment.
class VenteNonRegler : public QWidget
{
    Q_OBJECT
public:
    explicit VenteNonRegler(QWidget *parent = nullptr);
    Kit::PagedListFrame *list() const { return m_list; }
    bool modesLoading() const;
    QStringList modeLabels() const;

    QCoro::Task<> fetchPaymentModes();
    void _showPaymentModal(std::optional<qint64> id, double reste);

private:
    Kit::PagedListFrame *m_list;
    Shared::BusyFlag *m_generating;
    Shared::PaymentModeList *m_modes;
};
