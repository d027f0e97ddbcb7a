/*
 * Renders the purchase invoice through the shared invoice layout, pricing each line at
 * prix_cession.
 */
#include "pdf/stock_pdf.h"

#include "pdf/vente_pdf.h"

namespace FactureStockPdf {
QByteArray build(const InvoiceDocument &invoice)
{
    return InvoicePdfLayout::build(invoice, QStringLiteral("prix_cession"))->render();
}
} // namespace FactureStockPdf
