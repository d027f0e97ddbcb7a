#include "services/api_users.h"

#include "core/format.h"
#include "core/http.h"
#include "models/readable.h"
#include "services/endpoints.h"

#include <QObject>

using Endpoints::Id;

QCoro::Task<Format::KeptRecords> ApiUserService::listeUser()
{
    ApiRequest request = ApiRequest::get(Endpoints::path(Id::Users), HeaderSet::JsonToken).withTokenCheck();
    request.withOwner(m_owner);
    const QJsonValue value = co_await Http::read(
        std::move(request),
        {.text = [](int status) { return status == 401 ? ErrorText::unauthorized() : ErrorText::server(); }});
    // A user without an id or a name is no row of the staff list.
    co_return Readable::keep(Http::requireArray(value), &Readable::user);
}
