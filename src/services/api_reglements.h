#pragma once

#include "core/http.h"
#include "services/endpoints.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QPointer>
#include <QString>

class QObject;

// The settlement request class of the sale and purchase lists: the payment modes
// and a payment against one sale or one order. It holds nothing but the object it
// works for, whose going aborts the reply.
class ApiReglementsService
{
public:
    explicit ApiReglementsService(QObject *owner = nullptr);

    // GET mode-paiements, the one request of the payment modes: the modes in the
    // server's order. The server gives them to anyone, so no header by default;
    // the expenses page sends its token with them (HeaderSet::TokenOnly).
    // Throws ApiError on a status other than 200 ("Erreur serveur <status>") or
    // a reply that is not an array.
    QCoro::Task<QJsonArray> modesPaiement(HeaderSet headers = HeaderSet::None);
    // POST ventes-payer/<id> or commandes-payer/<id> (`endpoint`) with the
    // settlement's body: recorded (any 2xx) with `success` or the server's words,
    // refused with them or `failure`; throws only when no reply came.
    QCoro::Task<WriteReply> payer(Endpoints::Id endpoint, qint64 id, JsonWriter body, QString success, QString failure);

private:
    QPointer<QObject> m_owner;
};
