#pragma once

#include "platform/printer_backend.h"

#include <QCoroTask>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

// The one place that finds, connects and prints to the receipt printer, shared
// by the whole process. The connected printer lasts as long as the process and
// is not restored at start.
class PrinterService : public QObject
{
    Q_OBJECT
public:
    static PrinterService &instance();

    // Starts a new scan (replacing any running one); every list reported by the
    // printers found so far, without nameless printers, goes to onUpdate.
    QCoro::Task<void> rechercher(std::function<void(QList<PrinterInfo>)> onUpdate);
    void arreterRecherche();
    // True once the printer answers; it then replaces the connected printer and
    // its address is kept under `imprimante_adresse`. A failure keeps the
    // previous printer. Never throws.
    QCoro::Task<bool> connecter(PrinterInfo printer);
    // Sends the bytes to the connected printer; ApiError when there is none or
    // when the printer or its spooler refuses them.
    QCoro::Task<void> imprimer(QByteArray bytes);

    std::optional<PrinterInfo> connectedPrinter() const { return m_connected; }
    // The printers of the latest report.
    QList<PrinterInfo> foundPrinters() const { return m_found; }

    // Tests put a stand-in here; the connected printer and the scan are dropped.
    // By default the system's printers (spooler and Bluetooth), loaded from their module on first use.
    void setBackend(std::unique_ptr<PrinterBackend> backend);

Q_SIGNALS:
    void connectedPrinterChanged();
    // The scan started by rechercher will report nothing more.
    void searchFinished();

private:
    PrinterService() = default;
    PrinterBackend &backend();
    void dropSubscription();

    std::unique_ptr<PrinterBackend> m_backend;
    std::optional<PrinterInfo> m_connected;
    QList<PrinterInfo> m_found;
    QMetaObject::Connection m_subscription;
    QMetaObject::Connection m_finishSubscription;
    std::function<void(QList<PrinterInfo>)> m_onUpdate;
};
