#include "pdf/stock_pdf.h"

#include "pdf/vente_pdf.h"

namespace FactureStockPdf {
QByteArray build(const QString &addressLine, const QString &partyName, const QString &partyTelephone,
                 const QString &invoiceDate, const QString &invoiceId, const QJsonArray &lines, double discount,
                 const QString &pharmacyName, const QString &pharmacyTelephone)
{
    return InvoicePdfLayout::build(addressLine, partyName, partyTelephone, invoiceDate, invoiceId, lines,
                                   QStringLiteral("prix_cession"), discount, pharmacyName, pharmacyTelephone)
        ->render();
}
} // namespace FactureStockPdf
