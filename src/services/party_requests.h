#pragma once

#include "core/format.h"
#include "core/http.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QString>

// What the client and supplier request classes share: the paged read, GET or
// POST without a body.
namespace PartyRequests {

// `logStatus`: a refused status is written alone on the console first.
QCoro::Task<QJsonObject> readPage(ApiRequest request, bool logStatus);

} // namespace PartyRequests

// Whose records a party request is about.
enum class PartyKind { Clients, Fournisseurs };

// The records, history and writes of one kind of party, as the records and
// history pages of clients and suppliers ask for them. It holds nothing but its
// kind and the page it works for, whose going aborts the reply; like every
// request class, each method reads them before its first suspension, so a
// temporary instance is fine.
class ApiPartiesService
{
public:
    ApiPartiesService(PartyKind kind, QObject *owner = nullptr);

    // GET clients / fournisseurs with Accept json and the token: the whole list as sent.
    // A refused status fails with "Erreur serveur <status>" (the server's `message` when readable).
    QCoro::Task<QJsonArray> parties();
    // GET facture-clients/<id> / facture-fournisseurs/<id>: the party's invoices as
    // sent, each an object. `logRefusedBody`: a refused body is written on the console first.
    QCoro::Task<Format::KeptRecords> factures(qint64 partyId, bool logRefusedBody);

    // The writes: recorded (any 2xx) with `success` or the server's words, refused
    // with them or `failure`; they throw only when no reply came.
    // POST <kind>-store {prenom, nom, telephone}, Accept and Content-Type json.
    QCoro::Task<WriteReply> store(QString prenom, QString nom, QString telephone, QString success, QString failure);
    // PUT <kind>-update/<id>, a form (nom, telephone, prenom).
    QCoro::Task<WriteReply> update(qint64 id, QString prenom, QString nom, QString telephone, QString success,
                                   QString failure);
    // DELETE <kind>-delete/<id>.
    QCoro::Task<WriteReply> remove(qint64 id, QString success, QString failure);

private:
    PartyKind m_kind;
    QPointer<QObject> m_owner;
};
