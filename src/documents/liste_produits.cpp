/*
 * Builds the product-list PDF from a JSON array of records and writes it under a fixed file name
 * in a documents folder. generateListeProduitsPdf reads the signed-in pharmacy and today's date
 * and calls build. build renders the Pdf::Document that document assembles, and the bytes then go
 * to writeListeProduitsPdf. The target folder comes from a file-level string that
 * setDocumentsFolder sets; documentsFolder falls back to the platform location when that string is
 * empty. That string is the only state these functions share, and building is kept apart from
 * writing so the bytes can be produced before the write step runs.
 */
#include "documents/liste_produits.h"

#include "core/format.h"
#include "core/infoetablissement.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QStandardPaths>
#include <exception>

using namespace Pdf;

namespace ListeProduits {

namespace {
// Empty by default, which makes documentsFolder use the user's Documents location; it changes only
// through setDocumentsFolder.
QString g_folder;

// Text colour of the pharmacy name at the top of the page.
const QColor kGreen{0x09, 0x65, 0x0C};

// The record's own value under `key`, or under `nestedKey` of its `nested` object.
QString cellText(const QJsonObject &record, const QString &key, const QString &nested = {},
                 const QString &nestedKey = {})
{
    // An own value that is present and not null wins even when it is an empty string, so the
    // nested object is then never consulted.
    const QJsonValue own = record.value(key);
    if (!own.isUndefined() && !own.isNull())
        return Format::text(own);
    // Without a nested key, a missing or null own value gives an empty cell; a missing or
    // non-object nested value reads as an empty object.
    if (!nested.isEmpty())
        return Format::text(record.value(nested).toObject().value(nestedKey));
    return {};
}
} // namespace

Pharmacy signedInPharmacy()
{
    // Name and telephone come from the UserManager singleton and the address from
    // establishmentAddressLine, all read at the moment of the call.
    const UserManager &u = UserManager::instance();
    return Pharmacy{u.nom(), establishmentAddressLine(), u.telephone()};
}

QString documentsFolder()
{
    // An empty override, either the default or one reset with an empty path, falls back to the
    // platform's writable Documents location.
    return g_folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) : g_folder;
}

void setDocumentsFolder(const QString &path)
{
    g_folder = path;
}

std::unique_ptr<Document> document(const QJsonArray &records, const Pharmacy &pharmacy, const QDate &date)
{
    const qreal margin = 56.69; // 2 cm
    // Landscape page with the same margin on all four sides; the paper size is whatever PageSetup
    // defaults to.
    auto doc = std::make_unique<Document>(PageSetup{QPageLayout::Landscape, QMarginsF(margin, margin, margin, margin)});
    doc->setTitle(QStringLiteral("Liste des produits"));

    const TextStyle normal{10, false, Qt::black};
    const TextStyle bold{12, true, Qt::black};
    // An empty name prints the fixed placeholder; any other name is upper-cased, so "Centrale"
    // becomes "CENTRALE".
    const QString name = pharmacy.name.isEmpty() ? QStringLiteral("PHARMACIE") : pharmacy.name.toUpper();
    doc->add(text(name, TextStyle{12, true, kGreen}));
    doc->add(text(QStringLiteral("Adresse : ") + pharmacy.addressLine, normal));
    doc->add(text(QStringLiteral("Téléphone : ") + pharmacy.telephone, normal));
    doc->add(gap(10));
    doc->add(rule(1, Qt::black, 16));
    doc->add(text(QStringLiteral("LISTE DES PRODUITS"), bold));
    // arg() inserts plain numbers, so single-digit days and months are not zero-padded: day 5 of
    // month 3 prints as "5/3/" before the year.
    doc->add(text(QStringLiteral("Date : %1/%2/%3").arg(date.day()).arg(date.month()).arg(date.year()), normal));
    doc->add(gap(10));

    TableStyle style;
    // Head and body cells get the same 5-point padding on every side.
    style.headPadding = style.cellPadding = QMarginsF(5, 5, 5, 5);
    style.lineColor = Qt::black;
    style.outerWidth = style.innerWidth = 1;
    style.rowFill = Qt::white;
    // The header row is drawn again at the top of each page the table spills onto.
    style.repeatHead = true;
    const TextStyle head{10, true, Qt::black, 0, Align::Center};
    // Seven headers match the seven Column entries and the seven cells each row adds; a new column
    // means changing all three together.
    std::vector<Cell> heads;
    for (const char *h : {"N°", "Rayons", "Désignation", "Qte", "Prix Cession", "Prix Public", "Date Expiration"})
        heads.push_back(Cell{QString::fromUtf8(h), head, {}});
    auto table = std::make_shared<Table>(std::vector<Column>{{50, 0}, {0, 2}, {0, 4}, {0, 1}, {0, 2}, {0, 2}, {0, 2}},
                                         std::move(heads), style);
    // Every element of the array yields a row, so one row is reserved per element.
    table->reserve(records.size());
    const TextStyle body{9, false, Qt::black, 0, Align::Left};
    // Running number for the N° column, starting at 1; it counts every element, including
    // non-objects, whose other cells are read from an empty object.
    int n = 0;
    for (const QJsonValue &v : records) {
        const QJsonObject r = v.toObject();
        const auto cell = [&body](const QString &t) { return Cell{t, body, {}}; };
        // Product records and most-searched rows share this layout. Designation falls back to
        // produits.designation, and the quantity column uses quantite whenever that key exists,
        // even as null, and total_recherches otherwise. The date column likewise prefers
        // date_expiration over date_peremption by key presence.
        table->addRow(
            {cell(QString::number(++n)),
             cell(Format::text(r.value(QStringLiteral("rayon")).toObject().value(QStringLiteral("rayons")))),
             cell(
                 cellText(r, QStringLiteral("designation"), QStringLiteral("produits"), QStringLiteral("designation"))),
             cell(r.contains(QStringLiteral("quantite")) ? cellText(r, QStringLiteral("quantite"))
                                                         : cellText(r, QStringLiteral("total_recherches"))),
             cell(cellText(r, QStringLiteral("prix_cession"))), cell(cellText(r, QStringLiteral("prix_public"))),
             cell(r.contains(QStringLiteral("date_expiration")) ? cellText(r, QStringLiteral("date_expiration"))
                                                                : cellText(r, QStringLiteral("date_peremption")))});
    }
    doc->add(table);
    doc->add(gap(10));
    // The total is the size of the input array, so it equals the last N° printed.
    doc->add(text(QStringLiteral("Total produits : %1").arg(records.size()),
                  TextStyle{10, true, Qt::black, 0, Align::Right}));
    return doc;
}

QByteArray build(const QJsonArray &records, const Pharmacy &pharmacy, const QDate &date)
{
    // The document is a temporary that is destroyed as soon as render has returned the PDF bytes.
    return document(records, pharmacy, date)->render();
}

} // namespace ListeProduits

QString writeListeProduitsPdf(const QByteArray &bytes)
{
    // The file name is fixed, so each call replaces the previous list; the folder is not created,
    // so a missing folder makes open fail.
    const QString path = ListeProduits::documentsFolder() + QStringLiteral("/liste_produits.pdf");
    QFile f(path);
    // A failed open and a short write are handled alike: the error is logged and an empty path is
    // returned.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        qDebug().noquote() << QStringLiteral("Erreur PDF liste des produits : ") + f.errorString();
        return {};
    }
    f.close();
    qDebug().noquote() << QStringLiteral("PDF sauvegardé ici : ") + path;
    return path;
}

QString generateListeProduitsPdf(const QJsonArray &records)
{
    QByteArray bytes;
    try {
        // Any std::exception raised while reading the pharmacy or rendering is logged and turned
        // into an empty result, and no file is written.
        bytes = ListeProduits::build(records, ListeProduits::signedInPharmacy(), QDate::currentDate());
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("Erreur PDF liste des produits : ") + QString::fromUtf8(e.what());
        return {};
    }
    return writeListeProduitsPdf(bytes);
}
