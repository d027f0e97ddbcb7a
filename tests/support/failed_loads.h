#pragma once

#include "devserver.h"

#include <QByteArray>
#include <QString>

// The ways a load fails that every page must report, as a `_data` table: a
// refusal carrying a `message`, an HTML page answered 200, a list answered as an
// object, and (when asked for) a connection refused.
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

} // namespace FailedLoads
