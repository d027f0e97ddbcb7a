#pragma once

// The Windows spooler calls, free of Qt so that they build with any Windows
// toolchain and can be run on their own: wide strings, byte vectors and the
// system's error code with its text.

#include <cstdint>
#include <string>
#include <vector>

namespace Spooler {

enum class Step {
    None,             // done
    Opening,          // OpenPrinterW
    StartingDocument, // StartDocPrinterW
    Writing,          // StartPagePrinter or WritePrinter
    EndingDocument,   // EndDocPrinter
};

struct Result
{
    Step failed = Step::None;
    unsigned long code = 0; // GetLastError() of the failed call
    std::wstring text;      // the system's text for the code

    bool ok() const { return failed == Step::None; }
};

// The local and connected printers, by name.
std::vector<std::wstring> listPrinters();
// Whether the spooler opens the printer by this name.
bool printerExists(const std::wstring &name);
// Sends the bytes unchanged as one RAW document.
Result printRaw(const std::wstring &printer, const std::wstring &documentName, const std::vector<std::uint8_t> &bytes);
// The system's text for an error code, or "erreur N".
std::wstring errorText(unsigned long code);

} // namespace Spooler
