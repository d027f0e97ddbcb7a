/*
 * Checks a row id before a write: a missing or unreadable id raises a failure toast and comes back
 * empty.
 */
#include "core/widgets/kit/ids.h"

#include "core/format.h"
#include "core/widgets/notification.h"

namespace Kit {

std::optional<qint64> rowIdOrRefuse(std::optional<qint64> id)
{
    // An empty id shows the toast here, so callers only need to stop when the result is empty.
    if (!id)
        showAppToast(QStringLiteral("Identifiant invalide"), false);
    return id;
}

std::optional<qint64> rowIdOrRefuse(const QJsonValue &id)
{
    // Format::readId does the parsing; its empty result is what triggers the toast in the other
    // overload.
    return rowIdOrRefuse(Format::readId(id));
}

} // namespace Kit
