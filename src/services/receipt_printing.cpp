/*
 * Prints a sale receipt through the shared printer service and returns toast text: null on
 * success, a fixed text without a printer, else the prefix and the message of a caught ApiError or
 * standard exception.
 */
#include "services/receipt_printing.h"

#include "core/api_error.h"
#include "services/printer_service.h"

namespace ReceiptPrinting {

QCoro::Task<QString> imprimerRecu(SaleReceipt receipt)
{
    // Checked first, so no receipt bytes are built when no printer is connected.
    if (!PrinterService::instance().connectedPrinter())
        co_return noPrinterText();
    QString failure;
    try {
        co_await PrinterService::instance().imprimer(receipt.toBytes());
    } catch (const ApiError &e) {
        failure = e.message();
    } catch (const std::exception &e) {
        failure = ApiError::stripPrefix(QString::fromUtf8(e.what()));
    }
    if (failure.isNull())
        co_return QString();
    co_return failurePrefix() + failure;
}

} // namespace ReceiptPrinting
