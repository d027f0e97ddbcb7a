#pragma once

#include "devserver.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <algorithm>
#include <cmath>
#include <optional>

// Readers the route files share: clients send numbers as JSON numbers or as
// their text, and ids and pages as query or path text.
namespace RouteUtil {

inline double num(const QJsonValue &v)
{
    if (v.isString())
        return v.toString().trimmed().toDouble();
    return v.toDouble();
}

// A count or an id; a fraction is cut, garbage reads as zero.
inline qint64 count(const QJsonValue &v)
{
    const double d = num(v);
    return std::isfinite(d) ? static_cast<qint64>(std::trunc(d)) : 0;
}

inline std::optional<qint64> wholeNumber(const QString &text)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

// An unreadable page is the first; a huge one stays within int.
inline int pageOf(const DevServer::Context &ctx)
{
    return static_cast<int>(
        std::clamp<qint64>(wholeNumber(ctx.request.query(QStringLiteral("page"))).value_or(1), 1, 1000000));
}

inline QString str(const QJsonObject &o, const char *key)
{
    return o.value(QLatin1String(key)).toString();
}

inline QJsonValue shelfObject(const QJsonObject &shelf)
{
    return QJsonObject{{QStringLiteral("id"), shelf.value(QStringLiteral("id"))},
                       {QStringLiteral("rayons"), shelf.value(QStringLiteral("rayons"))},
                       {QStringLiteral("created_at"), shelf.value(QStringLiteral("created_at"))}};
}

// The product's shelf nested as the lists answer it; only a numeric id names one.
inline QJsonValue shelfOf(const DevServer &server, const QJsonObject &product)
{
    const QJsonValue rayonId = product.value(QStringLiteral("rayon_id"));
    if (!rayonId.isDouble())
        return QJsonValue::Null;
    const auto shelf = server.findById(QStringLiteral("rayons"), rayonId.toInteger());
    return shelf ? shelfObject(*shelf) : QJsonValue(QJsonValue::Null);
}

// As shelfOf, but the till's cart also takes the id as text.
inline QJsonValue shelfOfAnyId(const DevServer &server, const QJsonObject &product)
{
    const QJsonValue rayonId = product.value(QStringLiteral("rayon_id"));
    if (rayonId.isNull() || rayonId.isUndefined())
        return QJsonValue::Null;
    const auto shelf = server.findById(QStringLiteral("rayons"), count(rayonId));
    return shelf ? shelfObject(*shelf) : QJsonValue(QJsonValue::Null);
}

} // namespace RouteUtil
