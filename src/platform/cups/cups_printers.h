#pragma once

#include "platform/printer_backend.h"

// The print queues of the CUPS server the process is configured for
// (CUPS_SERVER, client.conf or the local scheduler). Each one is a printer of
// kind USB; receipts go to it as raw jobs. libcups blocks, so every call runs
// on a thread of its own.
class CupsPrinterBackend : public PrinterBackend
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
