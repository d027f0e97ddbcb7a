/*
 * Lays out a period's sales journal as a Pdf::Document. The pharmacy band, the title and the
 * period pill go into the header, and the body then adds an information panel, one table row per
 * journal line, the totals box and a closing note, in that order. Lines are read leniently through
 * DocumentPdfKit's readers. Only each line's amount is computed; the three totals print as the
 * caller gives them. build renders the same document to bytes.
 */
#include "pdf/journal_vente_pdf.h"

#include "core/format.h"
#include "pdf/document_pdf_kit.h"

#include <QJsonObject>
#include <QPainter>

using namespace Pdf;
using namespace DocumentPdfKit;

namespace JournalVentePdf {

namespace {
BlockPtr _infoItem(const QColor &valueColor, const QColor &captionColor, const QString &caption, const QString &value)
{
    return column(
        {text(caption, TextStyle{8, false, captionColor}), gap(4), text(value, TextStyle{10, true, valueColor})});
}

Cell _quantityCell(const QString &quantity, const QColor &normal, const QColor &alert, bool negative)
{
    // A negative quantity gets red text on the red badge; zero or more gets green text on the
    // green badge.
    return Cell{quantity, TextStyle{8, true, negative ? alert : normal, 0, Align::Center},
                negative ? PdfPalette::badgeRed : PdfPalette::badgeGreen};
}

// This wrapper sits in JournalVentePdf, so the unqualified _totalRow calls below find it before
// the kit's version and get 9 / 11 pt values. It qualifies the kit's name so that it does not call
// itself.
BlockPtr _totalRow(const QString &label, const QColor &labelColor, const QString &value, const QColor &valueColor,
                   bool bold = false)
{
    return DocumentPdfKit::_totalRow(label, labelColor, value, valueColor, bold, TotalRowSizes{9, 11});
}
} // namespace

QString fileName(const QString &startDate, const QString &endDate)
{
    // Dashes are removed from each date, so yyyy-MM-dd bounds give yyyyMMdd_yyyyMMdd between the
    // prefix and ".pdf".
    return QStringLiteral("Journal_Ventes_") + QString(startDate).remove(QLatin1Char('-')) + QLatin1Char('_') +
           QString(endDate).remove(QLatin1Char('-')) + QStringLiteral(".pdf");
}

std::unique_ptr<Document> document(const JournalDocument &journal)
{
    // The binding follows JournalDocument's member order; reordering those members would silently
    // swap same-typed values such as net, discount and total.
    const auto &[address, startDate, endDate, pharmacyName, pharmacyTelephone, lines, net, discount, total] = journal;
    auto doc = std::make_unique<Document>(pageSetup());
    doc->setTitle(QStringLiteral("Journal des ventes"));
    doc->setFooter(PdfPageFooter(QStringLiteral("Journal des ventes")));
    // Bounds that are not ISO dates print as given, since formatDate returns other text unchanged.
    const QString period = formatDate(startDate) + QStringLiteral(" au ") + formatDate(endDate);

    BoxStyle pill;
    pill.padding = QMarginsF(12, 6, 12, 6);
    pill.fill = PdfPalette::panel;
    pill.radius = 6;
    pill.width = 0;
    pill.align = Align::Center;
    doc->setHeader(column(
        {EstablishmentBlock::band(pharmacyName, address, pharmacyTelephone), gap(18),
         text(QStringLiteral("JOURNAL DES VENTES"), TextStyle{18, true, PdfPalette::ink, 0.8, Align::Center}), gap(6),
         box(text(QStringLiteral("Periode : ") + period, TextStyle{10, false, PdfPalette::muted}), pill), gap(18)}));

    BoxStyle panel = boxStyle(12);
    doc->add(box(
        row({{_infoItem(PdfPalette::ink, PdfPalette::muted, QStringLiteral("Periode"), period), 0, 1},
             {_infoItem(PdfPalette::ink, PdfPalette::muted, QStringLiteral("Devise"), QStringLiteral("GNF")), 0, 1}}),
        panel));
    doc->add(gap(18));

    auto table = std::make_shared<Table>(
        std::vector<Column>{{35, 0}, {0, 3}, {0, 1.8}, {45, 0}, {0, 2}},
        std::vector<Cell>{_tableHeader(QStringLiteral("N°"), PdfPalette::muted, Align::Center),
                          _tableHeader(QStringLiteral("DESIGNATION"), PdfPalette::muted, Align::Left),
                          _tableHeader(QStringLiteral("PRIX PUBLIC"), PdfPalette::muted, Align::Right),
                          _tableHeader(QStringLiteral("QTE"), PdfPalette::muted, Align::Center),
                          _tableHeader(QStringLiteral("MONTANT TOTAL"), PdfPalette::muted, Align::Right)},
        tableStyle());
    table->reserve(lines.size());
    // Row numbers count from 1 over every element, including elements that are not objects, which
    // read as empty lines.
    int n = 0;
    for (const QJsonValue &v : lines) {
        const QJsonObject line = v.toObject();
        const double price = toDouble(line.value(QStringLiteral("prix_public")));
        const double qty = toDouble(line.value(QStringLiteral("quantite")));
        // Example: quantity -2 at price 1500 paints the whole row red and prints an amount of
        // -3000.
        const bool negative = qty < 0;
        const QColor c = negative ? PdfPalette::red : PdfPalette::ink;
        table->addRow({_tableCell(QString::number(++n), c, Align::Center, true),
                       _tableCell(Format::text(line.value(QStringLiteral("designation"))), c, Align::Left, true),
                       _tableCell(Format::money(price), c, Align::Right),
                       _quantityCell(Format::money(qty), PdfPalette::green, PdfPalette::red, negative),
                       _tableCell(Format::money(qty * price), c, Align::Right, true)});
    }
    doc->add(table);

    doc->add(gap(20));
    BoxStyle totals = boxStyle(15, 0.8);
    totals.width = 280;
    totals.align = Align::Right;
    const QString gnf = QStringLiteral(" GNF");
    // The box prints journal total, discount and net as passed; nothing here checks them against
    // the table rows.
    doc->add(box(
        column(
            {_totalRow(QStringLiteral("Montant Total"), PdfPalette::muted, Format::money(total) + gnf, PdfPalette::ink),
             gap(8),
             _totalRow(QStringLiteral("Remise"), PdfPalette::muted, Format::money(discount) + gnf, PdfPalette::red),
             gap(10), rule(0.8, PdfPalette::rule, 16), gap(8),
             _totalRow(QStringLiteral("Montant Net"), PdfPalette::green, Format::money(net) + gnf, PdfPalette::green,
                       true)}),
        totals));

    doc->add(gap(25));
    BoxStyle note;
    note.padding = QMarginsF(12, 12, 12, 12);
    note.fill = PdfPalette::panel;
    note.radius = 8;
    // The bar paints a rounded accent rectangle over whatever area the row gives it.
    BlockPtr bar = custom(35, [](Context &ctx, const QRectF &r) { ctx.box(r, 4, PdfPalette::accent); });
    doc->add(box(
        row({{bar, 7, 0},
             {column({text(QStringLiteral("Recapitulatif du journal"), TextStyle{10, true, PdfPalette::ink}), gap(3),
                      text(QStringLiteral("Document genere automatiquement par Mirvola."),
                           TextStyle{8.5, false, PdfPalette::muted})}),
              0, 1}},
            10, VAlign::Center),
        note));
    return doc;
}

QByteArray build(const JournalDocument &journal)
{
    // The temporary document is destroyed once render() has returned the bytes.
    return document(journal)->render();
}

} // namespace JournalVentePdf
