#pragma once

#include <QCoroTask>
#include <QSet>
#include <QString>
#include <QWidget>

namespace Kit {
class PagedListFrame;
} // namespace Kit
namespace Shared {
class BusyFlag;
} // namespace Shared

// The pending purchase orders ("Commandes en attente"): each can be confirmed,
// which moves it to the history, or deleted.
class CommandeAttentePage : public QWidget
{
    Q_OBJECT
public:
    explicit CommandeAttentePage(QWidget *parent = nullptr);

    Kit::PagedListFrame *list() const { return m_list; }
    QCoro::Task<> fetchCommandes(int page = 1, QString search = QString());
    void _showConfirmModal(qint64 id, const QString &identifiant);
    void _showDeleteModal(qint64 id, const QString &identifiant);

private:
    enum class Action { Confirm, Delete };
    QCoro::Task<> run(Action action, qint64 id, QString identifiant);
    void refreshButtons();

    Shared::BusyFlag *m_generating = nullptr;
    Kit::PagedListFrame *m_list = nullptr;
    QSet<qint64> m_running; // orders whose confirmation or deletion is under way
};

// "Commandes validées": a banner alone; no menu entry opens it.
class CommandeValider : public QWidget
{
    Q_OBJECT
public:
    explicit CommandeValider(QWidget *parent = nullptr);
};
