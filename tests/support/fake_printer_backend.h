#pragma once

#include "platform/printer_backend.h"

#include <QHash>

// A printer back end whose printers, answers and failures the test decides.
class FakePrinterBackend : public PrinterBackend
{
    Q_OBJECT
public:
    struct Sent
    {
        PrinterInfo printer;
        QByteArray bytes;
    };

    QCoro::Task<void> startScan() override;
    void stopScan() override;
    QList<PrinterInfo> devices() const override { return m_devices; }
    QCoro::Task<bool> connectPrinter(PrinterInfo printer) override;
    QCoro::Task<void> send(PrinterInfo printer, QByteArray bytes) override;

    // Says the scan is over, as a scan would.
    void finishScan() { Q_EMIT scanFinished(); }
    // Reports a new list, as a scan would.
    void announce(const QList<PrinterInfo> &printers);
    // The answer connectPrinter gives for an address (true unless set).
    void setConnectResult(const QString &address, bool ok) { m_connectResults.insert(address, ok); }
    // The next sends fail with this message (empty: they succeed).
    void setSendError(const QString &message) { m_sendError = message; }

    int scansStarted() const { return m_scansStarted; }
    int scansStopped() const { return m_scansStopped; }
    bool scanning() const { return m_scanning; }
    QStringList connectAttempts() const { return m_connectAttempts; }
    QList<Sent> sent() const { return m_sent; }

private:
    QList<PrinterInfo> m_devices;
    QHash<QString, bool> m_connectResults;
    QString m_sendError;
    int m_scansStarted = 0;
    int m_scansStopped = 0;
    bool m_scanning = false;
    QStringList m_connectAttempts;
    QList<Sent> m_sent;
};

// One printer as the dialog shows it.
PrinterInfo fakePrinter(const QString &name, const QString &address, PrinterInfo::Kind kind);
