#pragma once

#include "platform/printer_backend.h"

// The printers installed in Windows (local and connected), each of kind USB;
// receipts go to the spooler as RAW documents. The spooler calls block, so each
// runs on a thread of its own.
class WinspoolPrinterBackend : public PrinterBackend
{
    Q_OBJECT
public:
    using PrinterBackend::PrinterBackend;

    QCoro::Task<void> startScan() override;
    void stopScan() override;
    QList<PrinterInfo> devices() const override { return m_devices; }
    QCoro::Task<bool> connectPrinter(PrinterInfo printer) override;
    QCoro::Task<void> send(PrinterInfo printer, QByteArray bytes) override;

private:
    QList<PrinterInfo> m_devices;
    quint64 m_scan = 0;
};
