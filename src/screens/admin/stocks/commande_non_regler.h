#pragma once

#include <QCoroTask>
#include <QString>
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

// The purchase orders not fully paid ("Commandes non réglées"), where a payment
// to the supplier is recorded against one order.
class CommandeNonRegler : public QWidget
{
    Q_OBJECT
public:
    explicit CommandeNonRegler(QWidget *parent = nullptr);

    Kit::PagedListFrame *list() const { return m_list; }
    bool modesLoading() const;
    QStringList modes() const;
    QCoro::Task<> fetchCommandes(int page = 1, QString search = QString());
    QCoro::Task<> fetchPaymentModes();
    void _showPaymentModal(std::optional<qint64> id, double reste);

private:
    Shared::BusyFlag *m_generating = nullptr;
    Kit::PagedListFrame *m_list = nullptr;
    Shared::PaymentModeList *m_modes;
};
