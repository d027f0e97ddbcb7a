#include "services/api_stocks.h"

#include "core/http.h"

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
