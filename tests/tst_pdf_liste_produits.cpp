/*
 * Checks the product-list PDF: generateListeProduitsPdf writes liste_produits.pdf into the folder
 * set by ListeProduits::setDocumentsFolder and returns its path, or an empty string when it cannot
 * write, while ListeProduits::build returns the bytes for given records, establishment details and
 * date. init clears the user, then points the folder at the tests' documents folder; cleanup
 * clears it again so no later test inherits it. The signed-in case reads the pharmacy from the
 * loaded user, while the other cases pass the details in or have none.
 */
#include "core/infoetablissement.h"
#include "documents/liste_produits.h"
#include "support/test_main.h"

#include "support/fixture.h"
#include "support/pdf_text.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

class TestPdfListeProduits : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        UserManager::instance().reset();
        // The directory of a documents path is the tests' documents folder itself; the name x only
        // serves to obtain it.
        ListeProduits::setDocumentsFolder(QFileInfo(TestEnv::documentPath(QStringLiteral("x"))).absolutePath());
    }
    void cleanup() { ListeProduits::setDocumentsFolder(QString()); }

    void signedInPharmacyAndMostSearchedRows();
    void cellsComeFromWhatTheRowsHold();
    void emptyListAndNoPharmacy();
};

void TestPdfListeProduits::signedInPharmacyAndMostSearchedRows()
{
    TestEnv env;
    env.signIn();
    // Loading the user at once gives the band the signed-in pharmacy's name, address and telephone
    // checked below.
    UserManager::instance().loadUserNow();

    QJsonArray rows;
    // Rows shaped as search results: a nested produits object and total_recherches of 100 + i, so
    // row 1 shows 101 and row 60 shows 160.
    for (int i = 1; i <= 60; ++i)
        rows.append(QJsonObject{{QStringLiteral("produits"),
                                 QJsonObject{{QStringLiteral("designation"), QStringLiteral("PRODUIT %1").arg(i)},
                                             {QStringLiteral("created_at"), QStringLiteral("2024-03-05T10:00:00Z")}}},
                                {QStringLiteral("total_recherches"), 100 + i}});
    const QString path = generateListeProduitsPdf(rows);
    QCOMPARE(path, TestEnv::documentPath(QStringLiteral("liste_produits.pdf")));
    QVERIFY(QFile::exists(path));

    const QSizeF size = PdfText::pageSize(path);
    // 841.89 by 595.28 points is A4 turned sideways.
    QVERIFY2(qAbs(size.width() - 841.89) < 1 && qAbs(size.height() - 595.28) < 1, "A4 landscape");
    const QStringList pages = PdfText::pages(path);
    QVERIFY(pages.size() >= 2);
    const QString head = QStringLiteral("N° Rayons Désignation Qte Prix Cession Prix Public Date Expiration");
    for (const QString &p : pages)
        QVERIFY2(p.contains(head), qPrintable(p)); // head row on every page
    const QString &first = pages[0];
    QVERIFY(first.contains(QStringLiteral("PHARMACIE DU NIGER")));
    QVERIFY(first.contains(QStringLiteral("Adresse : Avenue de la République , Conakry , Guinée")));
    QVERIFY(first.contains(QStringLiteral("Téléphone : +224 622 00 11 22")));
    QVERIFY(first.contains(QStringLiteral("LISTE DES PRODUITS")));
    const QDate today = QDate::currentDate();
    QVERIFY(first.contains(QStringLiteral("Date : %1/%2/%3").arg(today.day()).arg(today.month()).arg(today.year())));
    QVERIFY(first.contains(QStringLiteral("1 PRODUIT 1 101")));
    QVERIFY(!pages[1].contains(QStringLiteral("LISTE DES PRODUITS"))); // header lines on the first page only
    QVERIFY(pages.last().contains(QStringLiteral("60 PRODUIT 60 160")));
    QVERIFY(pages.last().contains(QStringLiteral("Total produits : 60")));
    QVERIFY(!PdfText::all(path).contains(QStringLiteral("Page "))); // no footer

    // Printing again replaces the file.
    QVERIFY(!generateListeProduitsPdf(QJsonArray{rows[0]}).isEmpty());
    QVERIFY(PdfText::all(path).contains(QStringLiteral("Total produits : 1")));
    // Left for review: the 60-row list.
    QVERIFY(!generateListeProduitsPdf(rows).isEmpty());
}

void TestPdfListeProduits::cellsComeFromWhatTheRowsHold()
{
    // The first record holds the product fields directly, with its shelf under rayon.rayons; the
    // second has a null designation and shelf and no other field.
    const QJsonArray records{
        QJsonObject{{QStringLiteral("rayon"), QJsonObject{{QStringLiteral("rayons"), QStringLiteral("ANTALGIQUES")}}},
                    {QStringLiteral("designation"), QStringLiteral("DOLIPRANE 1000")},
                    {QStringLiteral("quantite"), 12},
                    {QStringLiteral("prix_cession"), 1500.5},
                    {QStringLiteral("prix_public"), QStringLiteral("2000")},
                    {QStringLiteral("date_peremption"), QStringLiteral("2026-01-31")}},
        QJsonObject{{QStringLiteral("designation"), QJsonValue::Null}, {QStringLiteral("rayon"), QJsonValue::Null}}};
    // A fixed date makes the Date line predictable: 2025-03-05 prints unpadded as 5/3/2025.
    const QByteArray bytes = ListeProduits::build(
        records, {QStringLiteral("Test"), QStringLiteral("A , B , C"), QStringLiteral("1")}, QDate(2025, 3, 5));
    const QString path = TestEnv::documentPath(QStringLiteral("liste_produits-catalogue.pdf"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    const QStringList lines = PdfText::lines(PdfText::all(path));
    QVERIFY(lines.contains(QStringLiteral("Date : 5/3/2025")));
    // Numbers print as held: no grouping, decimals kept.
    QVERIFY2(lines.contains(QStringLiteral("1 ANTALGIQUES DOLIPRANE 1000 12 1500.5 2000 2026-01-31")),
             qPrintable(lines.join('\n')));
    // The null record still gets its number, and that line holds only the 2, so none of its cells
    // printed anything.
    QVERIFY(lines.contains(QStringLiteral("2")));
    QVERIFY(lines.contains(QStringLiteral("Total produits : 2")));
}

void TestPdfListeProduits::emptyListAndNoPharmacy()
{
    QTemporaryDir dir; // keeps the 60-row list of the first case for review
    ListeProduits::setDocumentsFolder(dir.path());
    // With an empty list and no signed-in user, the band falls back to PHARMACIE, and empty
    // address parts keep their separators.
    const QString path = generateListeProduitsPdf(QJsonArray());
    QVERIFY(!path.isEmpty());
    QCOMPARE(PdfText::pageCount(path), 1);
    const QStringList lines = PdfText::lines(PdfText::all(path));
    QCOMPARE(lines.value(0), QStringLiteral("PHARMACIE"));
    QCOMPARE(lines.value(1), QStringLiteral("Adresse : , ,"));
    QCOMPARE(lines.value(2), QStringLiteral("Téléphone :"));
    QCOMPARE(lines.last(), QStringLiteral("Total produits : 0"));

    // A folder that cannot take the file: nothing written, nothing thrown.
    ListeProduits::setDocumentsFolder(QStringLiteral("/nonexistent/folder"));
    QVERIFY(generateListeProduitsPdf(QJsonArray()).isEmpty());
}

MIRVOLA_TEST_MAIN(TestPdfListeProduits)
#include "tst_pdf_liste_produits.moc"
