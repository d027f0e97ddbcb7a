#include "services/api_stocks.h"

#include "core/http.h"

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
    ApiRequest request = ApiRequest::del(QStringLiteral("paniers-achats-delete/%1").arg(lineId), HeaderSet::JsonToken)
                             .withTokenCheck()
                             .withOwner(m_owner);
    const QJsonValue value = co_await Http::message(std::move(request), ErrorText::server());
    co_return Http::successMessage(value, deletePaniersDefault());
}

QCoro::Task<> ApiStocksService::confirmerCommande(qint64 id, QString failure)
{
    return statusWrite(bodiless("POST", QStringLiteral("commandes-confirmer-v02/%1").arg(id), m_owner),
                       std::move(failure));
}

QCoro::Task<> ApiStocksService::supprimerCommande(qint64 id, QString failure)
{
    return statusWrite(bodiless("DELETE", QStringLiteral("commandes-delete-v02/%1").arg(id), m_owner),
                       std::move(failure));
}
