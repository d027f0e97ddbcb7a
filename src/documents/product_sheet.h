#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QString>

// The spreadsheet exports of the product lists: one worksheet "Produits", the
// header in row 1, then one row per element of the feed, in order.
namespace ProductSheet {

enum class Kind {
    Products,    // N°, RAYONS, DÉSIGNATIONS, QTE, PRIX PUBLIC, PRIX CESSION, DATE PÉREMPTION
    BestSellers, // N°, RAYONS, DÉSIGNATIONS, QTE, MONTANT
};

inline QString sheetName()
{
    return QStringLiteral("Produits");
}
QStringList headers(Kind kind);

// The readable records of a feed (Readable::product, Readable::bestSeller): what
// a list page would show; other elements are neither exported nor counted.
QJsonArray records(Kind kind, const QJsonArray &feed);

// The XLSX bytes of the feed's records; throws std::runtime_error when the writer fails.
QByteArray build(Kind kind, const QJsonArray &rows);
// The same of records already kept by `records`: each is looked at once.
QByteArray sheet(Kind kind, const QJsonArray &records);

// prefix + yyyyMMdd_HHmm of `at` + ".xlsx".
QString suggestedName(const QString &prefix, const QDateTime &at = QDateTime::currentDateTime());

} // namespace ProductSheet
