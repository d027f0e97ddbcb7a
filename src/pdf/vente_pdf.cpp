/*
 * Builds the A4 invoice that sales and purchases share as a Pdf::Document, and renders the sale
 * invoice from it. The layout reads each line's unit price under the key the caller names, so the
 * same code prices sales at prix_public and purchases at prix_cession. total() and the table rows
 * use the same reading, so the totals box agrees with the rows. fileName turns the invoice id into
 * a file name.
 */
#include "pdf/vente_pdf.h"

#include "core/format.h"
#include "pdf/document_pdf_kit.h"

#include <QJsonObject>

using namespace Pdf;
using namespace DocumentPdfKit;

double InvoicePdfLayout::total(const QJsonArray &lines, const QString &priceKey)
{
    double sum = 0;
    for (const QJsonValue &v : lines) {
        // A non-object element reads as an empty object, so it adds 0.
        const QJsonObject line = v.toObject();
        sum += toDouble(line.value(QStringLiteral("quantite"))) * toDouble(line.value(priceKey));
    }
    return sum;
}

QString InvoicePdfLayout::fileName(const QString &invoiceId)
{
    QString safe;
    // toUcs4 walks code points, so a character outside the BMP becomes a single "_". Only ASCII is
    // kept, so the char16_t cast loses nothing. Example: "V-12/3" gives "Facture_V-12_3.pdf".
    for (char32_t c : invoiceId.toUcs4()) {
        const bool keep =
            (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9') || c == U'_' || c == U'-';
        safe += keep ? QChar(char16_t(c)) : QLatin1Char('_');
    }
    return QStringLiteral("Facture_") + safe + QStringLiteral(".pdf");
}

std::unique_ptr<Document> InvoicePdfLayout::build(const InvoiceDocument &invoice, const QString &priceKey)
{
    const QString &invoiceId = invoice.invoiceId;
    const QJsonArray &lines = invoice.lines;
    auto doc = std::make_unique<Document>(pageSetup());
    doc->setTitle(QStringLiteral("Facture ") + invoiceId);
    doc->setFooter(PdfPageFooter(QStringLiteral("Facture ") + invoiceId));

    const TextStyle small{9.5, false, PdfPalette::muted};
    // The invoice date goes through formatDate, so a date that is not ISO prints as stored.
    BlockPtr invoiceBox = box(column({text(QStringLiteral("Facture"), TextStyle{13, true, PdfPalette::ink}), gap(8),
                                      text(QStringLiteral("No Facture : ") + invoiceId, small), gap(4),
                                      text(QStringLiteral("Date : ") + formatDate(invoice.invoiceDate), small)}),
                              boxStyle(14));
    doc->add(row({{EstablishmentBlock::box(invoice.pharmacyName, invoice.addressLine, invoice.pharmacyTelephone), 0, 1},
                  {invoiceBox, 0, 1}},
                 16));

    doc->add(gap(14));
    // Only an empty name falls back to "Client au comptant"; the telephone line prints its label
    // even when the number is empty.
    const QString party = invoice.partyName.isEmpty() ? QStringLiteral("Client au comptant") : invoice.partyName;
    doc->add(box(column({text(party, TextStyle{11.5, true, PdfPalette::ink}), gap(4),
                         text(QStringLiteral("Téléphone : ") + invoice.partyTelephone, small)}),
                 boxStyle(14)));

    doc->add(gap(20));
    auto table = std::make_shared<Table>(
        std::vector<Column>{{0, 3}, {0, 1.4}, {45, 0}, {0, 1.6}},
        std::vector<Cell>{_tableHeader(QStringLiteral("DESIGNATION"), PdfPalette::muted, Align::Left),
                          _tableHeader(QStringLiteral("PRIX"), PdfPalette::muted, Align::Right),
                          _tableHeader(QStringLiteral("QTE"), PdfPalette::muted, Align::Center),
                          _tableHeader(QStringLiteral("MONTANT"), PdfPalette::muted, Align::Right)},
        tableStyle());
    table->reserve(lines.size());
    for (const QJsonValue &v : lines) {
        const QJsonObject line = v.toObject();
        // The designation sits in the nested produits object; a line without one prints
        // Format::text of an undefined value.
        const QString designation =
            Format::text(line.value(QStringLiteral("produits")).toObject().value(QStringLiteral("designation")));
        const double price = toDouble(line.value(priceKey));
        const double qty = toDouble(line.value(QStringLiteral("quantite")));
        table->addRow({_tableCell(designation, PdfPalette::ink, Align::Left, true),
                       _tableCell(Format::money(price), PdfPalette::ink, Align::Right),
                       _tableCell(Format::money(qty), PdfPalette::ink, Align::Center),
                       _tableCell(Format::money(qty * price), PdfPalette::green, Align::Right, true)});
    }
    doc->add(table);

    doc->add(gap(20));
    // Example: lines of 3 × 1000 and 1 × 500 sum to 3500, and a discount of 500 prints a Montant
    // Net of 3000. A discount larger than the sum prints a negative net.
    const double sum = total(lines, priceKey);
    BoxStyle totals = boxStyle(15, 0.8);
    totals.width = 260;
    totals.align = Align::Right;
    doc->add(box(
        column(
            {_totalRow(QStringLiteral("Montant Total"), PdfPalette::muted, Format::money(sum), PdfPalette::ink), gap(8),
             _totalRow(QStringLiteral("Remise"), PdfPalette::muted, Format::money(invoice.discount), PdfPalette::ink),
             gap(10), rule(0.8, PdfPalette::rule, 16), gap(8),
             _totalRow(QStringLiteral("Montant Net"), PdfPalette::ink, Format::money(sum - invoice.discount),
                       PdfPalette::green, true)}),
        totals));
    return doc;
}

namespace FactureVentePdf {
QByteArray build(const InvoiceDocument &invoice)
{
    return InvoicePdfLayout::build(invoice, QStringLiteral("prix_public"))->render();
}
} // namespace FactureVentePdf
