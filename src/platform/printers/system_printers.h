#pragma once

#include "platform/printer_backend.h"

// The printers of this machine: the spooler's queues (CUPS on Unix, the Windows
// spooler on Windows) followed by the Bluetooth Low Energy printers in reach.
class SystemPrinterBackend : public PrinterBackend
{
    Q_OBJECT
public:
    explicit SystemPrinterBackend(QObject *parent = nullptr);

    QCoro::Task<void> startScan() override;
    void stopScan() override;
    QList<PrinterInfo> devices() const override;
    QCoro::Task<bool> connectPrinter(PrinterInfo printer) override;
    QCoro::Task<void> send(PrinterInfo printer, QByteArray bytes) override;

private:
    PrinterBackend &backendFor(const PrinterInfo &printer);
    // scanFinished once the spooler's list is in and the Bluetooth scan is over.
    void finishWhenDone();

    PrinterBackend *m_local = nullptr; // null where the platform has no spooler we know
    PrinterBackend *m_ble = nullptr;
    quint64 m_scan = 0;
    bool m_bleFinished = false;
    bool m_localListed = false;
};
