#pragma once

#include "services/sale_receipt.h"

#include <QCoroTask>
#include <QString>

// The print step of a validated sale, shared by the till and the credit sale.
// The sale is already recorded when it runs: a failure here stops only the
// printing, and the page shows the returned text as a failure toast.
namespace ReceiptPrinting {

// Prints the receipt on the printer `PrinterService` holds. Returns a null text
// when the bytes were handed over, otherwise the failure toast's text:
// "Aucune imprimante sélectionnée" without a printer (nothing is built), or
// "Erreur d'impression : " followed by the failure. Never throws.
QCoro::Task<QString> imprimerRecu(SaleReceipt receipt);

inline QString noPrinterText()
{
    return QStringLiteral("Aucune imprimante sélectionnée");
}
inline QString failurePrefix()
{
    return QStringLiteral("Erreur d'impression : ");
}

} // namespace ReceiptPrinting
