/*
 * Wraps the Windows spooler calls. listPrinters reads the level-4 printer list, printerExists
 * checks that a name opens, and printRaw sends bytes as one RAW document. Each failed step of
 * printRaw is reported through failure, which records GetLastError and its system text.
 */
#include "platform/windows/spooler.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <winspool.h>

namespace Spooler {

namespace {

// Must run right after the failing call, before anything else such as ClosePrinter can overwrite
// the last error; that is why the StartingDocument case builds its result before closing.
Result failure(Step step)
{
    Result r;
    r.failed = step;
    r.code = GetLastError();
    r.text = errorText(r.code);
    return r;
}

} // namespace

std::wstring errorText(unsigned long code)
{
    wchar_t *text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    // FormatMessageW allocates the buffer itself; a zero length means the system has no text for
    // the code.
    std::wstring out = length ? std::wstring(text, length) : L"erreur " + std::to_wstring(code);
    if (text)
        LocalFree(text);
    // Trims the trailing line break, spaces and full stop so the text fits inside a sentence; a
    // text ending in ".\r\n" loses all three characters.
    while (!out.empty() && (out.back() == L'\n' || out.back() == L'\r' || out.back() == L' ' || out.back() == L'.'))
        out.pop_back();
    return out;
}

std::vector<std::wstring> listPrinters()
{
    const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    DWORD needed = 0;
    DWORD count = 0;
    // This first call only asks for the buffer size, so its failure is expected; a size of zero
    // means there are no printers.
    EnumPrintersW(flags, nullptr, 4, nullptr, 0, &needed, &count);
    if (needed == 0)
        return {};
    std::vector<BYTE> buffer(needed);
    // If the list grows between the two calls, this call fails and the result is empty.
    if (!EnumPrintersW(flags, nullptr, 4, buffer.data(), needed, &needed, &count))
        return {};
    std::vector<std::wstring> out;
    const auto *info = reinterpret_cast<const PRINTER_INFO_4W *>(buffer.data());
    for (DWORD i = 0; i < count; ++i) {
        if (info[i].pPrinterName)
            out.emplace_back(info[i].pPrinterName);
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

Result printRaw(const std::wstring &printer, const std::wstring &documentName, const std::vector<std::uint8_t> &bytes)
{
    HANDLE handle = nullptr;
    if (!OpenPrinterW(const_cast<LPWSTR>(printer.c_str()), &handle, nullptr))
        return failure(Step::Opening);

    std::wstring title = documentName;
    std::wstring dataType = L"RAW";
    DOC_INFO_1W doc{};
    // DOC_INFO_1W takes non-const pointers, so local copies are used; they outlive
    // StartDocPrinterW.
    doc.pDocName = title.data();
    doc.pOutputFile = nullptr;
    doc.pDatatype = dataType.data();

    if (StartDocPrinterW(handle, 1, reinterpret_cast<LPBYTE>(&doc)) == 0) {
        const Result r = failure(Step::StartingDocument);
        ClosePrinter(handle);
        return r;
    }
    Result outcome;
    if (!StartPagePrinter(handle)) {
        outcome = failure(Step::Writing);
    } else {
        std::size_t sent = 0;
        // WritePrinter may take fewer bytes than offered, so the loop resumes at `sent`: for 1000
        // bytes with 600 written, the next call offers 400. A write of zero bytes counts as a
        // failure, which ends the loop instead of spinning. Empty input writes nothing and still
        // makes a document.
        while (outcome.ok() && sent < bytes.size()) {
            DWORD written = 0;
            const auto chunk = static_cast<DWORD>(bytes.size() - sent);
            if (!WritePrinter(handle, const_cast<std::uint8_t *>(bytes.data() + sent), chunk, &written) || written == 0)
                outcome = failure(Step::Writing);
            sent += written;
        }
        EndPagePrinter(handle);
    }
    // Once a document has started, it is always ended. Its failure is reported only when no
    // earlier step failed, so the first failure is the one returned.
    if (!EndDocPrinter(handle) && outcome.ok())
        outcome = failure(Step::EndingDocument);
    ClosePrinter(handle);
    return outcome;
}

} // namespace Spooler
