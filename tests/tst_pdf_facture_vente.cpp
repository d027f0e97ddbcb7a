/*
 * Checks the sales-invoice PDF from FactureVentePdf and the DocumentPdfKit helpers it prints with.
 * generate() is driven through the SaveFileDialog seam, whose recorded requests are then compared.
 * build() returns bytes that writeFile puts on disk. Either way the output is read back with
 * PdfText and searched for whole printed lines. Data-driven cases test InvoicePdfLayout::fileName,
 * number formatting and parsing, and the date display rules on their own.
 */
#include "core/document_error.h"
#include "core/widgets/save_document.h"
#include "pdf/document_pdf_kit.h"
#include "pdf/vente_pdf.h"
#include "screens/admin/shared/documents_save.h"
#include "support/test_main.h"

#include "support/fixture.h"
#include "support/pdf_text.h"

#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Builds a sales row priced at prix_public. Passing an Undefined designation leaves out the
// produits object altogether, giving a line with no product name.
QJsonObject saleLine(const QJsonValue &designation, const QJsonValue &quantite, const QJsonValue &prix)
{
    QJsonObject l{{QStringLiteral("quantite"), quantite}, {QStringLiteral("prix_public"), prix}};
    if (!designation.isUndefined())
        l.insert(QStringLiteral("produits"), QJsonObject{{QStringLiteral("designation"), designation}});
    return l;
}

// Names are zero-padded to three digits so no name sits inside another (PRODUIT 1 would be found
// inside PRODUIT 10), which the exactly-once count in twoPageInvoice relies on.
QJsonArray manyLines(int n)
{
    QJsonArray lines;
    for (int i = 1; i <= n; ++i)
        lines.append(saleLine(QStringLiteral("PRODUIT %1").arg(i, 3, 10, QLatin1Char('0')), 1, 1000));
    return lines;
}

// Returns true only if the file opens and every byte is written; a short write counts as failure.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

class TestPdfFactureVente : public QObject
{
    Q_OBJECT

private slots:
    // Clears the seam before each test so requests() holds only the current test's dialogs, which
    // the size check of 1 depends on.
    void init() { SaveFileDialog::resetSeam(); }

    void wholeInvoiceSavedThroughTheDialog();
    void twoPageInvoice();
    void emptyInvoiceAndCashClient();
    void fileName_data();
    void fileName();
    void kitNumbers_data();
    void kitNumbers();
    void kitDates_data();
    void kitDates();
};

void TestPdfFactureVente::wholeInvoiceSavedThroughTheDialog()
{
    // The second row gives its quantity and price as text and the third has no product, so lenient
    // parsing and a missing name are covered on the same page.
    const QJsonArray lines{
        saleLine(QStringLiteral("Paracétamol 500 mg"), 2, 1500),
        saleLine(QStringLiteral("Sirop € ² °C ’test"), QStringLiteral("3"), QStringLiteral("1 250,5")),
        saleLine(QJsonValue::Undefined, 1, 100)};
    const QString target = TestEnv::documentPath(QStringLiteral("facture-vente"));
    QFile::remove(target + QStringLiteral(".pdf"));
    SaveFileDialog::setNextFileName(target); // typed without extension

    const bool saved = FactureVentePdf::generate({.addressLine = QStringLiteral("Rue KA-020 , Kaloum , Guinée"),
                                                  .partyName = QStringLiteral("Łukasz Dupré"),
                                                  .partyTelephone = QStringLiteral("620 00 00 00"),
                                                  .invoiceDate = QStringLiteral("2024-03-05T23:30:00Z"),
                                                  .invoiceId = QStringLiteral("FV/2024-07"),
                                                  .lines = lines,
                                                  .discount = 500,
                                                  .pharmacyName = QStringLiteral("Pharmacie Élysée"),
                                                  .pharmacyTelephone = QStringLiteral("+224 620 11 22 33")});
    QVERIFY(saved);

    const auto requests = SaveFileDialog::requests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests[0].title, QStringLiteral("Enregistrer la facture"));
    QCOMPARE(requests[0].suggestedName, QStringLiteral("Facture_FV_2024-07.pdf"));
    QCOMPARE(requests[0].extension, QStringLiteral("pdf"));
    // The dialog itself completes a name typed without extension, so its overwrite question is about the real file.
    QCOMPARE(requests[0].defaultSuffix, QStringLiteral("pdf"));

    // The saver completes the name typed without extension with .pdf, so the file is looked up
    // under that name.
    const QString path = target + QStringLiteral(".pdf");
    QVERIFY(QFile::exists(path));
    QCOMPARE(PdfText::pageCount(path), 1);
    const QSizeF size = PdfText::pageSize(path);
    // A4 portrait is 595.28 × 841.89 points; the one-point tolerance absorbs rounding in how the
    // size is read back.
    QVERIFY2(qAbs(size.width() - 595.28) < 1 && qAbs(size.height() - 841.89) < 1, "A4 portrait");

    const QString text = PdfText::all(path);
    // Totals traced: 2 × 1500 = 3 000; 3 × 1250.5 = 3751.5, printed 3 752; 1 × 100 = 100. The sum
    // is 6851.5, printed 6 852, and less 500 it is 6351.5, printed 6 352.
    const QStringList expected{
        QStringLiteral("PHARMACIE ÉLYSÉE"),
        QStringLiteral("Rue KA-020 , Kaloum , Guinée"),
        QStringLiteral("+224 620 11 22 33"),
        QStringLiteral("Facture"),
        QStringLiteral("No Facture : FV/2024-07"),
        QStringLiteral("Date : 05/03/2024"),
        QStringLiteral("Łukasz Dupré"),
        QStringLiteral("Téléphone : 620 00 00 00"),
        QStringLiteral("DESIGNATION PRIX QTE MONTANT"),
        QStringLiteral("Paracétamol 500 mg 1 500 2 3 000"),
        // Texts are read leniently (1 250,5 is 1250.5), and every character prints as typed.
        QStringLiteral("Sirop € ² °C ’test 1 251 3 3 752"),
        QStringLiteral("100 1 100"),
        QStringLiteral("Montant Total 6 852"),
        QStringLiteral("Remise 500"),
        QStringLiteral("Montant Net 6 352"),
        QStringLiteral("Facture FV/2024-07 Page 1 / 1"),
    };
    for (const QString &e : expected)
        QVERIFY2(text.contains(e), qPrintable(e + QStringLiteral("\n--- in ---\n") + text));
}

void TestPdfFactureVente::twoPageInvoice()
{
    // Thirty lines of 1 000 with no discount do not fit on one page, so the net of 30 000 appears
    // only on the second page.
    const QByteArray bytes = FactureVentePdf::build({.addressLine = QStringLiteral(" ,  , "),
                                                     .partyName = QStringLiteral("CLIENT"),
                                                     .invoiceDate = QStringLiteral("2024-05-01"),
                                                     .invoiceId = QStringLiteral("FV-2"),
                                                     .lines = manyLines(30)});
    const QString path = TestEnv::documentPath(QStringLiteral("facture-vente-2-pages.pdf"));
    QVERIFY(writeFile(path, bytes));
    const QStringList pages = PdfText::pages(path);
    QCOMPARE(pages.size(), 2);
    QVERIFY(pages[0].contains(QStringLiteral("Facture FV-2 Page 1 / 2")));
    QVERIFY(pages[1].contains(QStringLiteral("Facture FV-2 Page 2 / 2")));
    // Boxes and the head row on the first page only; totals after the last line.
    QVERIFY(pages[0].contains(QStringLiteral("No Facture : FV-2")));
    QVERIFY(!pages[1].contains(QStringLiteral("No Facture")));
    QVERIFY(pages[0].contains(QStringLiteral("DESIGNATION PRIX QTE MONTANT")));
    QVERIFY(!pages[1].contains(QStringLiteral("DESIGNATION")));
    QVERIFY(pages[0].contains(QStringLiteral("PRODUIT 001")));
    QVERIFY(pages[1].contains(QStringLiteral("PRODUIT 030")));
    QVERIFY(!pages[0].contains(QStringLiteral("Montant Total")));
    QVERIFY(pages[1].contains(QStringLiteral("Montant Net 30 000")));
    // No name: the block says PHARMACIE; the address line of separators is not blank, so it prints.
    QVERIFY(pages[0].contains(QStringLiteral("PHARMACIE")));
    QVERIFY(pages[0].contains(QStringLiteral(", ,")));
    // Each product must appear exactly once across both pages, so no row is dropped or repeated at
    // the page break.
    for (int i = 1; i <= 30; ++i)
        QCOMPARE(PdfText::all(path).count(QStringLiteral("PRODUIT %1").arg(i, 3, 10, QLatin1Char('0'))), 1);
}

void TestPdfFactureVente::emptyInvoiceAndCashClient()
{
    // No party name, no lines and a blank pharmacy telephone: the party box falls back to Client
    // au comptant, the total is 0 and the net is 0 − 300 = −300.
    const QByteArray bytes = FactureVentePdf::build({.addressLine = QStringLiteral("A , B , C"),
                                                     .invoiceDate = QStringLiteral("05/03/2024"),
                                                     .discount = 300,
                                                     .pharmacyName = QStringLiteral("Mirvola"),
                                                     .pharmacyTelephone = QStringLiteral("  ")});
    const QString path = TestEnv::documentPath(QStringLiteral("facture-vente-vide.pdf"));
    QVERIFY(writeFile(path, bytes));
    QCOMPARE(PdfText::pageCount(path), 1);
    const QString text = PdfText::all(path);
    // The pharmacy name is printed in capitals.
    QVERIFY(text.contains(QStringLiteral("MIRVOLA")));
    QVERIFY(text.contains(QStringLiteral("Client au comptant")));
    QVERIFY(text.contains(QStringLiteral("Date : 05/03/2024"))); // not ISO: printed unchanged
    QVERIFY(text.contains(QStringLiteral("DESIGNATION PRIX QTE MONTANT")));
    QVERIFY(text.contains(QStringLiteral("Montant Total 0")));
    QVERIFY(text.contains(QStringLiteral("Montant Net -300")));
    QVERIFY(text.contains(QStringLiteral("Facture Page 1 / 1")));
    // The telephone label still prints as its own line even with no number.
    QVERIFY(PdfText::lines(text).contains(QStringLiteral("Téléphone :")));
}

// The expected names show that slashes, spaces, dots and accented letters each become one
// underscore, while letters, digits, hyphens and underscores stay. For example, Été_1 gives _t__1
// and ../x gives ___x.
void TestPdfFactureVente::fileName_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::newRow("slash") << "FV/2024-07"
                           << "Facture_FV_2024-07.pdf";
    QTest::newRow("space") << "FA/2024 001"
                           << "Facture_FA_2024_001.pdf";
    QTest::newRow("empty") << ""
                           << "Facture_.pdf";
    QTest::newRow("accent") << "Été_1"
                            << "Facture__t__1.pdf";
    QTest::newRow("path parts") << "../x"
                                << "Facture____x.pdf";
}

void TestPdfFactureVente::fileName()
{
    QFETCH(QString, id);
    QFETCH(QString, name);
    QCOMPARE(InvoicePdfLayout::fileName(id), name);
}

void TestPdfFactureVente::kitNumbers_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("formatted");
    QTest::addColumn<double>("number");
    // formatNumber puts this single character between groups of thousands, not an ordinary space.
    const QString g(QChar(0x202F));
    // 1234567.5 rounds half up to 1234568 and is grouped in threes from the right.
    QTest::newRow("grouped, half up") << QJsonValue(1234567.5) << "1" + g + "234" + g + "568" << 1234567.5;
    QTest::newRow("small") << QJsonValue(999) << "999" << 999.0;
    QTest::newRow("negative") << QJsonValue(-2500) << "-2" + g + "500" << -2500.0;
    QTest::newRow("0.4") << QJsonValue(0.4) << "0" << 0.4;
    QTest::newRow("0.5 away from zero") << QJsonValue(0.5) << "1" << 0.5;
    QTest::newRow("-0.5 away from zero") << QJsonValue(-0.5) << "-1" << -0.5;
    // formatNumber stops at the space, toDouble removes it.
    QTest::newRow("text with a space") << QJsonValue(QStringLiteral("1 500")) << "0" << 1500.0;
    // The decimal comma is read as a point, so 12,5 is 12.5, which formats rounded to 13.
    QTest::newRow("decimal comma") << QJsonValue(QStringLiteral("12,5")) << "13" << 12.5;
    // Missing, null and non-numeric values all give 0 from both functions rather than an error.
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << "0" << 0.0;
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << "0" << 0.0;
    QTest::newRow("not a number") << QJsonValue(QStringLiteral("abc")) << "0" << 0.0;
}

void TestPdfFactureVente::kitNumbers()
{
    QFETCH(QJsonValue, value);
    QFETCH(QString, formatted);
    QFETCH(double, number);
    QCOMPARE(DocumentPdfKit::formatNumber(value), formatted);
    QCOMPARE(DocumentPdfKit::toDouble(value), number);
}

void TestPdfFactureVente::kitDates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // Only the date part of an ISO text is reordered to day/month/year. The time, fraction and
    // offset are dropped without any zone conversion, so both 23:30Z and +05:00 keep 05/03.
    QTest::newRow("date") << "2024-03-05"
                          << "05/03/2024";
    QTest::newRow("utc late evening keeps its date") << "2024-03-05T23:30:00Z"
                                                     << "05/03/2024";
    QTest::newRow("offset keeps its date") << "2024-03-05 01:00:00+05:00"
                                           << "05/03/2024";
    QTest::newRow("fraction") << "2024-12-31T08:00:00.000000Z"
                              << "31/12/2024";
    QTest::newRow("already shown") << "05/03/2024"
                                   << "05/03/2024";
    // Text that is not a valid date, including a day that does not exist, is returned unchanged,
    // and an empty text stays empty.
    QTest::newRow("impossible day") << "2024-02-31"
                                    << "2024-02-31";
    QTest::newRow("empty") << ""
                           << "";
}

void TestPdfFactureVente::kitDates()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(DocumentPdfKit::formatDate(text), shown);
}

MIRVOLA_TEST_MAIN(TestPdfFactureVente)
#include "tst_pdf_facture_vente.moc"
