#include "services/party_requests.h"

#include "core/query.h"

#include <QDebug>

namespace PartyRequests {

QString pagedPath(const QString &stem, int page, const QString &search)
{
    return QueryBuilder().add(QStringLiteral("page"), page).add(QStringLiteral("search"), search).appendTo(stem);
}

QCoro::Task<QJsonObject> readPage(ApiRequest request, bool logStatus)
{
    const ApiReply reply = co_await Http::send(std::move(request));
    if (reply.status != 200) {
        if (logStatus)
            qDebug().noquote() << reply.status;
        throw Http::refused(reply);
    }
    co_return Http::requireObject(Http::decodeJson(reply));
}

} // namespace PartyRequests
