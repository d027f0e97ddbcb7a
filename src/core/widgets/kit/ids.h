#pragma once

#include <QJsonValue>
#include <QPointer>
#include <QtGlobal>
#include <functional>
#include <optional>

// Record ids checked before a write.
namespace Kit {

// The id of a row about to be written to; when it is not a whole number the
// failure toast "Identifiant invalide" is shown and none comes back.
std::optional<qint64> rowIdOrRefuse(const QJsonValue &id);
std::optional<qint64> rowIdOrRefuse(std::optional<qint64> id);

// A row action's step: once the page is known to be still there and the row's id
// checked as above, `act(page, id)`.
template <class Page, class Act> std::function<void()> withRowId(QPointer<Page> page, QJsonValue id, Act act)
{
    return [page, id = std::move(id), act = std::move(act)] {
        if (!page)
            return;
        if (const std::optional<qint64> rowId = rowIdOrRefuse(id))
            act(page.data(), *rowId);
    };
}

} // namespace Kit
