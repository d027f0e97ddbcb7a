/*
 * Turns product or best-seller feeds into single-sheet XLSX bytes and proposes a time-stamped file
 * name for them. build first filters the feed through records, which keeps only the elements the
 * Readable rule for that kind accepts. sheet then writes the header row from headers and one row
 * per kept record through XlsxSheetWriter. The row callback may run on several threads, so it only
 * reads the captured list.
 */
#include "documents/product_sheet.h"

#include "core/format.h"
#include "models/readable.h"
#include "platform/xlsx/xlsx_workbook.h"

#include <QJsonObject>

namespace ProductSheet {

QStringList headers(Kind kind)
{
    // Best sellers get five columns and products seven; each branch of sheet must write its cells
    // in the same order as these headers.
    if (kind == Kind::BestSellers)
        return {QStringLiteral("N°"), QStringLiteral("RAYONS"), QStringLiteral("DÉSIGNATIONS"), QStringLiteral("QTE"),
                QStringLiteral("MONTANT")};
    return {QStringLiteral("N°"),
            QStringLiteral("RAYONS"),
            QStringLiteral("DÉSIGNATIONS"),
            QStringLiteral("QTE"),
            QStringLiteral("PRIX PUBLIC"),
            QStringLiteral("PRIX CESSION"),
            QStringLiteral("DATE PÉREMPTION")};
}

QJsonArray records(Kind kind, const QJsonArray &feed)
{
    // With IfNone::Empty, a feed with no readable element gives an empty list instead of an error,
    // and the export still gets its header row.
    return Readable::keep(feed, kind == Kind::BestSellers ? &Readable::bestSeller : &Readable::product,
                          Readable::IfNone::Empty)
        .records;
}

QByteArray build(Kind kind, const QJsonArray &rows)
{
    return sheet(kind, records(kind, rows));
}

QByteArray sheet(Kind kind, const QJsonArray &list)
{
    XlsxSheetWriter writer(sheetName());
    writer.textRow(headers(kind));
    // Called from the sheet's threads: the records are only read.
    writer.rows(list.size(), [&list, kind](qint64 i, XlsxRowWriter &cells) {
        const QJsonObject row = list.at(i).toObject();
        // N° is the position in the kept list plus one, so it stays consecutive after filtering.
        cells.integer(i + 1);
        if (kind == Kind::BestSellers) {
            // Best-seller rows carry rayons at the top level, whereas products nest it inside the
            // rayon object.
            cells.text(Format::text(row.value(QLatin1String("rayons"))));
            cells.text(Format::text(row.value(QLatin1String("designation"))));
            // Counts read as decimals and truncated: 12.0 is 12 units; a negative one is unreadable.
            cells.integer(Format::readQuantity(row.value(QLatin1String("quantite"))));
            cells.decimal(Format::readAmount(row.value(QLatin1String("montant_total"))));
        } else {
            const QJsonValue shelf = row.value(QLatin1String("rayon"));
            // A rayon that is not an object, whether missing, null or a number, leaves the shelf
            // cell empty.
            cells.text(shelf.isObject() ? Format::text(shelf.toObject().value(QLatin1String("rayons"))) : QString());
            cells.text(Format::text(row.value(QLatin1String("designation"))));
            cells.integer(Format::readQuantity(row.value(QLatin1String("quantite"))));
            cells.decimal(Format::readAmount(row.value(QLatin1String("prix_public"))));
            cells.decimal(Format::readAmount(row.value(QLatin1String("prix_cession"))));
            cells.text(Format::text(row.value(QLatin1String("date_peremption"))));
        }
    });
    return writer.finish();
}

QString suggestedName(const QString &prefix, const QDateTime &at)
{
    // The stamp stops at minutes, so two exports with the same prefix in the same minute get the
    // same name.
    return prefix + at.toString(QStringLiteral("yyyyMMdd_HHmm")) + QStringLiteral(".xlsx");
}

} // namespace ProductSheet
