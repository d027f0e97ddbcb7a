#pragma once

// Every test sees this before its own includes (the test kit passes it with
// -include). QtTest's waits give up after 5 s and fail even when the condition
// comes true a moment later; on a loaded machine (two test processes a core,
// under the sanitizers) a reply and its repaint can take longer than that. A
// wait still ends as soon as its condition holds, so only a failing check waits
// the whole time.
#include <QtTest/qtestcase.h>

#define MIRVOLA_TRY_MS 20000

#undef QTRY_VERIFY
#undef QTRY_VERIFY2
#undef QTRY_COMPARE
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, MIRVOLA_TRY_MS)
#define QTRY_VERIFY2(expr, messageExpression) QTRY_VERIFY2_WITH_TIMEOUT(expr, messageExpression, MIRVOLA_TRY_MS)
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, MIRVOLA_TRY_MS)
