#include "platform/windows/winspool_printers.h"

#include "core/api_error.h"

#include <QPointer>
#include <string>
#include <vector>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <winspool.h>

namespace {

struct Outcome
{
    bool ok = false;
    QString error;
};

QString systemError(DWORD code)
{
    wchar_t *text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    QString out = length ? QString::fromWCharArray(text, static_cast<qsizetype>(length)).trimmed()
                         : QStringLiteral("erreur %1").arg(code);
    if (text)
        LocalFree(text);
    return out;
}

QStringList listPrinters()
{
    const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    DWORD needed = 0;
    DWORD count = 0;
    EnumPrintersW(flags, nullptr, 4, nullptr, 0, &needed, &count);
    if (needed == 0)
        return {};
    std::vector<BYTE> buffer(needed);
    if (!EnumPrintersW(flags, nullptr, 4, buffer.data(), needed, &needed, &count))
        return {};
    QStringList out;
    const auto *info = reinterpret_cast<const PRINTER_INFO_4W *>(buffer.data());
    for (DWORD i = 0; i < count; ++i) {
        if (info[i].pPrinterName)
            out.append(QString::fromWCharArray(info[i].pPrinterName));
    }
    return out;
}

bool printerExists(const std::wstring &name)
{
    HANDLE handle = nullptr;
    if (!OpenPrinterW(const_cast<LPWSTR>(name.c_str()), &handle, nullptr))
        return false;
    ClosePrinter(handle);
    return true;
}

Outcome printRaw(const std::wstring &name, const QByteArray &bytes)
{
    HANDLE handle = nullptr;
    if (!OpenPrinterW(const_cast<LPWSTR>(name.c_str()), &handle, nullptr))
        return {false, QStringLiteral("Impossible d'ouvrir l'imprimante : %1").arg(systemError(GetLastError()))};

    std::wstring title = L"Re\u00e7u de vente";
    std::wstring dataType = L"RAW";
    DOC_INFO_1W doc{};
    doc.pDocName = title.data();
    doc.pOutputFile = nullptr;
    doc.pDatatype = dataType.data();

    Outcome outcome{true, {}};
    if (StartDocPrinterW(handle, 1, reinterpret_cast<LPBYTE>(&doc)) == 0) {
        outcome = {false,
                   QStringLiteral("Impossible de créer la tâche d'impression : %1").arg(systemError(GetLastError()))};
        ClosePrinter(handle);
        return outcome;
    }
    if (!StartPagePrinter(handle)) {
        outcome = {false,
                   QStringLiteral("Impossible d'envoyer le reçu à l'imprimante : %1").arg(systemError(GetLastError()))};
    } else {
        qsizetype sent = 0;
        while (outcome.ok && sent < bytes.size()) {
            DWORD written = 0;
            const auto chunk = static_cast<DWORD>(bytes.size() - sent);
            if (!WritePrinter(handle, const_cast<char *>(bytes.constData() + sent), chunk, &written) || written == 0) {
                outcome = {false, QStringLiteral("Impossible d'envoyer le reçu à l'imprimante : %1")
                                      .arg(systemError(GetLastError()))};
            }
            sent += static_cast<qsizetype>(written);
        }
        EndPagePrinter(handle);
    }
    if (!EndDocPrinter(handle) && outcome.ok) {
        outcome = {false, QStringLiteral("L'imprimante a refusé le reçu : %1").arg(systemError(GetLastError()))};
    }
    ClosePrinter(handle);
    return outcome;
}

} // namespace

QCoro::Task<void> WinspoolPrinterBackend::startScan()
{
    QPointer self(this);
    const quint64 scan = ++m_scan;
    auto listing = runBlocking([] { return listPrinters(); });
    const QStringList names = co_await listing;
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
    auto lookup = runBlocking([name] { return printerExists(name); });
    co_return co_await lookup;
}

QCoro::Task<void> WinspoolPrinterBackend::send(PrinterInfo printer, QByteArray bytes)
{
    const std::wstring name = printer.address.toStdWString();
    auto job = runBlocking([name, bytes] { return printRaw(name, bytes); });
    const Outcome outcome = co_await job;
    if (!outcome.ok)
        throw ApiError(outcome.error);
}
