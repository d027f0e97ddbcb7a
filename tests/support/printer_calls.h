#pragma once

#include "platform/printer_backend.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <functional>

// Printer-service calls that a test starts without blocking on them, then waits
// for `done` with QTRY_VERIFY.
struct PrinterCall
{
    bool done = false;
    bool ok = false; // the connection made, the bytes handed over, the scan started
    QString error;
};

QCoro::Task<void> connectInto(PrinterInfo printer, PrinterCall *out);
QCoro::Task<void> printInto(QByteArray bytes, PrinterCall *out);
QCoro::Task<void> scanInto(std::function<void(QList<PrinterInfo>)> onUpdate, PrinterCall *out);
