// The entry of the module mirvola_printers (loaded by loadSystemPrinters).
#include "platform/module.h"
#include "platform/printer_module.h"
#include "platform/printers/system_printers.h"

MIRVOLA_MODULE_ENTRY PrinterBackend *mirvola_printers_create()
{
    return new SystemPrinterBackend;
}
