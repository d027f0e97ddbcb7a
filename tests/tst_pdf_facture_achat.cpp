/*
 * Checks the purchase-invoice PDF from FactureStockPdf. generate() goes through the SaveFileDialog
 * seam and writes the file chosen there, while build() only returns bytes, which the second test
 * writes itself. Both tests read the text back with PdfText and match whole printed lines. They
 * check that purchase lines are priced at prix_cession and never prix_public, and that a blank
 * supplier leaves the party box empty above its telephone line.
 */
#include "core/widgets/save_document.h"
#include "pdf/stock_pdf.h"
#include "screens/admin/shared/documents_save.h"
#include "support/test_main.h"

#include "support/fixture.h"
#include "support/pdf_text.h"

#include <QFile>
#include <QJsonObject>
#include <QtTest>

namespace {
// Builds one row in the shape the stock invoice reads, with the name nested under
// produits.designation and quantite and prix_cession passed through as given, so numbers or
// numeric text can both be tried. prix_public is set to 99999 only so the test can show it never
// reaches the page.
QJsonObject purchaseLine(const QString &designation, const QJsonValue &quantite, const QJsonValue &cession)
{
    return {{QStringLiteral("produits"), QJsonObject{{QStringLiteral("designation"), designation}}},
            {QStringLiteral("quantite"), quantite},
            {QStringLiteral("prix_cession"), cession},
            {QStringLiteral("prix_public"), 99999}};
}
} // namespace

class TestPdfFactureAchat : public QObject
{
    Q_OBJECT

private slots:
    // Resets the seam before each test so requests() holds only this test's dialog, which lets
    // value(0) below refer to it.
    void init() { SaveFileDialog::resetSeam(); }
    void linesAtCessionPrice();
    void orderWithoutSupplier();
};

void TestPdfFactureAchat::linesAtCessionPrice()
{
    const QString target = TestEnv::documentPath(QStringLiteral("facture-achat.PDF"));
    QFile::remove(target);
    SaveFileDialog::setNextFileName(target); // any case of .pdf is kept as chosen
    const QJsonArray lines{purchaseLine(QStringLiteral("Ibuprofène 400"), 3, 1500),
                           purchaseLine(QStringLiteral("Gaze"), 2, "250")};
    QVERIFY(FactureStockPdf::generate({.addressLine = QStringLiteral("Rue 12 , Conakry , Guinée"),
                                       .partyName = QStringLiteral("LABOREX Zone industrielle"),
                                       .partyTelephone = QStringLiteral("+224 611"),
                                       .invoiceDate = QStringLiteral("2024-05-01"),
                                       .invoiceId = QStringLiteral("FA/2024 001"),
                                       .lines = lines,
                                       .discount = 500,
                                       .pharmacyName = QStringLiteral("Pharmacie Centrale"),
                                       .pharmacyTelephone = QStringLiteral("+224 622")}));
    QCOMPARE(SaveFileDialog::requests().value(0).suggestedName, QStringLiteral("Facture_FA_2024_001.pdf"));
    QCOMPARE(SaveFileDialog::requests().value(0).title, QStringLiteral("Enregistrer la facture"));
    QVERIFY(QFile::exists(target));
    // The upper-case .PDF extension is accepted as a PDF extension, so no second .pdf is appended.
    QVERIFY(!QFile::exists(target + QStringLiteral(".pdf")));

    // Kept for review under a lower-case name too (not facture-achat.pdf, which
    // the order lists' test writes while this one runs).
    const QString review = TestEnv::documentPath(QStringLiteral("facture-achat-exemple.pdf"));
    QFile::remove(review);
    QVERIFY(QFile::copy(target, review));

    const QString text = PdfText::all(target);
    // Expected totals: 3 × 1500 = 4 500, plus 2 × 250 (given as text) = 500, gives Montant Total 5
    // 000; minus Remise 500 gives Montant Net 4 500. The pharmacy name prints in capitals.
    for (const QString &e :
         {QStringLiteral("PHARMACIE CENTRALE"), QStringLiteral("No Facture : FA/2024 001"),
          QStringLiteral("Date : 01/05/2024"), QStringLiteral("LABOREX Zone industrielle"),
          QStringLiteral("Téléphone : +224 611"), QStringLiteral("Ibuprofène 400 1 500 3 4 500"),
          QStringLiteral("Gaze 250 2 500"), QStringLiteral("Montant Total 5 000"), QStringLiteral("Remise 500"),
          QStringLiteral("Montant Net 4 500"), QStringLiteral("Facture FA/2024 001 Page 1 / 1")})
        QVERIFY2(text.contains(e), qPrintable(e + QStringLiteral("\n--- in ---\n") + text));
    QVERIFY(!text.contains(QStringLiteral("99"))); // the public price is not the purchase price
}

void TestPdfFactureAchat::orderWithoutSupplier()
{
    // An order without supplier: a party name of one space and no telephone.
    const QByteArray bytes = FactureStockPdf::build(
        {.addressLine = QStringLiteral(" ,  , "), .partyName = QStringLiteral(" "), .discount = 500});
    // build() returns the bytes without any dialog, so the test writes them itself under a fixed
    // name.
    const QString path = TestEnv::documentPath(QStringLiteral("facture-achat-sans-fournisseur.pdf"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    const QStringList lines = PdfText::lines(PdfText::all(path));
    const qsizetype phone = lines.indexOf(QStringLiteral("Téléphone :"));
    // Requiring phone > 0 also keeps the phone - 1 index below in range.
    QVERIFY2(phone > 0, qPrintable(lines.join('\n')));
    // The party box holds nothing above its telephone line: not even "Client au comptant".
    QVERIFY(lines[phone - 1].startsWith(QStringLiteral("Date :")));
    QVERIFY(!lines.contains(QStringLiteral("Client au comptant")));
    // With no lines the total is 0, so the discount of 500 makes the net negative.
    QVERIFY(lines.contains(QStringLiteral("Montant Net -500")));
    // With no invoice id, the footer keeps its words and drops only the id.
    QVERIFY(lines.contains(QStringLiteral("Facture Page 1 / 1")));
}

MIRVOLA_TEST_MAIN(TestPdfFactureAchat)
#include "tst_pdf_facture_achat.moc"
