#include "services/api_stocks.h"

#include "core/http.h"
#include "core/query.h"
#include "services/endpoints.h"

using Endpoints::Id;

namespace {

// A write whose success is its status alone; a refusal carries the reply's
// `message` when the body is an object holding one as text.
QCoro::Task<> statusWrite(ApiRequest request, QString failure)
{
    ApiReply reply;
    try {
        reply = co_await Http::send(request.asWrite());
    } catch (const ApiError &e) {
        if (e.kind() == ApiError::Kind::Token || e.isUnknownOutcome())
            throw;
        throw ApiError(failure, e.kind());
    }
    const WriteReply outcome = Http::readWrite(reply, QString(), failure);
    if (!outcome.ok)
        throw ApiError(outcome.message, ApiError::Kind::Server, reply.status);
}

ApiRequest bodiless(QByteArray method, QString path, QObject *owner)
{
    ApiRequest r;
    r.method = std::move(method);
    r.path = std::move(path);
    r.headers = HeaderSet::JsonAcceptToken;
    r.checkToken = true;
    r.owner = owner;
    return r;
}

} // namespace

ApiStocksService::ApiStocksService(QObject *owner)
    : m_owner(owner)
{
}

QCoro::Task<QString> ApiStocksService::deletePaniersStocks(qint64 lineId)
{
    ApiRequest request = ApiRequest::del(Endpoints::path(Id::PaniersAchatsDelete, lineId), HeaderSet::JsonToken)
                             .withTokenCheck()
                             .withOwner(m_owner);
    const QJsonValue value = co_await Http::message(std::move(request), ErrorText::server());
    co_return Http::successMessage(value, deletePaniersDefault());
}

QCoro::Task<> ApiStocksService::confirmerCommande(qint64 id, QString failure)
{
    return statusWrite(bodiless("POST", Endpoints::path(Id::CommandesConfirmerV02, id), m_owner),
                       std::move(failure));
}

QCoro::Task<> ApiStocksService::supprimerCommande(qint64 id, QString failure)
{
    return statusWrite(bodiless("DELETE", Endpoints::path(Id::CommandesDeleteV02, id), m_owner),
                       std::move(failure));
}

namespace {

QCoro::Task<QJsonObject> orderList(Endpoints::Id list, int page, QString search, QObject *owner)
{
    const QString path = QueryBuilder()
                             .add(QStringLiteral("page"), page)
                             .add(QStringLiteral("search"), search)
                             .appendTo(Endpoints::path(list));
    const QJsonValue value = co_await Http::answer(ApiRequest::get(path, HeaderSet::AcceptToken).withOwner(owner),
                                                   ErrorText::serverWithStatus);
    co_return Http::requireObject(value);
}

} // namespace

QCoro::Task<QJsonObject> ApiStocksService::commandes(int page, QString search)
{
    return orderList(Endpoints::Id::CommandesV02, page, std::move(search), m_owner);
}

QCoro::Task<QJsonObject> ApiStocksService::commandesReglees(int page, QString search)
{
    return orderList(Endpoints::Id::CommandesReglerV02, page, std::move(search), m_owner);
}

QCoro::Task<QJsonObject> ApiStocksService::commandesAttente(int page, QString search)
{
    return orderList(Endpoints::Id::CommandesAttentesV02, page, std::move(search), m_owner);
}

QCoro::Task<QJsonObject> ApiStocksService::commandesNonReglees(int page, QString search)
{
    return orderList(Endpoints::Id::CommandesNonReglerV02, page, std::move(search), m_owner);
}
