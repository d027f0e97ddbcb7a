// The stock alert lists against the stand-in server: request lines, columns,
// search and pager, what a failed load leaves, and what each page does of its own.
#include "core/widgets/kit/paged_list.h"
#include "core/widgets/notification.h"
#include "screens/admin/produits/peremption_page.h"
#include "screens/admin/produits/perimes_page.h"
#include "screens/admin/produits/produit_plus_vendu.h"
#include "screens/admin/produits/rupture_page.h"
#include "support/fixture.h"
#include "support/test_main.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <memory>

namespace {

using Factory = std::function<QWidget *()>;

// One alert list: its name for data rows and pictures, a factory for the page, the GET path of its
// list, and the column titles it should show.
struct AlertCase
{
    QString name;
    Factory make;
    QString path;
    QStringList headers;
};

// Three lists share the eight product columns; the out-of-stock list has no QTE column, and the
// best sellers have five columns ending in MONTANT.
QList<AlertCase> pageCases()
{
    const QStringList productHeaders{"N°",          "RAYONS",       "DESIGNATIONS",    "QTE",
                                     "PRIX PUBLIC", "PRIX CESSION", "DATE PEREMPTION", "ACTIONS"};
    return {
        {QStringLiteral("PeremptionPage"), [] { return new PeremptionPage; }, QStringLiteral("produits-peremption-v02"),
         productHeaders},
        {QStringLiteral("PerimesPage"), [] { return new PerimesPage; }, QStringLiteral("produits-perimes-v02"),
         productHeaders},
        {QStringLiteral("RupturePage"),
         [] { return new RupturePage; },
         QStringLiteral("produits-rupture-v02"),
         {"N°", "RAYONS", "DESIGNATIONS", "PRIX PUBLIC", "PRIX CESSION", "DATE PEREMPTION", "ACTIONS"}},
        {QStringLiteral("ProduitPlusVendu"),
         [] { return new ProduitPlusVendu; },
         QStringLiteral("produits-plus-vendus-v02"),
         {"N°", "RAYONS", "DESIGNATIONS", "QTE", "MONTANT"}},
    };
}

} // namespace

// Registers the std::function type with Qt's metatype system, which QTest::addColumn and QFETCH
// need to carry a factory in a data row.
Q_DECLARE_METATYPE(Factory)

class TestStockAlerts : public QObject
{
    Q_OBJECT

private:
    // Unlike the sidebar tests, the environment here is created fresh in init for every test and
    // dropped in cleanup.
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<QWidget> window;
    // A QPointer, so it becomes null when the window that owns the page is destroyed.
    QPointer<QWidget> page;

    // Every helper below goes through the page's first PagedListFrame, so they all need page to
    // still exist.
    Kit::PagedListFrame *frame() const { return page->findChild<Kit::PagedListFrame *>(); }
    QAbstractItemModel *model() const { return frame()->table()->model(); }
    QString cell(int row, int column) const { return model()->index(row, column).data().toString(); }
    // Returns an empty string when no panel is shown, so comparisons with a panel name fail
    // instead of crashing.
    QString visiblePanel() const { return frame()->visiblePanel() ? frame()->visiblePanel()->objectName() : QString(); }
    // Reads the horizontal header text of each model column, in column order.
    QStringList headers() const
    {
        QStringList out;
        for (int c = 0; c < model()->columnCount(); ++c)
            out << model()->headerData(c, Qt::Horizontal).toString();
        return out;
    }

    // Shows the page in a 1280 by 860 window. With wait set, show returns only once the frame
    // reports a successful load; failure tests pass false, since that never happens for them.
    void open(const Factory &make, bool wait = true)
    {
        TestEnv::show(
            QSize(1280, 860), window,
            [&](QWidget *parent) {
                page = make();
                page->setParent(parent);
                return page.data();
            },
            TestEnv::Show{.waitLoaded = wait}, [this] { return frame()->hasLoaded(); });
    }

    // Focuses the search field and types key by key, so each character starts the debounce timer
    // as real typing would.
    void search(const QString &text)
    {
        QLineEdit *edit = frame()->searchEdit();
        edit->setFocus();
        QTest::keyClicks(edit, text);
    }

private slots:
    // A new sign-in for every test gives each one its own token, which firstLoadAndColumns
    // compares with the Authorization header.
    void init()
    {
        env = std::make_unique<TestEnv>();
        env->signIn();
    }
    // The window is destroyed before the environment, so no page is left alive when the
    // environment goes.
    void cleanup()
    {
        window.reset();
        TestEnv::closeToasts();
        env.reset();
    }

    void firstLoadAndColumns_data()
    {
        QTest::addColumn<Factory>("make");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("expectedHeaders");
        QTest::addColumn<QString>("pageClass");
        for (const AlertCase &c : pageCases())
            QTest::newRow(qPrintable(c.name)) << c.make << c.path << c.headers << c.name;
    }
    // The first load is a single GET for page 1 with an empty search, sent with the bearer token
    // and a JSON content type; rows are numbered from 1 in the first column.
    void firstLoadAndColumns()
    {
        QFETCH(Factory, make);
        QFETCH(QString, path);
        QFETCH(QStringList, expectedHeaders);
        QFETCH(QString, pageClass);
        open(make);
        const auto gets = env->server().requestsTo("GET", path);
        QCOMPARE(gets.size(), 1);
        QCOMPARE(gets.first().rawQuery, QStringLiteral("page=1&search="));
        QCOMPARE(gets.first().header("Authorization"), QByteArray("Bearer ") + env->token().toUtf8());
        QCOMPARE(gets.first().header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(headers(), expectedHeaders);
        QVERIFY(model()->rowCount() > 0);
        QCOMPARE(cell(0, 0), QStringLiteral("1"));
        // Let the layout settle on the rows before the picture is taken.
        QTRY_VERIFY(frame()->table()->width() > window->width() / 2);
        // Handles pending layout and paint events before pagePicture captures the window.
        QCoreApplication::processEvents();
        QVERIFY(TestEnv::pagePicture(window, pageClass));
    }

    // The search goes out once, 500 ms after the last key; the pager keeps it.
    void searchAndPagerSendTheFieldsText_data()
    {
        QTest::addColumn<Factory>("make");
        QTest::addColumn<QString>("path");
        for (const AlertCase &c : pageCases())
            QTest::newRow(qPrintable(c.name)) << c.make << c.path;
    }
    void searchAndPagerSendTheFieldsText()
    {
        QFETCH(Factory, make);
        QFETCH(QString, path);
        open(make);
        // Typing three characters ends in a single request, so the count goes from 1 (the first
        // load) to 2; the "&" goes out encoded as %26.
        search(QStringLiteral("a&b"));
        QTRY_COMPARE(env->server().countTo("GET", path), 2);
        QCOMPARE(env->server().requestsTo("GET", path).last().rawQuery, QStringLiteral("page=1&search=a%26b"));
        QTRY_VERIFY(!frame()->isLoading());

        // A server with more pages: page 2 is asked for with the same search.
        env->server().setOverride("GET", path,
                                  DevOverride{200,
                                              R"({"data":[{"id":1,"designation":"X"}],"current_page":1,"last_page":3,)"
                                              R"("meta":{"current_page":1,"last_page":3}})"});
        frame()->reload(1);
        QTRY_VERIFY(frame()->findChild<QPushButton *>("page2Button"));
        QTest::mouseClick(frame()->findChild<QPushButton *>("page2Button"), Qt::LeftButton);
        // The request for page 2 keeps the search text still in the field.
        QTRY_COMPARE(env->server().requestsTo("GET", path).last().rawQuery, QStringLiteral("page=2&search=a%26b"));
    }

    // The server selects the rows: each list holds exactly the products its rule names.
    void eachListHoldsWhatTheServerSelects_data()
    {
        QTest::addColumn<Factory>("make");
        QTest::addColumn<QList<qint64>>("ids");
        // In the demo seed: three products past their date with stock left, four with none.
        QTest::newRow("expired") << Factory([] { return new PerimesPage; }) << QList<qint64>{8, 12, 26};
        QTest::newRow("out of stock") << Factory([] { return new RupturePage; }) << QList<qint64>{4, 10, 20, 29};
    }
    // Compares the designations in column 2 with those of the listed ids in the server's data;
    // both lists are sorted first, so only membership is checked, not order.
    void eachListHoldsWhatTheServerSelects()
    {
        QFETCH(Factory, make);
        QFETCH(QList<qint64>, ids);
        open(make);
        QStringList shown, expected;
        for (int r = 0; r < model()->rowCount(); ++r)
            shown << cell(r, 2);
        for (qint64 id : ids)
            expected << env->server().findById("produits", id)->value("designation").toString();
        shown.sort();
        expected.sort();
        QCOMPARE(shown, expected);
    }

    // Lists without an empty panel show the heading row alone and the pager.
    void emptyListsShowTheirHeadingOrPanel_data()
    {
        QTest::addColumn<Factory>("make");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("panel");
        QTest::newRow("expiring") << Factory([] { return new PeremptionPage; }) << "produits-peremption-v02"
                                  << "tablePanel";
        QTest::newRow("out of stock") << Factory([] { return new RupturePage; }) << "produits-rupture-v02"
                                      << "tablePanel";
        QTest::newRow("expired") << Factory([] { return new PerimesPage; }) << "produits-perimes-v02"
                                 << "emptyPanel";
    }
    // An empty response makes two lists keep the table panel with its heading row, while the
    // expired list switches to its own empty panel.
    void emptyListsShowTheirHeadingOrPanel()
    {
        QFETCH(Factory, make);
        QFETCH(QString, path);
        QFETCH(QString, panel);
        env->server().setOverride("GET", path,
                                  DevOverride{200, R"({"data":[],"meta":{"current_page":1,"last_page":1}})"});
        open(make);
        QCOMPARE(visiblePanel(), panel);
        QCOMPARE(model()->rowCount(), 0);
    }

    // A failed load of a product list keeps the loading bars, says nothing; typing tries again.
    void productListFailuresShowTheFailure_data()
    {
        QTest::addColumn<Factory>("make");
        QTest::addColumn<QString>("path");
        QTest::newRow("expiring") << Factory([] { return new PeremptionPage; }) << "produits-peremption-v02";
        QTest::newRow("expired") << Factory([] { return new PerimesPage; }) << "produits-perimes-v02";
        QTest::newRow("out of stock") << Factory([] { return new RupturePage; }) << "produits-rupture-v02";
    }
    void productListFailuresShowTheFailure()
    {
        QFETCH(Factory, make);
        QFETCH(QString, path);
        env->server().setOverride("GET", path, DevOverride{500, R"({"message":"panne"})"});
        // open does not wait, because the frame never reports a successful load while the server
        // answers 500.
        open(make, false);
        QTRY_COMPARE(env->server().countTo("GET", path), 1);
        QTRY_VERIFY(!frame()->lastError().isEmpty());
        // The load error is recorded and the failure panel with its retry button appears, and no
        // toast is shown.
        QCOMPARE(visiblePanel(), QStringLiteral("failureState"));
        QVERIFY(frame()->findChild<QPushButton *>(QStringLiteral("retryButton"))->isVisible());
        QVERIFY(TestEnv::toastTexts().isEmpty());
        // "Réessayer" sends the search shown.
        env->server().clearOverrides();
        // The field is filled without typing, so no debounced search fires; the retry click alone
        // sends the request carrying "a".
        frame()->searchEdit()->setText(QStringLiteral("a"));
        QTest::mouseClick(frame()->findChild<QPushButton *>(QStringLiteral("retryButton")), Qt::LeftButton);
        QTRY_COMPARE(visiblePanel(), QStringLiteral("tablePanel"));
        QCOMPARE(env->server().requestsTo("GET", path).last().query("search"), QStringLiteral("a"));
    }

    // The chip shows the number of rows in the model; the expiry badge in column 6 uses the danger
    // colour and holds an ISO date before today.
    void expiredCountChipAndBadge()
    {
        open([] { return new PerimesPage; });
        auto *chip = page->findChild<QLabel *>("countChipLabel");
        QVERIFY(chip);
        QTRY_COMPARE(chip->text(), QString::number(model()->rowCount()));
        QVERIFY(chip->isVisibleTo(page));
        const Kit::ListCell *badge = frame()->recordTable()->piece(0, 6, QStringLiteral("expiryBadgeLabel"));
        QVERIFY(badge);
        QCOMPARE(badge->colour, Theme::danger);
        QVERIFY(QDate::fromString(badge->text, Qt::ISODate) < QDate::currentDate());
    }

    // The confirmation names every expired product the server holds (not only
    // the page's rows); the withdrawal goes out once, only after it; then the
    // list is empty.
    void withdrawalOfExpiredStock()
    {
        open([] { return new PerimesPage; });
        QVERIFY(model()->rowCount() > 0);
        auto *perimes = qobject_cast<PerimesPage *>(page.data());
        // The confirmation is read as the active modal widget; it is null when no modal dialog is
        // open.
        auto confirmDialog = [] { return qobject_cast<QDialog *>(QApplication::activeModalWidget()); };
        const auto shownTexts = [&confirmDialog] {
            QStringList out;
            for (QLabel *l : confirmDialog()->findChildren<QLabel *>())
                out << l->text();
            return out;
        };

        // The list behind the confirmation comes from produits-perimes-excel. Of its four entries,
        // only the two with a designation are named, so the question counts 2 and the bullet list
        // has two lines.
        env->server().setOverride(
            "GET", "produits-perimes-excel",
            DevOverride{200,
                        R"([{"designation":"AMOXICILLINE 500","quantite":3},{"designation":"DOLIPRANE 1000",)"
                        R"("quantite":12},{"designation":null},5])",
                        "application/json", 0, false, 1});
        QTest::mouseClick(perimes->retirerButton(), Qt::LeftButton);
        QTRY_VERIFY(confirmDialog());
        QVERIFY(shownTexts().contains(PerimesPage::retraitQuestion(2)));
        QVERIFY(
            shownTexts().contains(QStringLiteral("\u2022 AMOXICILLINE 500 (qté 3)\n\u2022 DOLIPRANE 1000 (qté 12)")));
        // Cancelling closes the dialog and sends no withdrawal request.
        confirmDialog()->findChild<QPushButton *>("annulerButton")->click();
        QTRY_VERIFY(!confirmDialog());
        QCOMPARE(env->server().countTo("GET", "perimes-all"), 0);

        // The server's whole list: the rows shown are among its lines.
        env->server().setOverride(
            "GET", "perimes-all",
            DevOverride{200, R"({"message":"3 produits retirés"})", "application/json", 200, false, 1});
        // Without an override on the list, the confirmation names the server's own expired
        // products, which must include every row shown.
        QTest::mouseClick(perimes->retirerButton(), Qt::LeftButton);
        QTRY_VERIFY(confirmDialog());
        const QString list = confirmDialog()->findChild<QLabel *>("retraitListLabel")->text();
        for (int r = 0; r < model()->rowCount(); ++r)
            QVERIFY2(list.contains(QStringLiteral("\u2022 ") + cell(r, 2)), qPrintable(cell(r, 2)));
        confirmDialog()->findChild<QPushButton *>("confirmButton")->click();
        // The withdraw button is disabled while the request runs and enabled again after the
        // success toast, which shows the server's message.
        QTRY_VERIFY(!perimes->retirerButton()->isEnabled()); // held while it runs
        QTRY_VERIFY(TestEnv::hasToast(QStringLiteral("3 produits retirés"), true));
        QTRY_VERIFY(perimes->retirerButton()->isEnabled());
        QCOMPARE(env->server().countTo("GET", "perimes-all"), 1);
        // The override answered without withdrawing: do it for real now.
        env->server().clearRequests();
        // The second confirmed withdrawal reaches the server; the list then reloads page 1 with an
        // empty search and shows the empty panel.
        QTest::mouseClick(perimes->retirerButton(), Qt::LeftButton);
        QTRY_VERIFY(confirmDialog());
        confirmDialog()->findChild<QPushButton *>("confirmButton")->click();
        QTRY_COMPARE(env->server().countTo("GET", "perimes-all"), 1);
        QTRY_COMPARE(visiblePanel(), QStringLiteral("emptyPanel"));
        QCOMPARE(env->server().requestsTo("GET", "produits-perimes-v02").last().rawQuery,
                 QStringLiteral("page=1&search="));

        // Nothing left to name: nothing is asked, nothing sent.
        TestEnv::closeToasts();
        env->server().clearRequests();
        // With no expired product left, the click only shows a toast: no dialog opens and no
        // withdrawal is sent.
        QTest::mouseClick(perimes->retirerButton(), Qt::LeftButton);
        QTRY_VERIFY(TestEnv::hasToast(QStringLiteral("Aucun produit périmé à retirer"), false));
        QVERIFY(!confirmDialog());
        QCOMPARE(env->server().countTo("GET", "perimes-all"), 0);
    }

    // A list that cannot be read asks nothing: the confirmation could not say what goes.
    void withdrawalListFails()
    {
        // If the list cannot be fetched, the server's message is shown as a toast, no dialog
        // opens, the page is no longer listing, and nothing is withdrawn.
        open([] { return new PerimesPage; });
        auto *perimes = qobject_cast<PerimesPage *>(page.data());
        env->server().setOverride("GET", "produits-perimes-excel", DevOverride{500, R"({"message":"Panne"})"});
        QTest::mouseClick(perimes->retirerButton(), Qt::LeftButton);
        QTRY_VERIFY(TestEnv::hasToast(QStringLiteral("Panne"), false));
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(!perimes->isListing());
        QCOMPARE(env->server().countTo("GET", "perimes-all"), 0);
    }

    void failedWithdrawalReportsAndKeepsTheList()
    {
        open([] { return new PerimesPage; });
        const int rows = model()->rowCount();
        // A 400 on the withdrawal gives the "Erreur serveur" toast; the list is not fetched again
        // (one GET, from the first load), and the row count is unchanged.
        env->server().setOverride("GET", "perimes-all", DevOverride{400, "{}"});
        auto *perimes = qobject_cast<PerimesPage *>(page.data());
        QTest::mouseClick(perimes->retirerButton(), Qt::LeftButton);
        QTRY_VERIFY(QApplication::activeModalWidget());
        QApplication::activeModalWidget()->findChild<QPushButton *>("confirmButton")->click();
        QTRY_VERIFY(TestEnv::hasToast(QStringLiteral("Erreur serveur"), false));
        QCOMPARE(env->server().countTo("GET", "perimes-all"), 1);
        QCOMPARE(env->server().countTo("GET", "produits-perimes-v02"), 1);
        QCOMPARE(model()->rowCount(), rows);
    }

    void bestSellersRankAndAmounts()
    {
        // Column 3 holds quantities; each row's quantity is at least the next row's.
        open([] { return new ProduitPlusVendu; });
        // Ranked by the server, never re-sorted: quantities fall from the first row on.
        for (int r = 1; r < model()->rowCount(); ++r)
            QVERIFY(cell(r - 1, 3).toDouble() >= cell(r, 3).toDouble());
        // Of the three records, the first has no designation and the second has a non-numeric
        // amount, so only the third becomes a row. Its null rayons gives an empty cell, and 15000
        // is shown as "15 000" with a narrow no-break space.
        env->server().setOverride(
            "GET", "produits-plus-vendus-v02",
            DevOverride{200, R"({"data":[{"rayons":null,"designation":null,"quantite":3,"montant_total":"15000"},)"
                             R"({"rayons":"R","designation":"D","quantite":"2","montant_total":"abc"},)"
                             R"({"rayons":null,"designation":"E","quantite":"3","montant_total":"15000"}],)"
                             R"("current_page":1,"last_page":1})"});
        frame()->reload(1);
        // A best seller without its designation, or whose amount is no number, is no row.
        QTRY_COMPARE(model()->rowCount(), 1);
        QCOMPARE(cell(0, 1), QString());
        QCOMPARE(cell(0, 2), QStringLiteral("E"));
        QCOMPARE(cell(0, 3), QStringLiteral("3"));
        QCOMPARE(cell(0, 4), QStringLiteral("15\u202F000"));
    }

    // A failed first load shows the failure state, not "Aucun produit trouvé" nor
    // endless bars; a failed reload of the same search keeps the rows with a
    // toast, a failed new search shows the failure state.
    void bestSellersFailuresEndTheLoading()
    {
        // Without waiting for a load, the failed first load must end on the failure panel, with no
        // empty-list line and no visible page button.
        env->server().setOverride("GET", "produits-plus-vendus-v02", DevOverride{500, "{}"});
        open([] { return new ProduitPlusVendu; }, false);
        QTRY_COMPARE(visiblePanel(), QStringLiteral("failureState"));
        QVERIFY(frame()->findChild<QPushButton *>("retryButton")->isVisibleTo(page));
        QVERIFY(!page->findChild<QLabel *>("emptyLineLabel")->isVisibleTo(page));
        QVERIFY(!frame()->findChild<QPushButton *>("page1Button") ||
                !frame()->findChild<QPushButton *>("page1Button")->isVisibleTo(page));

        env->server().clearOverrides();
        frame()->reload(1);
        QTRY_COMPARE(visiblePanel(), QStringLiteral("tablePanel"));
        const int rows = model()->rowCount();
        // The count of 3 is the failed first load, the successful reload and this failed reload. A
        // failed reload with the same search keeps the rows and shows one toast.
        env->server().setOverride("GET", "produits-plus-vendus-v02", DevOverride{503, "{}"});
        frame()->reload(1);
        QTRY_COMPARE(env->server().countTo("GET", "produits-plus-vendus-v02"), 3);
        QTRY_VERIFY(!frame()->isLoading());
        QCOMPARE(visiblePanel(), QStringLiteral("tablePanel"));
        QCOMPARE(model()->rowCount(), rows);
        QTRY_COMPARE(TestEnv::toastTexts().size(), 1);
        TestEnv::closeToasts();
        // A new search that fails is the fourth request, and it shows the failure panel instead of
        // a toast.
        search(QStringLiteral("zz"));
        QTRY_COMPARE(env->server().countTo("GET", "produits-plus-vendus-v02"), 4);
        QTRY_COMPARE(visiblePanel(), QStringLiteral("failureState"));
        QVERIFY(TestEnv::toastTexts().isEmpty());
    }
};

MIRVOLA_TEST_MAIN(TestStockAlerts)
#include "tst_stock_alerts.moc"
