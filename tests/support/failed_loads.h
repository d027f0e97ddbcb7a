#pragma once

#include "devserver.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace Kit {
class AutocompleteField;
}

// The ways a load fails that every page must report, as a `_data` table: a
// refusal carrying a `message`, an HTML page answered 200, a list answered as an
// object, and (when asked for) a connection refused; each with the one text every
// page shows for it.
namespace FailedLoads {

struct Row
{
    bool refused = false; // no server at all: point the base URL at TestEnv::closedBaseUrl()
    DevOverride reply;    // answers the load once
    QString toast;        // what the user reads
};

// Columns and rows; `prefix` starts each row's name (several loads in one table).
// `wrongShape`: the body of the reply of another shape, for a load that reads an
// object without its list as an empty one.
void addColumns();
void addRows(const QString &prefix = QString(), bool withRefused = false, const QByteArray &wrongShape = QByteArray());
// The current row, inside the test function.
Row current();

// A product search of a page failing as `failure` says: every search of `route`
// fails until the server turns normal (a loaded machine may send one for a part
// of the text too); `type("amox")` is typed, and the field must keep its text,
// offer nothing and show no list, with the failure's toast only. Leaves the
// server normal and no toast shown, for the page's own check of the next keystroke.
struct SearchProbe
{
    DevServer *server = nullptr;
    const char *route = nullptr;
    Kit::AutocompleteField *field = nullptr;
    std::function<void(const QString &)> type;
    std::function<QStringList()> searchesSent;
    std::function<bool()> searching; // the page's own busy state, beside the field's
};
void checkFailedSearch(const Row &failure, const SearchProbe &probe);

} // namespace FailedLoads
