#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QPointer>
#include <QString>

class QObject;

// The client request class: one page of client records and one page of client
// accounts. It holds nothing but the page it works for, whose going aborts the
// reply; a temporary instance per call is fine.
//
// Both reads send Content-Type json and the bearer token (no Accept). A status
// other than 200 fails with "Erreur serveur <status>"; a body that is not a JSON
// object fails with the decoder's or the shape error.
class ApiClientsService
{
public:
    explicit ApiClientsService(QObject *owner = nullptr);

    // GET clients-v02?page=&search=: the page envelope of client records.
    QCoro::Task<QJsonObject> listeClients(int page, QString search);
    // POST compte-clients-v02?page=&search= without a body: the page envelope of accounts.
    QCoro::Task<QJsonObject> CompteClients(int page, QString search);

private:
    QPointer<QObject> m_owner;
};
