/*
 * Exposes the Windows spooler's printers as a PrinterBackend. The spooler calls block, so each one
 * runs through runBlocking and is awaited. A scan publishes every queue as a USB printer whose
 * name is also its address. connectPrinter and send pass that address back to the spooler. A
 * failed print is raised as an ApiError whose French message names the step that failed.
 */
#include "platform/windows/winspool_printers.h"

#include "core/api_error.h"
#include "platform/windows/spooler.h"

#include <QPointer>
#include <string>
#include <vector>

namespace {

// Carries a print's result back from the worker, with a message only on failure.
struct Outcome
{
    bool ok = false;
    QString error;
};

QString text(const std::wstring &w)
{
    return QString::fromStdWString(w);
}

QStringList listPrinters()
{
    QStringList out;
    for (const std::wstring &name : Spooler::listPrinters())
        out.append(text(name));
    return out;
}

Outcome printRaw(const std::wstring &name, const QByteArray &bytes)
{
    // Spooler::printRaw takes a byte vector, so the bytes are copied into one.
    const std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
    const Spooler::Result r = Spooler::printRaw(name, L"Re\u00e7u de vente", data);
    switch (r.failed) {
    case Spooler::Step::None:
        return {true, {}};
    case Spooler::Step::Opening:
        return {false, QStringLiteral("Impossible d'ouvrir l'imprimante : %1").arg(text(r.text))};
    case Spooler::Step::StartingDocument:
        return {false, QStringLiteral("Impossible de créer la tâche d'impression : %1").arg(text(r.text))};
    case Spooler::Step::Writing:
        return {false, QStringLiteral("Impossible d'envoyer le reçu à l'imprimante : %1").arg(text(r.text))};
    case Spooler::Step::EndingDocument:
        return {false, QStringLiteral("L'imprimante a refusé le reçu : %1").arg(text(r.text))};
    }
    // Reached only for a Step value none of the cases cover; then only the system's text is given.
    return {false, text(r.text)};
}

} // namespace

QCoro::Task<void> WinspoolPrinterBackend::startScan()
{
    QPointer self(this);
    const quint64 scan = ++m_scan;
    auto listing = runBlocking([] { return listPrinters(); });
    const QStringList names = co_await listing;
    // Checks `self` before reading the counter through it. A listing that ends after stopScan, or
    // after a newer scan, leaves the devices unchanged.
    if (!self || scan != self->m_scan)
        co_return;
    QList<PrinterInfo> found;
    for (const QString &name : names)
        found.append(PrinterInfo{name, name, PrinterInfo::Kind::Usb, false});
    self->m_devices = found;
    Q_EMIT self->devicesChanged(found);
}

void WinspoolPrinterBackend::stopScan()
{
    ++m_scan;
}

QCoro::Task<bool> WinspoolPrinterBackend::connectPrinter(PrinterInfo printer)
{
    // A spooler queue holds no connection: "connected" means Windows knows it.
    if (printer.address.isEmpty())
        co_return false;
    const std::wstring name = printer.address.toStdWString();
    // The lambda takes the name by value because it runs after this frame may be suspended
    // elsewhere.
    auto lookup = runBlocking([name] { return Spooler::printerExists(name); });
    co_return co_await lookup;
}

QCoro::Task<void> WinspoolPrinterBackend::send(PrinterInfo printer, QByteArray bytes)
{
    const std::wstring name = printer.address.toStdWString();
    // Both the name and the bytes are captured by value for the worker.
    auto job = runBlocking([name, bytes] { return printRaw(name, bytes); });
    const Outcome outcome = co_await job;
    if (!outcome.ok)
        throw ApiError(outcome.error);
}
