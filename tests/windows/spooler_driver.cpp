// Drives the spooler unit from the command line, for a run under Wine against a
// CUPS queue:
//   spooler_driver list                   prints one printer name a line
//   spooler_driver print PRINTER FILE     sends FILE's bytes as one RAW document
// Exit status 0 on success, 1 on a spooler failure (its step and text on stderr),
// 2 on wrong use.
#include "platform/windows/spooler.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

const char *stepName(Spooler::Step step)
{
    switch (step) {
    case Spooler::Step::None:
        return "none";
    case Spooler::Step::Opening:
        return "open";
    case Spooler::Step::StartingDocument:
        return "startdoc";
    case Spooler::Step::Writing:
        return "write";
    case Spooler::Step::EndingDocument:
        return "enddoc";
    }
    return "?";
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc == 2 && std::wstring(argv[1]) == L"list") {
        for (const std::wstring &name : Spooler::listPrinters())
            std::fwprintf(stdout, L"%ls\n", name.c_str());
        return 0;
    }
    if (argc == 4 && std::wstring(argv[1]) == L"print") {
        std::ifstream in(argv[3], std::ios::binary);
        if (!in) {
            std::fwprintf(stderr, L"cannot read %ls\n", argv[3]);
            return 2;
        }
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const Spooler::Result r = Spooler::printRaw(argv[2], L"Re\u00e7u de vente", bytes);
        if (!r.ok()) {
            std::fwprintf(stderr, L"failed at %hs: code %lu: %ls\n", stepName(r.failed), r.code, r.text.c_str());
            return 1;
        }
        std::fwprintf(stdout, L"sent %zu bytes\n", bytes.size());
        return 0;
    }
    std::fwprintf(stderr, L"usage: spooler_driver list | print PRINTER FILE\n");
    return 2;
}
