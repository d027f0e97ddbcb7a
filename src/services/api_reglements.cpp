/*
 * Two thin request builders over Http, each tied to the stored owner. One reads the payment modes
 * as a typed array. The other sends a settlement POST and hands its outcome back unchanged.
 */
#include "services/api_reglements.h"

ApiReglementsService::ApiReglementsService(QObject *owner)
    : m_owner(owner)
{
}

QCoro::Task<QJsonArray> ApiReglementsService::modesPaiement(HeaderSet headers)
{
    return Http::read<QJsonArray>(
        ApiRequest::get(Endpoints::path(Endpoints::Id::ModePaiements), headers).withOwner(m_owner));
}

QCoro::Task<WriteReply> ApiReglementsService::payer(Endpoints::Id endpoint, qint64 id, JsonWriter body, QString success,
                                                    QString failure)
{
    // The endpoint, id, body and both texts come from the caller. Only the JsonAcceptToken headers
    // are fixed here, and there is no token check.
    co_return co_await Http::write(
        ApiRequest::post(Endpoints::path(endpoint, id), HeaderSet::JsonAcceptToken, body).withOwner(m_owner), success,
        failure);
}
