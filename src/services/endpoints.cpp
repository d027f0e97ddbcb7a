/*
 * Turns an endpoint's pattern into a path. In debug builds it asserts that the overload called
 * matches whether the pattern holds an {id} slot.
 */
#include "services/endpoints.h"

namespace Endpoints {

namespace {
constexpr QLatin1StringView kIdSlot("{id}");
}

QString path(Id id)
{
    const QString pattern = QLatin1StringView(of(id).pattern);
    Q_ASSERT_X(!pattern.contains(kIdSlot), "Endpoints::path", of(id).pattern);
    return pattern;
}

QString path(Id id, qint64 value)
{
    QString pattern = QLatin1StringView(of(id).pattern);
    Q_ASSERT_X(pattern.contains(kIdSlot), "Endpoints::path", of(id).pattern);
    return pattern.replace(kIdSlot, QString::number(value));
}

} // namespace Endpoints
