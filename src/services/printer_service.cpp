#include "services/printer_service.h"

#include "core/api_error.h"
#include "core/store.h"
#include "platform/printer_module.h"

#include <QPointer>

PrinterService &PrinterService::instance()
{
    // Never destroyed: Bluetooth and spooler objects must not outlive the
    // application object in static destruction.
    static auto *service = new PrinterService;
    return *service;
}

PrinterBackend &PrinterService::backend()
{
    if (!m_backend)
        m_backend = loadSystemPrinters();
    return *m_backend;
}

void PrinterService::setBackend(std::unique_ptr<PrinterBackend> backend)
{
    dropSubscription();
    m_backend = std::move(backend);
    m_found.clear();
    if (m_connected) {
        m_connected.reset();
        Q_EMIT connectedPrinterChanged();
    }
}

void PrinterService::dropSubscription()
{
    QObject::disconnect(m_subscription);
    QObject::disconnect(m_finishSubscription);
    m_subscription = {};
    m_onUpdate = nullptr;
}

QCoro::Task<void> PrinterService::rechercher(std::function<void(QList<PrinterInfo>)> onUpdate)
{
    dropSubscription();
    m_found.clear();
    m_onUpdate = std::move(onUpdate);
    PrinterBackend &source = backend();
    // Subscribed before the scan starts: a spooler's list can come in while
    // the scan is being started and must not be missed.
    m_subscription = connect(&source, &PrinterBackend::devicesChanged, this, [this](const QList<PrinterInfo> &all) {
        QList<PrinterInfo> named;
        for (const PrinterInfo &printer : all) {
            if (!printer.name.trimmed().isEmpty())
                named.append(printer);
        }
        m_found = named;
        // A copy: the callback may start a new scan and replace itself.
        const auto onUpdate = m_onUpdate;
        if (onUpdate)
            onUpdate(named);
    });
    m_finishSubscription = connect(&source, &PrinterBackend::scanFinished, this, &PrinterService::searchFinished);
    co_await source.startScan();
}

void PrinterService::arreterRecherche()
{
    dropSubscription();
    if (m_backend)
        m_backend->stopScan();
}

QCoro::Task<bool> PrinterService::connecter(PrinterInfo printer)
{
    PrinterBackend *source = &backend();
    QPointer<PrinterBackend> guard(source);
    bool ok = false;
    try {
        ok = co_await source->connectPrinter(printer);
    } catch (...) {
        ok = false;
    }
    // A back end replaced meanwhile has dropped its printers with it.
    if (!ok || !guard || guard != m_backend.get())
        co_return false;
    printer.connected = true;
    m_connected = printer;
    LocalStore::instance().setPrinterAddress(printer.address);
    Q_EMIT connectedPrinterChanged();
    co_return true;
}

QCoro::Task<void> PrinterService::imprimer(QByteArray bytes)
{
    if (!m_connected)
        throw ApiError(QStringLiteral("Aucune imprimante connectée"));
    const PrinterInfo printer = *m_connected;
    co_await backend().send(printer, bytes);
}
