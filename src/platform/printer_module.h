#pragma once

#include "platform/printer_backend.h"

#include <memory>

// The system's printers (the spooler's queues and Bluetooth) live in the module
// mirvola_printers, with libcups, the Windows spooler and Qt Bluetooth: loaded
// here, on the first use of a printer. When the module cannot be loaded the
// back end finds no printer and says why on connecting or printing.
std::unique_ptr<PrinterBackend> loadSystemPrinters();

// The module's entry: a new SystemPrinterBackend, owned by the caller.
using PrinterModuleEntry = PrinterBackend *(*)();
inline constexpr char kPrinterModule[] = "mirvola_printers";
inline constexpr char kPrinterModuleEntry[] = "mirvola_printers_create";
