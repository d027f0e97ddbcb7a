/*
 * Stands in for a printer back end. It counts scans and records each connect attempt and each
 * successful send, answering from results the test sets beforehand.
 */
#include "support/fake_printer_backend.h"

#include "core/api_error.h"

#include <QCoroTimer>
#include <chrono>

QCoro::Task<void> FakePrinterBackend::startScan()
{
    ++m_scansStarted;
    m_scanning = true;
    // A new scan forgets the earlier list; devices() stays empty until announce() is called.
    m_devices.clear();
    co_return;
}

void FakePrinterBackend::stopScan()
{
    ++m_scansStopped;
    m_scanning = false;
}

void FakePrinterBackend::announce(const QList<PrinterInfo> &printers)
{
    m_devices = printers;
    Q_EMIT devicesChanged(printers);
}

QCoro::Task<bool> FakePrinterBackend::connectPrinter(PrinterInfo printer)
{
    m_connectAttempts.append(printer.address);
    // Answers on a later turn of the event loop, like a real link.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    // An address with no result set connects.
    co_return m_connectResults.value(printer.address, true);
}

QCoro::Task<void> FakePrinterBackend::send(PrinterInfo printer, QByteArray bytes)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    // The error is raised after the suspension, and a failed send is not added to sent().
    if (!m_sendError.isEmpty())
        throw ApiError(m_sendError);
    m_sent.append({printer, bytes});
}

PrinterInfo fakePrinter(const QString &name, const QString &address, PrinterInfo::Kind kind)
{
    return PrinterInfo{name, address, kind, false};
}
