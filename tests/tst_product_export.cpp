// Spreadsheet exports of the product lists: the workbook read back with openpyxl,
// the button's flow and toasts, and an export that outlives its page.
#include "core/widgets/save_document.h"
#include "documents/background.h"
#include "documents/product_sheet.h"
#include "screens/admin/produits/product_export.h"
#include "support/fixture.h"
#include "support/test_main.h"
#include "support/xlsx_read.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>
#include <memory>

namespace {

// Builds one product record as the export feed sends it. Only shelf, quantity and the two prices
// vary, so cellsReadBack can pass numbers, numeric texts, null or objects for them; id, date and
// rayon_id stay fixed.
QJsonObject exportProduct(int i, const QJsonValue &rayon, const QJsonValue &qte, const QJsonValue &pub,
                          const QJsonValue &cession)
{
    return QJsonObject{{"id", i},
                       {"designation", QStringLiteral("PRODUIT %1").arg(i)},
                       {"quantite", qte},
                       {"prix_public", pub},
                       {"prix_cession", cession},
                       {"date_peremption", "2027-06-30"},
                       {"rayon_id", 1},
                       {"rayon", rayon}};
}

// Builds the [type name, value] pair that XlsxRead::book reports for each cell, such as "int",
// "str", "float" or "NoneType" followed by the value.
QJsonArray cell(const char *type, const QJsonValue &value)
{
    return QJsonArray{QString::fromLatin1(type), value};
}

} // namespace

// One TestEnv is created on first use and reset before every later test, so every test starts from
// the same seeded data, signed in.
class TestProductExport : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;

private slots:
    // Besides resetting the environment, this closes leftover toasts and resets the save-dialog
    // seam. Queued file names, queued cancels and recorded dialog requests start empty, which the
    // checks on SaveFileDialog::requests() rely on.
    void init()
    {
        if (!env)
            env = std::make_unique<TestEnv>();
        else
            env->reset();
        env->signIn();
        TestEnv::closeToasts();
        SaveFileDialog::resetSeam();
    }
    // Releases the sheet workers even when a test that held them failed part way, so the next
    // test's sheet is not left waiting.
    void cleanup() { Documents::holdWorkers(false); }

    // The cells as the sheet's rules give them (counts truncated, as decision 4 reads them).
    void cellsReadBack()
    {
        // The sheet's shelf column reads the name from this object's "rayons" key, as row 1 below
        // shows "ANTIBIOTIQUES".
        const QJsonObject shelf{{"id", 1}, {"rayons", "ANTIBIOTIQUES"}};
        // Product 1 has plain numbers, product 2 has prices formatted with a space and a comma,
        // and product 3 has numeric texts with padding. The last three elements are no product
        // records.
        const QJsonArray rows{
            exportProduct(1, shelf, 12, 1500, 1000.5),
            exportProduct(2, QJsonValue::Null, 12.0, "1 500", "12,5"),
            exportProduct(3, QJsonObject{}, "12.5", "1500", "  7.25 "),
            // No product record: a record without its id, elements that are no objects.
            QJsonObject{{"designation", QJsonValue::Null}},
            QJsonArray{},
            QStringLiteral("PRODUIT"),
        };
        // The bytes from ProductSheet::build are written straight to a file, with no button, feed
        // or dialog, so only the sheet's cell rules are checked here.
        const QString path = TestEnv::documentPath(QStringLiteral("cellules_produits.xlsx"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(ProductSheet::build(ProductSheet::Kind::Products, rows));
        f.close();
        const QJsonObject book = XlsxRead::book(path);
        // A Products sheet holds a single worksheet named "Produits".
        QCOMPARE(book.value("sheets").toArray(), QJsonArray{"Produits"});
        const QJsonArray r = book.value("rows").toArray();
        // Product 2's prices ("1 500", "12,5") read as no number: it is not exported.
        QCOMPARE(r.size(), 3);
        // The header row must be exactly ProductSheet::headers(), with every cell a text.
        QJsonArray header;
        for (const QString &h : ProductSheet::headers(ProductSheet::Kind::Products))
            header.append(cell("str", h));
        QCOMPARE(r.at(0).toArray(), header);
        // Product 1 keeps its numeric types: 12 and 1500 are ints, 1000.5 stays a float and the
        // date stays a text.
        QCOMPARE(r.at(1).toArray(),
                 (QJsonArray{cell("int", 1), cell("str", "ANTIBIOTIQUES"), cell("str", "PRODUIT 1"), cell("int", 12),
                             cell("int", 1500), cell("float", 1000.5), cell("str", "2027-06-30")}));
        // Texts that read as numbers: "12.5" counts 12, "  7.25 " is 7.25.
        QCOMPARE(r.at(2).toArray().at(2), cell("str", "PRODUIT 3"));
        // Row 2 is product 3 because product 2 was dropped. Its quantity "12.5" reads as 12.5 and
        // is truncated to the int 12.
        QCOMPARE(r.at(2).toArray().at(3), cell("int", 12));
        // The price text "1500" becomes the int 1500 rather than a text cell.
        QCOMPARE(r.at(2).toArray().at(4), cell("int", 1500));
        QCOMPARE(r.at(2).toArray().at(5), cell("float", 7.25));

        // Best-seller records carry no id and are keyed by designation. The first record sends its
        // amount as the text "56000".
        const QJsonArray sellers{
            QJsonObject{{"rayons", "ANTALGIQUES"},
                        {"designation", "IBUPROFÈNE 400MG"},
                        {"quantite", 7},
                        {"montant_total", "56000"}},
            QJsonObject{{"quantite", 3}, {"montant_total", 300}}, // no designation: no best seller
            QJsonObject{{"designation", "SANS RAYON"}, {"quantite", 5}, {"montant_total", 8000.5}},
            QJsonObject{{"designation", "NÉGATIF"}, {"quantite", -1}, {"montant_total", 1}}}; // no best seller
        // The best-seller sheet is built and written the same direct way as the product sheet
        // above.
        const QString sellersPath = TestEnv::documentPath(QStringLiteral("cellules_vendus.xlsx"));
        QFile g(sellersPath);
        QVERIFY(g.open(QIODevice::WriteOnly));
        g.write(ProductSheet::build(ProductSheet::Kind::BestSellers, sellers));
        g.close();
        const QJsonArray s = XlsxRead::book(sellersPath).value("rows").toArray();
        // The best-seller header has five columns, the last being "MONTANT".
        QCOMPARE(s.at(0).toArray().size(), 5);
        QCOMPARE(s.at(0).toArray().at(4), cell("str", "MONTANT"));
        // The first column counts rows from 1, and the amount text "56000" becomes the int 56000.
        QCOMPARE(s.at(1).toArray(), (QJsonArray{cell("int", 1), cell("str", "ANTALGIQUES"),
                                                cell("str", "IBUPROFÈNE 400MG"), cell("int", 7), cell("int", 56000)}));
        // There are three rows: the header, IBUPROFÈNE and SANS RAYON. The record with no
        // designation and the one with quantity -1 are not written.
        QCOMPARE(s.size(), 3);
        // A missing "rayons" key leaves an empty cell, which reads back as None, not as an empty
        // text.
        QCOMPARE(s.at(2).toArray().at(1), cell("NoneType", QJsonValue::Null));
        QCOMPARE(s.at(2).toArray().at(3), cell("int", 5));
        QCOMPARE(s.at(2).toArray().at(4), cell("float", 8000.5));
    }

    // The name is the prefix followed by yyyyMMdd_HHmm and ".xlsx". Seconds are dropped, not
    // rounded: 09:30:59 gives "0930".
    void suggestedName()
    {
        QCOMPARE(
            ProductSheet::suggestedName("liste_produits_rupture_", QDateTime(QDate(2025, 3, 14), QTime(9, 30, 59))),
            QStringLiteral("liste_produits_rupture_20250314_0930.xlsx"));
    }

    // The catalogue's 2,000 products exported through the button, read back whole.
    void exportsWholeCatalogue()
    {
        // Builds 2,000 products. Every seventh one sends its quantity as the double 12.0, and
        // rayon_id cycles through 1 to 7 by i % 7 + 1.
        QJsonArray many;
        for (int i = 1; i <= 2000; ++i) {
            QJsonObject p{{"id", i},
                          {"designation", QStringLiteral("PRODUIT N°%1").arg(i, 4, 10, QLatin1Char('0'))},
                          {"prix_public", 1000 + i},
                          {"prix_cession", 700.5 + i},
                          {"quantite", i % 7 == 0 ? QJsonValue(12.0) : QJsonValue(i)},
                          {"date_peremption", "2028-01-19"},
                          {"rayon_id", i % 7 + 1},
                          {"qrcode", QString()}};
            many.append(p);
        }
        // Replaces the server's produits table, so the export feed returns exactly these 2,000
        // records.
        env->server().setTable("produits", many);
        // The button is a child of this stack page, so it is deleted with the page when the test
        // returns.
        QWidget page;
        auto *button = new ProductExporter(ProductExports::catalogue(), &page);
        page.show();
        QCOMPARE(button->text(), QStringLiteral("Exporter Excel"));
        const QString path = TestEnv::documentPath(QStringLiteral("liste_produits_2000.xlsx"));
        // Any file left from an earlier run is removed, and the seam is told which path the save
        // dialog returns, so no dialog is shown.
        QFile::remove(path);
        SaveFileDialog::setNextFileName(path);
        QTest::mouseClick(button, Qt::LeftButton);
        // The busy text and the disabled state are already set when the click returns, before any
        // reply has come.
        QCOMPARE(button->text(), QStringLiteral("Exportation..."));
        QVERIFY(!button->isEnabled());
        // The long timeout covers fetching and writing 2,000 rows. The success toast carries the
        // count of exported products.
        QTRY_VERIFY_WITH_TIMEOUT(TestEnv::hasToast(QStringLiteral("2000 produits exportés avec succès"), true), 60000);
        QCOMPARE(button->text(), QStringLiteral("Exporter Excel"));
        QVERIFY(button->isEnabled());
        // A single GET fetches the whole catalogue; it is not paged.
        QCOMPARE(env->server().countTo("GET", "produits-excel"), 1);
        // The last recorded dialog request gives the title, the extension and a suggested name
        // made of the prefix, date and time.
        const SaveFileDialog::Request asked = SaveFileDialog::requests().last();
        QCOMPARE(asked.title, QStringLiteral("Enregistrer la liste des produits"));
        QCOMPARE(asked.extension, QStringLiteral("xlsx"));
        QVERIFY2(QRegularExpression("^liste_produits_\\d{8}_\\d{4}\\.xlsx$").match(asked.suggestedName).hasMatch(),
                 qPrintable(asked.suggestedName));

        const QJsonObject book = XlsxRead::book(path);
        QCOMPARE(book.value("sheets").toArray(), QJsonArray{"Produits"});
        const QJsonArray rows = book.value("rows").toArray();
        // 2,001 rows are the header plus the 2,000 products.
        QCOMPARE(rows.size(), 2001);
        QCOMPARE(rows.at(0).toArray().at(2), cell("str", "DÉSIGNATIONS"));
        QCOMPARE(rows.at(0).toArray().at(6), cell("str", "DATE PÉREMPTION"));
        const QJsonArray first = rows.at(1).toArray(); // the server lists by name
        QCOMPARE(first.at(0), cell("int", 1));
        QCOMPARE(first.at(1), cell("str", "ANTALGIQUES")); // product 1 is on shelf 2
        QCOMPARE(first.at(2), cell("str", "PRODUIT N°0001"));
        // Product 1 has quantity 1, public price 1000 + 1 = 1001 as an int, and cession price
        // 700.5 + 1 = 701.5 as a float.
        QCOMPARE(first.at(3), cell("int", 1));
        QCOMPARE(first.at(4), cell("int", 1001));
        QCOMPARE(first.at(5), cell("float", 701.5));
        QCOMPARE(first.at(6), cell("str", "2028-01-19"));
        QCOMPARE(rows.at(7).toArray().at(3), cell("int", 12)); // product 7 sent 12.0
        // The last row is product 2000, so no record was lost.
        QCOMPARE(rows.at(2000).toArray().at(0), cell("int", 2000));
        QCOMPARE(rows.at(2000).toArray().at(2), cell("str", "PRODUIT N°2000"));
    }

    // The columns are: reply status, reply body, whether the save dialog is cancelled, the
    // expected toast (empty for none), and whether that toast is of the success kind.
    void outcomes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("toast"); // empty: none
        QTest::addColumn<bool>("success");
        QTest::newRow("empty feed") << 200 << QByteArray("[]") << false << "Aucun produit à exporter" << false;
        QTest::newRow("server 500") << 500 << QByteArray("{}") << false
                                    << "Erreur lors de l'export Excel : Erreur serveur 500" << false;
        QTest::newRow("not an array") << 200 << QByteArray("{}") << false
                                      << "Erreur lors de l'export Excel : Format de réponse inattendu" << false;
        // None of these elements is a product record: an empty object, an array, a text, null and
        // a record without an id. The result is the same toast as for an empty feed.
        QTest::newRow("no product record") << 200 << QByteArray(R"([{}, [], "A", null, {"designation":"A"}])") << false
                                           << "Aucun produit à exporter" << false;
        // A valid one-product feed with a cancelled dialog ends with no toast at all.
        QTest::newRow("cancelled") << 200 << QByteArray(R"([{"id":1,"designation":"A"}])") << true << QString()
                                   << false;
    }
    void outcomes()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, cancel);
        QFETCH(QString, toast);
        QFETCH(bool, success);
        // Replaces the out-of-stock feed's reply with this row's status and body.
        env->server().setOverride("GET", "produits-rupture-excel", DevOverride{status, body});
        QWidget page;
        auto *button = new ProductExporter(ProductExports::rupture(), &page);
        const QString path = TestEnv::documentPath(QStringLiteral("jamais.xlsx"));
        QFile::remove(path);
        // Either the next dialog is cancelled, or it returns the path.
        if (cancel)
            SaveFileDialog::setNextCancel();
        else
            SaveFileDialog::setNextFileName(path);
        // click() is used because the page is never shown.
        button->click();
        // The button is enabled again once the export has ended, whichever way it ended.
        QTRY_VERIFY(button->isEnabled());
        QCOMPARE(button->text(), QStringLiteral("Exporter Excel"));
        // On failure, the message lists every toast text joined by " | ".
        if (toast.isEmpty())
            QVERIFY(TestEnv::toastTexts().isEmpty());
        else
            QVERIFY2(TestEnv::hasToast(toast, success), qPrintable(TestEnv::toastTexts().join(" | ")));
        // No outcome in this table writes the file.
        QVERIFY(!QFile::exists(path));
        // Only a cancelled dialog was ever asked for. An empty, failing or unreadable feed ends
        // the export before the dialog opens.
        QCOMPARE(SaveFileDialog::requests().size(), cancel ? 1 : 0); // a failed feed opens no dialog
    }

    // A list longer than a sheet holds (1,048,576 products and the header row): the
    // export says why in French, opens no dialog, writes nothing and claims no success.
    void listPastTheSheetsLastRow()
    {
        // 1,048,576 records plus the header make one row more than the 1,048,576 lines that the
        // toast names.
        QByteArray body;
        body.reserve(14 << 20);
        body += '[';
        // Best sellers, the shortest readable records (a designation), so that the
        // reply stays within what the request layer reads.
        for (int i = 1; i <= 1048576; ++i)
            body += i == 1 ? "{\"designation\":\"P\"}" : ",{\"designation\":\"P\"}";
        body += ']';
        env->server().setOverride("GET", "produits-vendus-excel", DevOverride{200, body});
        QWidget page;
        auto *button = new ProductExporter(ProductExports::vendus(), &page);
        const QString path = TestEnv::documentPath(QStringLiteral("trop_long.xlsx"));
        QFile::remove(path);
        SaveFileDialog::setNextFileName(path);
        button->click();
        // The long timeout covers reading and checking about a million records.
        QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), 300000);
        // Exactly one toast appears: the error prefix followed by the too-long reason, naming the
        // row limit.
        QCOMPARE(TestEnv::toastTexts(),
                 QStringList{QStringLiteral("Erreur lors de l'export Excel : Feuille trop longue : Excel "
                                            "n'ouvre pas plus de 1 048 576 lignes")});
        QVERIFY(TestEnv::hasToast(TestEnv::toastTexts().constFirst(), false));
        // No dialog was requested, so the length check runs before the save dialog.
        QVERIFY(SaveFileDialog::requests().isEmpty());
        QVERIFY(!QFile::exists(path));
    }

    // The best sellers' feed: what is no best seller is neither written nor counted.
    void bestSellersSkipJunk()
    {
        // One real best seller is followed by an empty object, an array, null and a record without
        // a designation.
        env->server().setOverride(
            "GET", "produits-vendus-excel",
            DevOverride{200, QByteArray(R"([{"designation":"DOLIPRANE","quantite":2,"montant_total":10},)"
                                        R"({}, [], null, {"quantite":3,"montant_total":5}])")});
        QWidget page;
        auto *button = new ProductExporter(ProductExports::vendus(), &page);
        const QString path = TestEnv::documentPath(QStringLiteral("vendus_tries.xlsx"));
        QFile::remove(path);
        SaveFileDialog::setNextFileName(path);
        button->click();
        // The count in the toast is 1, so the skipped elements are not counted either.
        QTRY_VERIFY_WITH_TIMEOUT(TestEnv::hasToast(QStringLiteral("1 produits exportés avec succès"), true), 20000);
        const QJsonArray rows = XlsxRead::book(path).value("rows").toArray();
        // The file holds the header and the DOLIPRANE row only.
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(1).toArray().at(2), cell("str", "DOLIPRANE"));
    }

    // A name typed without an extension is saved as typed.
    void savedWithoutExtension()
    {
        QWidget page;
        // No override is set, so the expired-products feed answers from the seeded data.
        auto *button = new ProductExporter(ProductExports::perimes(), &page);
        const QString path = TestEnv::documentPath(QStringLiteral("stock"));
        QFile::remove(path);
        SaveFileDialog::setNextFileName(path);
        button->click();
        QTRY_VERIFY(TestEnv::hasToast(QStringLiteral("3 produits exportés avec succès"), true));
        // The file is at the exact path typed; no ".xlsx" is appended.
        QVERIFY(QFile::exists(path));
        QVERIFY(!QFile::exists(path + QStringLiteral(".xlsx")));
        QCOMPARE(XlsxRead::book(path).value("rows").toArray().size(), 4); // the seed's three expired products
    }

    // The sheet is made off the window's thread: the button shows its busy state until
    // the sheet is saved, and no dialog opens before the sheet is made.
    void busyWhileTheSheetIsMade()
    {
        QWidget page;
        auto *button = new ProductExporter(ProductExports::perimes(), &page);
        page.show();
        const QString path = TestEnv::documentPath(QStringLiteral("liste_produits_perimes.xlsx"));
        QFile::remove(path);
        SaveFileDialog::setNextFileName(path);
        // Holding the workers stops sheet jobs from running, so the export can be watched between
        // the feed and the sheet.
        Documents::holdWorkers(true);
        button->click();
        QTRY_COMPARE(Documents::waiting(), 1); // the feed has come; the sheet waits
        QCOMPARE(button->text(), QStringLiteral("Exportation..."));
        QVERIFY(!button->isEnabled());
        // No dialog is requested while the sheet waits, so the dialog comes after the sheet is
        // made.
        QVERIFY(SaveFileDialog::requests().isEmpty());
        // Once released, the held job builds the sheet, then the dialog seam answers and the file
        // is saved.
        Documents::holdWorkers(false);
        QTRY_VERIFY(TestEnv::hasToast(QStringLiteral("3 produits exportés avec succès"), true));
        QCOMPARE(button->text(), QStringLiteral("Exporter Excel"));
        QVERIFY(button->isEnabled());
        QCOMPARE(XlsxRead::book(path).value("rows").toArray().size(), 4);
    }

    // A page closed while its export runs (the feed on its way, or the sheet being
    // made) gets no save dialog, no file and no toast.
    void stopsWhenPageClosed_data()
    {
        // The row picks the stage at which the page is deleted: while the feed is still coming, or
        // while the sheet is held.
        QTest::addColumn<bool>("duringSheet");
        QTest::newRow("feed on its way") << false;
        QTest::newRow("sheet being made") << true;
    }
    void stopsWhenPageClosed()
    {
        QFETCH(bool, duringSheet);
        env->server().setOverride("GET", "produits-peremption-excel",
                                  DevOverride{200, R"([{"id":7,"designation":"ZINC","quantite":3,"prix_public":6500}])",
                                              "application/json", duringSheet ? 0 : 300});
        // The page is on the heap so it can be deleted in mid-export; the button dies with it as
        // its child.
        auto *page = new QWidget;
        auto *button = new ProductExporter(ProductExports::peremption(), page);
        page->show();
        const QString path = TestEnv::documentPath(QStringLiteral("apres_fermeture.xlsx"));
        QFile::remove(path);
        SaveFileDialog::setNextFileName(path);
        // Documents::finished() keeps counting across tests, so the value before the click is kept
        // to wait for exactly one more job.
        const int before = Documents::finished();
        // Workers are held only for the "sheet being made" row.
        Documents::holdWorkers(duringSheet);
        button->click();
        // Waits until the chosen stage is reached: the sheet job waiting, or the request received
        // by the server.
        if (duringSheet)
            QTRY_COMPARE(Documents::waiting(), 1);
        else
            QTRY_COMPARE(env->server().countTo("GET", "produits-peremption-excel"), 1);
        // The page and its button are deleted while the export is still in flight.
        delete page;
        Documents::holdWorkers(false);
        // In both rows a sheet job still finishes after the page is gone. The checks below show
        // that its result reaches no dialog, file or toast.
        QTRY_COMPARE_WITH_TIMEOUT(Documents::finished(), before + 1, 10000);
        QCoreApplication::processEvents(); // the job's step after the sheet
        QVERIFY(SaveFileDialog::requests().isEmpty());
        QVERIFY(!QFile::exists(path));
        QVERIFY(TestEnv::toastTexts().isEmpty());
    }
};

MIRVOLA_TEST_MAIN(TestProductExport)
#include "tst_product_export.moc"
