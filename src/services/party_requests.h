#pragma once

#include "core/http.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

// What the client and supplier request classes share: the paged read of one
// path stem, GET or POST without a body.
namespace PartyRequests {

QString pagedPath(const QString &stem, int page, const QString &search);
// `logStatus`: a refused status is written alone on the console first.
QCoro::Task<QJsonObject> readPage(ApiRequest request, bool logStatus);

} // namespace PartyRequests
