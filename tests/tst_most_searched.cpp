// The most searched products page against the stand-in server, and its product-list PDF.
#include "core/infoetablissement.h"
#include "core/widgets/kit/buttons.h"
#include "core/widgets/kit/record_table.h"
#include "core/widgets/kit/states.h"
#include "documents/background.h"
#include "documents/liste_produits.h"
#include "screens/admin/produits/most_searched.h"
#include "support/fixture.h"
#include "support/pdf_text.h"
#include "support/test_main.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

class TestMostSearched : public QObject
{
    Q_OBJECT

private:
    // Rebuilt in each init() and dropped in cleanup(), so every test starts with a fresh server,
    // fresh recorded requests and a newly signed-in token.
    std::unique_ptr<TestEnv> env;
    // Owns the top-level widget the page is shown in, and with it the page, so resetting it in
    // cleanup() destroys the page.
    std::unique_ptr<QWidget> window;
    // A QPointer, so it reads null once window is reset instead of dangling.
    QPointer<MostSearchedMedicamentsScreen> page;
    // Lives for the whole test case; initTestCase() points the list documents here, so every
    // printed PDF lands in this folder and is removed with it.
    QTemporaryDir documents;

    // Finds a named descendant of the page and ends the whole run with qFatal when it is missing,
    // so a renamed widget fails at once instead of being dereferenced as null later.
    template <class T> T *child(const QString &name) const
    {
        T *w = page->findChild<T *>(name);
        if (!w)
            qFatal("no widget %s", qPrintable(name));
        return w;
    }
    Kit::RecordTable *table() const { return child<Kit::RecordTable>("produitsTable"); }
    QString cell(int row, int column) const { return table()->cellText(row, column); }
    // init() removes this file before each test, so each QFile::exists check sees only the print
    // made by that test.
    QString pdfPath() const { return documents.filePath(QStringLiteral("liste_produits.pdf")); }

    // With wait false, show() returns before the first load ends, which lets the failure tests
    // watch isLoading() turn false themselves.
    void openPage(bool wait = true)
    {
        page =
            TestEnv::show<MostSearchedMedicamentsScreen>(QSize(1280, 800), window, TestEnv::Show{.waitLoaded = wait});
    }

    // Puts produits under "produits" and adds "total_recherches" only when total is not Undefined,
    // so row(x, QJsonValue::Undefined) builds a record with no count at all, as the "no count"
    // case needs.
    static QJsonObject row(const QJsonValue &produits, const QJsonValue &total)
    {
        QJsonObject r{{"produits", produits}};
        if (!total.isUndefined())
            r.insert("total_recherches", total);
        return r;
    }

private slots:
    void initTestCase() { ListeProduits::setDocumentsFolder(documents.path()); }
    // Clears the documents folder setting before documents is deleted along with the test object.
    void cleanupTestCase() { ListeProduits::setDocumentsFolder(QString()); }
    void init()
    {
        env = std::make_unique<TestEnv>();
        // The user is loaded at once, right after sign-in, so the session data the page and its
        // PDF read is in place before any page opens.
        env->signIn();
        UserManager::instance().loadUserNow();
        QFile::remove(pdfPath());
    }
    void cleanup()
    {
        // Workers are released first, so a test that failed while holding them cannot leave the
        // next test blocked. The window goes before env, so the page is destroyed while the server
        // it talks to still exists.
        Documents::holdWorkers(false);
        window.reset();
        env.reset();
    }

    void showsTheServersRankingOnce()
    {
        openPage();
        const auto gets = env->server().requestsTo("GET", "produits-plus-vus");
        // Exactly one GET: showing the page must not load the ranking a second time.
        QCOMPARE(gets.size(), 1);
        // The first load asks for page 1 with an empty search term, written exactly this way.
        QCOMPARE(gets.first().rawQuery, QStringLiteral("page=1&search="));
        QCOMPARE(gets.first().header("Authorization"), QByteArray("Bearer ") + env->token().toUtf8());
        QVERIFY(table()->model()->rowCount() > 0);
        // The seed's most searched product leads: COTRIMOXAZOLE, searched 40 times.
        QCOMPARE(cell(0, 0), QStringLiteral("1"));
        QCOMPARE(cell(0, 2), QStringLiteral("-"));
        QCOMPARE(cell(0, 3), QStringLiteral("COTRIMOXAZOLE 480MG"));
        QCOMPARE(cell(0, 4), QStringLiteral("40"));
        // Rows come in descending count order, so the second row's count cannot be above the
        // leader's 40.
        QVERIFY(cell(1, 4).toInt() <= 40);
        QCOMPARE(child<QLabel>("pagerLabel")->text(), QStringLiteral("Page 1 sur 1"));
        // Both date fields open on today's date in ISO form.
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        QCOMPARE(child<QLineEdit>("deEdit")->text(), today);
        QCOMPARE(child<QLineEdit>("auEdit")->text(), today);
        QVERIFY(TestEnv::pagePicture(page, "MostSearchedMedicamentsScreen"));
    }

    void cellsOfIncompleteRows_data()
    {
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("designation");
        QTest::addColumn<QString>("qte");
        QTest::newRow("null product") << row(QJsonValue::Null, 4) << "-"
                                      << "Produit inconnu"
                                      << "4";
        QTest::newRow("no count") << row(QJsonObject{{"designation", "X"}}, QJsonValue::Undefined) << "-"
                                  << "X"
                                  << "0";
        // 23:30 UTC on 5 March must show as 05/03/2024. The cell keeps the UTC day, so a machine
        // whose time zone is ahead of UTC must not move it to the 6th.
        QTest::newRow("utc late") << row(QJsonObject{{"designation", "Y"}, {"created_at", "2024-03-05T23:30:00Z"}}, 2)
                                  << "05/03/2024"
                                  << "Y"
                                  << "2";
        QTest::newRow("unreadable date") << row(QJsonObject{{"designation", "Z"}, {"created_at", "hier"}}, 1) << "-"
                                         << "Z"
                                         << "1";
        // A negative count is shown as 0.
        QTest::newRow("negative count") << row(QJsonObject{{"designation", "W"}}, -3) << "-"
                                        << "W"
                                        << "0";
        // 1e308 fits no integer type and is shown as 0 rather than overflowing.
        QTest::newRow("count 1e308") << row(QJsonObject{{"designation", "V"}}, 1e308) << "-"
                                     << "V"
                                     << "0";
    }
    void cellsOfIncompleteRows()
    {
        QFETCH(QJsonObject, record);
        QFETCH(QString, date);
        QFETCH(QString, designation);
        QFETCH(QString, qte);
        // The three cell functions are static, so each record is checked without building a page.
        QCOMPARE(MostSearchedMedicamentsScreen::dateCell(record), date);
        QCOMPARE(MostSearchedMedicamentsScreen::designationCell(record), designation);
        QCOMPARE(MostSearchedMedicamentsScreen::quantityCell(record), qte);
    }

    // A failed load shows its text and "Réessayer"; "Imprimer" says why it prints
    // nothing; "Réessayer" once the server answers brings the rows.
    void failedLoadShowsTheFailureAndPrintsNothing_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("500") << 500 << QByteArray("{}");
        // A 200 whose body has no "data" counts as a failed load, just like a 500.
        QTest::newRow("no data") << 200 << QByteArray(R"({"current_page":1})");
    }
    void failedLoadShowsTheFailureAndPrintsNothing()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        // Every GET to the route answers with this status and body until clearOverrides().
        env->server().setOverride("GET", "produits-plus-vus", DevOverride{status, body});
        openPage(false);
        QTRY_VERIFY(!page->isLoading());
        auto *failure = child<Kit::FailureState>("failureState");
        QVERIFY(failure->isVisible());
        QVERIFY(!failure->text().isEmpty());
        QTest::mouseClick(child<QPushButton>("imprimerButton"), Qt::LeftButton);
        // The failure leaves nothing to print: no PDF is written, and the error toast repeats the
        // failure's own text.
        QVERIFY(!QFile::exists(pdfPath()));
        QVERIFY(TestEnv::hasToast(failure->text(), false));
        // The override is removed before the retry, so the retry reaches the real route and gets
        // rows.
        env->server().clearOverrides();
        QTest::mouseClick(failure->retryButton(), Qt::LeftButton);
        QTRY_VERIFY(!failure->isVisible() && !page->isLoading());
        QVERIFY(table()->isVisible());
        // Two GETs in all: the failed load and the retry.
        QCOMPARE(env->server().countTo("GET", "produits-plus-vus"), 2);
    }

    // The list runs over two landscape pages, its head row on each, the pharmacy's
    // name from the session and the count at the end.
    void imprimerWritesTheListIntoTheDocumentsFolder()
    {
        QJsonArray rows;
        // 45 records with counts 100 down to 56 are enough to run past one landscape page.
        for (int i = 0; i < 45; ++i)
            rows.append(row(QJsonObject{{"designation", QStringLiteral("PRODUIT %1").arg(i + 1)},
                                        {"created_at", "2026-12-01T10:00:00Z"}},
                            100 - i));
        env->server().setOverride(
            "GET", "produits-plus-vus",
            DevOverride{200, QJsonDocument(QJsonObject{{"data", rows}}).toJson(QJsonDocument::Compact)});
        openPage();
        QCOMPARE(table()->model()->rowCount(), 45);
        QTest::mouseClick(child<QPushButton>("imprimerButton"), Qt::LeftButton);
        // The PDF is written asynchronously, so the test waits until the file appears.
        QTRY_VERIFY(QFile::exists(pdfPath()));
        QVERIFY(TestEnv::toastTexts().isEmpty()); // the page says nothing of the result

        const QSizeF size = PdfText::pageSize(pdfPath());
        QVERIFY(size.width() > size.height());
        const QStringList pages = PdfText::pages(pdfPath());
        QVERIFY(pages.size() >= 2);
        for (const QString &p : pages)
            QVERIFY2(p.contains(QStringLiteral("Désignation")), qPrintable(p.left(200)));
        QVERIFY(pages.first().contains(QStringLiteral("PHARMACIE DU NIGER")));
        // The trailing space keeps "PRODUIT 1" from matching PRODUIT 10 to PRODUIT 19.
        QVERIFY(pages.first().contains(QStringLiteral("PRODUIT 1 ")));
        QVERIFY(PdfText::all(pdfPath()).contains(QStringLiteral("Total produits : 45")));

        // A second print replaces the first file.
        const QDateTime first = QFileInfo(pdfPath()).lastModified();
        // The file is removed first, so the wait below can only end on the file written by the
        // second print.
        QFile::remove(pdfPath());
        QTest::mouseClick(child<QPushButton>("imprimerButton"), Qt::LeftButton);
        QTRY_VERIFY(QFile::exists(pdfPath()));
        Q_UNUSED(first);
    }

    // While the list is made "Imprimer" shows the kit's spinner and takes no second
    // press: one list made, then the button is itself again.
    void imprimerShowsItsWorkAndMakesOneList()
    {
        openPage();
        QVERIFY(table()->model()->rowCount() > 0);
        auto *imprimer = child<QPushButton>("imprimerButton");
        // Holding the workers keeps the document job queued, so the busy button can be observed
        // and waiting() counts the queued jobs.
        Documents::holdWorkers(true);
        const int before = Documents::finished();
        QTest::mouseClick(imprimer, Qt::LeftButton);
        QTRY_COMPARE(Documents::waiting(), 1);
        QVERIFY(Kit::isButtonBusy(imprimer));
        QVERIFY(!imprimer->isEnabled());
        // Both a mouse press and a programmatic click() go to a disabled button, and
        // QAbstractButton::click() does nothing when the button is disabled, so no second job is
        // queued.
        QTest::mouseClick(imprimer, Qt::LeftButton);
        imprimer->click();
        QCOMPARE(Documents::waiting(), 1);
        Documents::holdWorkers(false);
        QTRY_VERIFY(QFile::exists(pdfPath()));
        QTRY_VERIFY(!Kit::isButtonBusy(imprimer));
        // The finished count rises by exactly one: one list made for all three presses.
        QCOMPARE(Documents::finished(), before + 1);
        QVERIFY(imprimer->isEnabled());
        QCOMPARE(imprimer->text(), QStringLiteral("Imprimer"));
    }
};

MIRVOLA_TEST_MAIN(TestMostSearched)
#include "tst_most_searched.moc"
