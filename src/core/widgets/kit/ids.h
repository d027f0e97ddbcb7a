#pragma once

#include <QJsonValue>
#include <QtGlobal>
#include <optional>

// Record ids checked before a write.
namespace Kit {

// The id of a row about to be written to; when it is not a whole number the
// failure toast "Identifiant invalide" is shown and none comes back.
std::optional<qint64> rowIdOrRefuse(const QJsonValue &id);
std::optional<qint64> rowIdOrRefuse(std::optional<qint64> id);

} // namespace Kit
