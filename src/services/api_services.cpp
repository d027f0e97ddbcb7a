/*
 * Reads the dashboard summary with a token check and status-based error texts, ties the reply to
 * the given owner and maps a JSON null reply to no value.
 */
#include "services/api_services.h"

#include "core/http.h"
#include "services/endpoints.h"

using Endpoints::Id;

QCoro::Task<std::optional<QJsonObject>> ApiService::fetchDashboard(QObject *owner)
{
    ApiRequest request = ApiRequest::get(Endpoints::path(Id::Dashboard), HeaderSet::JsonToken).withTokenCheck();
    request.withOwner(owner);
    const QJsonValue value = co_await Http::read(
        std::move(request),
        {.text = [](int status) { return status == 401 ? ErrorText::unauthorized() : ErrorText::server(); }});
    // Null is tested before requireObject, which would otherwise refuse it as no object.
    if (value.isNull())
        co_return std::nullopt;
    co_return Http::requireObject(value);
}
