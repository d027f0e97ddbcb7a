/*
 * Checks the sales-journal PDF three ways: generate asks the save-dialog seam for a path and
 * writes the file there, build returns the PDF bytes for the test to write itself, and fileName
 * derives the suggested name from the period. Each test resets the seam first, so file names or
 * cancels queued by one test, and the requests it recorded, never reach the next. Pages are read
 * back as text with PdfText and matched against the header band, table rows, totals block and
 * footer, so most expectations are exact printed strings.
 */
#include "core/widgets/save_document.h"
#include "pdf/journal_vente_pdf.h"
#include "screens/admin/shared/documents_save.h"
#include "support/test_main.h"

#include "support/fixture.h"
#include "support/pdf_text.h"

#include <QFile>
#include <QJsonObject>
#include <QtTest>

namespace {
// Builds one journal line with the three keys the PDF reads; price and quantity are QJsonValue so
// a test can pass either a number or a string.
QJsonObject journalLine(const QString &designation, const QJsonValue &prix, const QJsonValue &quantite)
{
    return {{QStringLiteral("designation"), designation},
            {QStringLiteral("prix_public"), prix},
            {QStringLiteral("quantite"), quantite}};
}
} // namespace

class TestPdfJournalVente : public QObject
{
    Q_OBJECT

private slots:
    void init() { SaveFileDialog::resetSeam(); }
    void twoPageJournalSaved();
    void bandLeavesOutEmptyLines();
    void fileName_data();
    void fileName();
    void cancelledDialogWritesNothing();
    void rowTallerThanAPageIsCutThere();
};

// Twenty-five lines plus the header band and totals block must fill exactly two pages, so per-page
// content and the head row printed once can both be checked.
void TestPdfJournalVente::twoPageJournalSaved()
{
    QJsonArray lines;
    lines.append(journalLine(QStringLiteral("Amoxicilline 1 g"), 1500, 2));
    lines.append(journalLine(QStringLiteral("Retour Doliprane"), 1500, -2));
    for (int i = 3; i <= 25; ++i)
        lines.append(journalLine(QStringLiteral("LIGNE %1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("250"), 1));

    // Not journal-ventes.pdf: the journal page's test writes that one beside us.
    const QString target = TestEnv::documentPath(QStringLiteral("journal-ventes-2-pages.pdf"));
    QFile::remove(target);
    SaveFileDialog::setNextFileName(target);
    // The three trailing numbers print as Montant Net, Remise and Montant Total: 9000, 500 and
    // 9500 show as 9 000, 500 and 9 500, although the lines add up to 3 000 - 3 000 + 23 x 250 = 5
    // 750, so the totals print as passed.
    QVERIFY(JournalVentePdf::generate({QStringLiteral("Quartier Almamya"), QStringLiteral("2024-05-01"),
                                       QStringLiteral("2024-05-31"), QStringLiteral("Pharmacie du Port"),
                                       QStringLiteral("+224 600 00 00 00"), lines, 9000, 500, 9500}));
    QCOMPARE(SaveFileDialog::requests().value(0).title, QStringLiteral("Enregistrer le journal des ventes"));
    // ISO dates lose their dashes in the suggested name: 2024-05-01 to 2024-05-31 gives
    // Journal_Ventes_20240501_20240531.pdf.
    QCOMPARE(SaveFileDialog::requests().value(0).suggestedName, QStringLiteral("Journal_Ventes_20240501_20240531.pdf"));

    const QStringList pages = PdfText::pages(target);
    QCOMPARE(pages.size(), 2);
    for (int i = 0; i < pages.size(); ++i) {
        const QString &p = pages[i];
        QVERIFY2(p.contains(QStringLiteral("PHARMACIE DU PORT")), qPrintable(p));
        QVERIFY(p.contains(QStringLiteral("Quartier Almamya")));
        QVERIFY(p.contains(QStringLiteral("+224 600 00 00 00")));
        QVERIFY(p.contains(QStringLiteral("JOURNAL DES VENTES")));
        QVERIFY(p.contains(QStringLiteral("Periode : 01/05/2024 au 31/05/2024")));
        QVERIFY(p.contains(QStringLiteral("Journal des ventes Page %1 / 2").arg(i + 1)));
    }
    const QString &first = pages[0];
    const QString &last = pages[1];
    QVERIFY(first.contains(QStringLiteral("Devise")));
    QVERIFY(first.contains(QStringLiteral("GNF")));
    QVERIFY(first.contains(QStringLiteral("N° DESIGNATION PRIX PUBLIC QTE MONTANT TOTAL")));
    QVERIFY(!last.contains(QStringLiteral("PRIX PUBLIC"))); // head row printed once
    // Thousands are grouped with a space: 1500 x 2 prints as 1 500 and 3 000.
    QVERIFY(first.contains(QStringLiteral("1 Amoxicilline 1 g 1 500 2 3 000")));
    // A negative quantity, as for a return, gives a negative amount: 1500 x -2 = -3 000.
    QVERIFY(first.contains(QStringLiteral("2 Retour Doliprane 1 500 -2 -3 000")));
    QVERIFY(last.contains(QStringLiteral("25 LIGNE 025 250 1 250")));
    QVERIFY(last.contains(QStringLiteral("Montant Total 9 500 GNF")));
    QVERIFY(last.contains(QStringLiteral("Remise 500 GNF")));
    QVERIFY(last.contains(QStringLiteral("Montant Net 9 000 GNF")));
    QVERIFY(last.contains(QStringLiteral("Recapitulatif du journal")));
    QVERIFY(last.contains(QStringLiteral("Document genere automatiquement par Mirvola.")));
    QVERIFY(!first.contains(QStringLiteral("Recapitulatif")));
}

void TestPdfJournalVente::bandLeavesOutEmptyLines()
{
    // With no name, no address and a telephone of spaces, the band keeps only the fallback name
    // PHARMACIE followed directly by the title.
    const QByteArray bytes =
        JournalVentePdf::build({QString(), QStringLiteral("2024-03-05"), QStringLiteral("2024-03-05"), QString(),
                                QStringLiteral("   "), QJsonArray{journalLine(QStringLiteral("X"), 10, 1)}, 10, 0, 10});
    const QString path = TestEnv::documentPath(QStringLiteral("journal-ventes-un-jour.pdf"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    const QStringList lines = PdfText::lines(PdfText::all(path));
    QCOMPARE(lines.value(0), QStringLiteral("PHARMACIE"));
    QCOMPARE(lines.value(1), QStringLiteral("JOURNAL DES VENTES")); // no address line, telephone of spaces is blank
    QVERIFY(lines.contains(QStringLiteral("Periode : 05/03/2024 au 05/03/2024")));
    QCOMPARE(PdfText::pageCount(path), 1);
}

void TestPdfJournalVente::fileName_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("name");
    // Dashes are stripped from both dates whatever their format while slashes stay, as the next
    // row shows: 01/05/2024 is kept whole and 31-05-2024 becomes 31052024.
    QTest::newRow("iso") << "2024-05-01"
                         << "2024-05-31"
                         << "Journal_Ventes_20240501_20240531.pdf";
    QTest::newRow("not iso") << "01/05/2024"
                             << "31-05-2024"
                             << "Journal_Ventes_01/05/2024_31052024.pdf";
}

void TestPdfJournalVente::fileName()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, name);
    QCOMPARE(JournalVentePdf::fileName(start, end), name);
}

void TestPdfJournalVente::cancelledDialogWritesNothing()
{
    // With a cancel queued, generate returns false, and the single recorded request shows the
    // dialog was asked exactly once.
    SaveFileDialog::setNextCancel();
    QVERIFY(
        !JournalVentePdf::generate({QString(), QStringLiteral("2024-05-01"), QStringLiteral("2024-05-02"), QString(),
                                    QString(), QJsonArray{journalLine(QStringLiteral("X"), 1, 1)}, 1, 0, 1}));
    QCOMPARE(SaveFileDialog::requests().size(), 1);
}

void TestPdfJournalVente::rowTallerThanAPageIsCutThere()
{
    // A designation of some 400 wrapped lines between two ordinary lines.
    QStringList words{QStringLiteral("DEBUT")};
    // DEBUT, 2000 padded words and FIN make 2002 words, far more wrapped lines than one page
    // holds.
    for (int i = 0; i < 2000; ++i)
        words << QStringLiteral("mot%1").arg(i, 4, 10, QLatin1Char('0'));
    words << QStringLiteral("FIN");
    const QJsonArray lines{journalLine(QStringLiteral("Amoxicilline 1 g"), 1500, 2),
                           journalLine(words.join(QLatin1Char(' ')), 100, 1),
                           journalLine(QStringLiteral("Paracetamol 500"), 200, 3)};
    const QByteArray bytes = JournalVentePdf::build({QStringLiteral("Quartier Almamya"), QStringLiteral("2024-05-01"),
                                                     QStringLiteral("2024-05-31"), QStringLiteral("Pharmacie du Port"),
                                                     QString(), lines, 3700, 0, 3700});
    const QString path = TestEnv::saveDocument(bytes, QStringLiteral("journal-ventes-ligne-geante.pdf"));
    const QStringList pages = PdfText::pages(path);
    // Page one ends after the first line, page two holds as much of the giant line as fits, and
    // page three gets the last line and the totals.
    QCOMPARE(pages.size(), 3);
    for (int i = 0; i < pages.size(); ++i) {
        // The footer is every page's last line: nothing runs over it or past the page.
        QStringList shown = PdfText::lines(pages[i]);
        // Empty lines are dropped so the last entry is the last printed line, not trailing blank
        // text.
        shown.removeAll(QString());
        QCOMPARE(shown.value(shown.size() - 1).trimmed(), QStringLiteral("Journal des ventes Page %1 / 3").arg(i + 1));
    }
    // The giant line leaves the first page to the ordinary one before it and is cut
    // at the end of the second, elided there; the next line starts the third.
    QVERIFY(pages[0].contains(QStringLiteral("1 Amoxicilline 1 g 1 500 2 3 000")));
    QVERIFY(!pages[0].contains(QStringLiteral("DEBUT")));
    QVERIFY(pages[1].contains(QStringLiteral("DEBUT")));
    // U+2026, the horizontal ellipsis, marks where the giant designation was cut.
    QVERIFY(pages[1].contains(QChar(0x2026)));
    // The cut drops the rest of the designation for good: its final word prints on no page.
    QVERIFY(!PdfText::all(path).contains(QStringLiteral("FIN")));
    QVERIFY(!pages[1].contains(QStringLiteral("Paracetamol")));
    // 200 x 3 = 600; the totals block follows this last line on the same page.
    QVERIFY(pages[2].contains(QStringLiteral("3 Paracetamol 500 200 3 600")));
    QVERIFY(pages[2].contains(QStringLiteral("Montant Net 3 700 GNF")));
}

MIRVOLA_TEST_MAIN(TestPdfJournalVente)
#include "tst_pdf_journal_vente.moc"
