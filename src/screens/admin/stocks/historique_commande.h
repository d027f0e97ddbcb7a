#pragma once

#include <QCoroTask>
#include <QString>
#include <QWidget>

namespace Kit {
class PagedListFrame;
} // namespace Kit
namespace Shared {
class BusyFlag;
} // namespace Shared

// The purchase order history ("Historique des commandes"): confirmed orders with
// what was paid to the supplier and what remains.
class HistoriqueCommandePage : public QWidget
{
    Q_OBJECT
public:
    explicit HistoriqueCommandePage(QWidget *parent = nullptr);

    Kit::PagedListFrame *list() const { return m_list; }
    QCoro::Task<> fetchCommandes(int page = 1, QString search = QString());

private:
    Shared::BusyFlag *m_generating = nullptr;
    Kit::PagedListFrame *m_list = nullptr;
};
