#include "services/api_reglements.h"

ApiReglementsService::ApiReglementsService(QObject *owner)
    : m_owner(owner)
{
}

QCoro::Task<QJsonArray> ApiReglementsService::modesPaiement()
{
    const ApiReply reply = co_await Http::send(
        ApiRequest::get(Endpoints::path(Endpoints::Id::ModePaiements), HeaderSet::None).withOwner(m_owner));
    if (reply.status != 200)
        throw Http::refused(reply);
    co_return Http::requireArray(Http::decodeJson(reply));
}

QCoro::Task<WriteReply> ApiReglementsService::payer(Endpoints::Id endpoint, qint64 id, JsonWriter body,
                                                    QString success, QString failure)
{
    co_return co_await Http::write(
        ApiRequest::post(Endpoints::path(endpoint, id), HeaderSet::JsonAcceptToken, body).withOwner(m_owner),
        success, failure);
}
