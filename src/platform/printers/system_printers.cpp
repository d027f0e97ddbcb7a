/*
 * Joins the platform's spooler backend (Winspool on Windows, CUPS on other Unix systems, none
 * elsewhere) with the Bluetooth Low Energy backend into one. devices lists the spooler's printers
 * first, then the Bluetooth ones, and either side's devicesChanged re-emits the combined list.
 * connectPrinter and send go to one side by the printer's kind. scanFinished is emitted once per
 * scan, after both the spooler's listing and the Bluetooth scan are done. A scan counter drops the
 * results of a scan that stopScan or a newer startScan has replaced.
 */
#include "platform/printers/system_printers.h"

#include "core/api_error.h"
#include "platform/printers/ble_printers.h"

#include <QPointer>

#if defined(Q_OS_WIN)
#include "platform/windows/winspool_printers.h"
#elif defined(Q_OS_UNIX)
#include "platform/cups/cups_printers.h"
#endif

SystemPrinterBackend::SystemPrinterBackend(QObject *parent)
    : PrinterBackend(parent)
{
#if defined(Q_OS_WIN)
    m_local = new WinspoolPrinterBackend(this);
#elif defined(Q_OS_UNIX)
    m_local = new CupsPrinterBackend(this);
#endif
    m_ble = new BlePrinterBackend(this);
    connect(m_ble, &PrinterBackend::scanFinished, this, [this] {
        m_bleFinished = true;
        finishWhenDone();
    });
    if (m_local)
        connect(m_local, &PrinterBackend::devicesChanged, this, [this] { Q_EMIT devicesChanged(devices()); });
    connect(m_ble, &PrinterBackend::devicesChanged, this, [this] { Q_EMIT devicesChanged(devices()); });
}

QList<PrinterInfo> SystemPrinterBackend::devices() const
{
    QList<PrinterInfo> all = m_local ? m_local->devices() : QList<PrinterInfo>();
    all += m_ble->devices();
    return all;
}

QCoro::Task<void> SystemPrinterBackend::startScan()
{
    // Detects this backend being destroyed while the coroutine is suspended, so no member is
    // touched afterwards.
    QPointer self(this);
    // The Bluetooth scan runs in the background; the spooler's list is awaited.
    m_localListed = false;
    // Every startScan and stopScan bumps the counter; a resumed scan that finds another number
    // returns without setting or reporting anything.
    const quint64 scan = ++m_scan;
    co_await m_ble->startScan();
    if (!self || scan != m_scan)
        co_return;
    // Reset once the previous Bluetooth scan was stopped; a scan that cannot run says so later.
    m_bleFinished = false;
    if (m_local)
        co_await m_local->startScan();
    if (!self || scan != m_scan)
        co_return;
    m_localListed = true;
    finishWhenDone();
}

void SystemPrinterBackend::finishWhenDone()
{
    if (m_bleFinished && m_localListed) {
        // Clearing the flag means a later Bluetooth scanFinished cannot emit a second scanFinished
        // until a new listing is in.
        m_localListed = false;
        Q_EMIT scanFinished();
    }
}

void SystemPrinterBackend::stopScan()
{
    ++m_scan;
    m_ble->stopScan();
    if (m_local)
        m_local->stopScan();
}

PrinterBackend &SystemPrinterBackend::backendFor(const PrinterInfo &printer)
{
    // A non-Bluetooth printer reaches the Bluetooth backend only when there is no spooler;
    // connectPrinter and send reject that case before calling here.
    if (printer.kind == PrinterInfo::Kind::Ble || !m_local)
        return *m_ble;
    return *m_local;
}

QCoro::Task<bool> SystemPrinterBackend::connectPrinter(PrinterInfo printer)
{
    if (printer.kind != PrinterInfo::Kind::Ble && !m_local)
        co_return false;
    co_return co_await backendFor(printer).connectPrinter(printer);
}

QCoro::Task<void> SystemPrinterBackend::send(PrinterInfo printer, QByteArray bytes)
{
    if (printer.kind != PrinterInfo::Kind::Ble && !m_local)
        throw ApiError(QStringLiteral("Aucune imprimante connectée"));
    co_await backendFor(printer).send(printer, bytes);
}
