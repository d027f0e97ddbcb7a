#include "documents/product_sheet.h"

#include "core/format.h"
#include "platform/parallel_ranges.h"
#include "platform/xlsx/xlsx_workbook.h"

#include <QJsonObject>
#include <atomic>
#include <vector>

namespace ProductSheet {

namespace {

// The fewest records worth a thread of their own.
constexpr qint64 kRecordsRange = 4096;

} // namespace

QStringList headers(Kind kind)
{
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
    const QStringView key = kind == Kind::BestSellers ? QStringView(u"designation") : QStringView(u"id");
    // Each record is looked at in ranges at once: one after another, a long
    // list's pass costs about a third of its sheet.
    const qint64 n = ParallelRanges::count(feed.size(), kRecordsRange);
    std::vector<char> kept(size_t(feed.size()));
    std::atomic<bool> all{true};
    ParallelRanges::run(n, [&](qint64 k) {
        bool allHere = true;
        for (qint64 i = ParallelRanges::first(feed.size(), n, k), end = ParallelRanges::first(feed.size(), n, k + 1);
             i < end; ++i) {
            const QJsonValue v = feed.at(i);
            kept[size_t(i)] = v.isObject() && Format::hasRowKey(v.toObject(), key);
            allHere = allHere && kept[size_t(i)];
        }
        if (!allHere)
            all = false;
    });
    // A list of records only, the usual reply, is kept as it is.
    if (all)
        return feed;
    QJsonArray out;
    for (qsizetype i = 0; i < feed.size(); ++i)
        if (kept[size_t(i)])
            out.append(feed.at(i));
    return out;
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
        cells.integer(i + 1);
        if (kind == Kind::BestSellers) {
            cells.text(Format::text(row.value(QLatin1String("rayons"))));
            cells.text(Format::text(row.value(QLatin1String("designation"))));
            // Counts read as decimals and truncated: 12.0 is 12 units; a negative one is unreadable.
            cells.integer(Format::readQuantity(row.value(QLatin1String("quantite"))));
            cells.decimal(Format::readAmount(row.value(QLatin1String("montant_total"))));
        } else {
            const QJsonValue shelf = row.value(QLatin1String("rayon"));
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
    return prefix + at.toString(QStringLiteral("yyyyMMdd_HHmm")) + QStringLiteral(".xlsx");
}

} // namespace ProductSheet
