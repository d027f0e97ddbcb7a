#pragma once

#include "platform/escpos.h"

#include <QtTest>

// Byte comparison that shows both sides readably when they differ.
#define COMPARE_BYTES(actual, expected)                                                                                \
    do {                                                                                                               \
        const QByteArray a_ = (actual);                                                                                \
        const QByteArray e_ = (expected);                                                                              \
        QVERIFY2(a_ == e_, qPrintable(QStringLiteral("\nactual:\n%1\nexpected:\n%2")                                   \
                                          .arg(EscPos::escapedDump(a_), EscPos::escapedDump(e_))));                    \
    } while (false)
