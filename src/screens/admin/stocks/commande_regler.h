#pragma once

#include <QCoroTask>
#include <QJsonArray>
#include <QString>
#include <QWidget>

namespace Kit {
class PagedListFrame;
} // namespace Kit
namespace Shared {
class BusyFlag;
} // namespace Shared

// The paid purchase orders ("Commandes réglées"), each with the history of its
// settlements to the supplier.
class CommandeRegler : public QWidget
{
    Q_OBJECT
public:
    explicit CommandeRegler(QWidget *parent = nullptr);

    Kit::PagedListFrame *list() const { return m_list; }
    QCoro::Task<> fetchCommandes(int page = 1, QString search = QString());
    void _showPaymentHistoryModal(const QJsonArray &settlements);

private:
    Shared::BusyFlag *m_generating = nullptr;
    Kit::PagedListFrame *m_list = nullptr;
};
