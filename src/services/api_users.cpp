#include "services/api_users.h"

#include "core/http.h"

#include <QObject>

QCoro::Task<QJsonArray> ApiUserService::listeUser()
{
    ApiRequest request = ApiRequest::get(QStringLiteral("users"), HeaderSet::JsonToken).withTokenCheck();
    request.withOwner(m_owner);
    const QJsonValue value = co_await Http::answer(std::move(request), [](int status) {
        return status == 401 ? ErrorText::unauthorized() : ErrorText::server();
    });
    co_return Http::requireArray(value);
}
