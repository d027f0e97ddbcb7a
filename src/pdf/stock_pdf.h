#pragma once

// The purchase invoice: the shared invoice layout with each line priced at `prix_cession`.
// The save step (`FactureStockPdf::generate`) lives with the screens (screens/admin/shared/documents_save.h).

#include "pdf/invoice_document.h"

#include <QByteArray>

namespace FactureStockPdf {
// Lines are `PurchaseInvoiceLine` records; an order without a supplier passes a party
// name of one space and an empty telephone, which leave the party box blank.
QByteArray build(const InvoiceDocument &invoice);
} // namespace FactureStockPdf
