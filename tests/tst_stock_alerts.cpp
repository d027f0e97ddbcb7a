// The stock alert lists against the stand-in server: request lines, columns,
// search and pager, what a failed load leaves, and what each page does of its own.
#include "core/widgets/kit/paged_list.h"
#include "core/widgets/notification.h"
#include "screens/admin/produits/produit_plus_vendu.h"
#include "support/fixture.h"

#include <QAbstractItemModel>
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

struct PageCase
{
    QString name;
    Factory make;
    QString path;
    QStringList headers;
};

QList<PageCase> pageCases()
{
    return {
        {QStringLiteral("ProduitPlusVendu"), [] { return new ProduitPlusVendu; },
         QStringLiteral("produits-plus-vendus-v02"),
         {"N°", "RAYONS", "DESIGNATIONS", "QTE", "MONTANT"}},
    };
}

} // namespace

Q_DECLARE_METATYPE(Factory)

class TestStockAlerts : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<QWidget> window;
    QPointer<QWidget> page;

    Kit::PagedListFrame *frame() const { return page->findChild<Kit::PagedListFrame *>(); }
    QAbstractItemModel *model() const { return frame()->table()->model(); }
    QString cell(int row, int column) const { return model()->index(row, column).data().toString(); }
    QString visiblePanel() const
    {
        return frame()->findChild<QStackedWidget *>("listStack")->currentWidget()->objectName();
    }
    QStringList headers() const
    {
        QStringList out;
        for (int c = 0; c < model()->columnCount(); ++c)
            out << model()->headerData(c, Qt::Horizontal).toString();
        return out;
    }

    void open(const Factory &make, bool wait = true)
    {
        window = std::make_unique<QWidget>();
        window->resize(1280, 860);
        auto *col = new QVBoxLayout(window.get());
        col->setContentsMargins(0, 0, 0, 0);
        page = make();
        page->setParent(window.get());
        col->addWidget(page);
        ToastHost::instance().setHost(window.get());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        if (wait)
            QTRY_VERIFY(frame()->hasLoaded());
    }

    void search(const QString &text)
    {
        QLineEdit *edit = frame()->searchEdit();
        edit->setFocus();
        QTest::keyClicks(edit, text);
    }

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        env->signIn();
    }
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
        for (const PageCase &c : pageCases())
            QTest::newRow(qPrintable(c.name)) << c.make << c.path << c.headers << c.name;
    }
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
        QCoreApplication::processEvents();
        QVERIFY(window->grab().save(TestEnv::pagePath(pageClass)));
    }

    // The search goes out once, 500 ms after the last key; the pager keeps it.
    void searchAndPagerSendTheFieldsText_data()
    {
        QTest::addColumn<Factory>("make");
        QTest::addColumn<QString>("path");
        for (const PageCase &c : pageCases())
            QTest::newRow(qPrintable(c.name)) << c.make << c.path;
    }
    void searchAndPagerSendTheFieldsText()
    {
        QFETCH(Factory, make);
        QFETCH(QString, path);
        open(make);
        search(QStringLiteral("a&b"));
        QTRY_COMPARE(env->server().countTo("GET", path), 2);
        QCOMPARE(env->server().requestsTo("GET", path).last().rawQuery, QStringLiteral("page=1&search=a%26b"));
        QTRY_VERIFY(!frame()->isLoading());

        // A server with more pages: page 2 is asked for with the same search.
        env->server().setOverride(
            "GET", path,
            DevOverride{200,
                        R"({"data":[{"designation":"X"}],"current_page":1,"last_page":3,)"
                        R"("meta":{"current_page":1,"last_page":3}})"});
        frame()->reload(1);
        QTRY_VERIFY(frame()->findChild<QPushButton *>("page2Button"));
        QTest::mouseClick(frame()->findChild<QPushButton *>("page2Button"), Qt::LeftButton);
        QTRY_COMPARE(env->server().requestsTo("GET", path).last().rawQuery, QStringLiteral("page=2&search=a%26b"));
    }

    void bestSellersRankAndAmounts()
    {
        open([] { return new ProduitPlusVendu; });
        // Ranked by the server, never re-sorted: quantities fall from the first row on.
        for (int r = 1; r < model()->rowCount(); ++r)
            QVERIFY(cell(r - 1, 3).toDouble() >= cell(r, 3).toDouble());
        env->server().setOverride(
            "GET", "produits-plus-vendus-v02",
            DevOverride{200, R"({"data":[{"rayons":null,"designation":null,"quantite":3,"montant_total":"15000"},)"
                             R"({"rayons":"R","designation":"D","quantite":"2","montant_total":"abc"}],)"
                             R"("current_page":1,"last_page":1})"});
        frame()->reload(1);
        QTRY_COMPARE(model()->rowCount(), 2);
        QCOMPARE(cell(0, 1), QString());
        QCOMPARE(cell(0, 2), QString());
        QCOMPARE(cell(0, 3), QStringLiteral("3"));
        QCOMPARE(cell(0, 4), QStringLiteral("15\u202F000"));
        QCOMPARE(cell(1, 4), QStringLiteral("0"));
    }

    // A failed first load shows the empty line, not endless bars; a failed search keeps the rows.
    void bestSellersFailuresEndTheLoading()
    {
        env->server().setOverride("GET", "produits-plus-vendus-v02", DevOverride{500, "{}"});
        open([] { return new ProduitPlusVendu; }, false);
        QTRY_COMPARE(visiblePanel(), QStringLiteral("emptyPanel"));
        QCOMPARE(page->findChild<QLabel *>("emptyLineLabel")->text(), QStringLiteral("Aucun produit trouvé"));
        QVERIFY(!frame()->findChild<QPushButton *>("page1Button") ||
                !frame()->findChild<QPushButton *>("page1Button")->isVisibleTo(page));

        env->server().clearOverrides();
        frame()->reload(1);
        QTRY_COMPARE(visiblePanel(), QStringLiteral("tablePanel"));
        const int rows = model()->rowCount();
        env->server().setOverride("GET", "produits-plus-vendus-v02", DevOverride{503, "{}"});
        search(QStringLiteral("zz"));
        QTRY_COMPARE(env->server().countTo("GET", "produits-plus-vendus-v02"), 3);
        QTRY_VERIFY(!frame()->isLoading());
        QCOMPARE(visiblePanel(), QStringLiteral("tablePanel"));
        QCOMPARE(model()->rowCount(), rows);
        QVERIFY(TestEnv::toastTexts().isEmpty());
    }
};

QTEST_MAIN(TestStockAlerts)
#include "tst_stock_alerts.moc"
