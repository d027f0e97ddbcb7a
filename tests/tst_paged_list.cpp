// The paged-list frame against the stand-in server: the request line, the
// debounced search, the pager with the search text, the empty panel, the
// failure state and its retry, stale replies, the meta envelope and the purchase lists' numbering.
#include "core/http.h"
#include "core/widgets/kit/paged_list.h"
#include "core/widgets/kit/timing.h"
#include "core/widgets/notification.h"
#include "models/readable.h"
#include "services/api_stocks.h"
#include "services/api_ventes.h"
#include "support/fixture.h"
#include "support/test_main.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

using namespace Kit;

namespace {

// Tests for the paged list frame, driven through the test environment's server. Helpers at file
// scope build sale records, reply bodies in the top-level or meta layout, and the sale list's
// config. Each test opens a frame in a fresh window, seeds the server's table or overrides its
// reply, then types, clicks or reloads. It checks the recorded GET requests to `path`, the visible
// panel, the pager and the rows. `init` resets the environment, signs in and zeroes `finished`
// before every test. `cleanup` drops the window and the frame with it. `finished` counts every
// reply the shared network manager completes, including replies the frame discards.
const QString kPath = QStringLiteral("ventes-en-attente-v02");
const QString kPurchasePath = QStringLiteral("commandes-attentes-v02");

// Matches the `fetch` signature of the config; it builds a fresh service parented to `owner` for
// each call and forwards the page and search text unchanged.
QCoro::Task<QJsonValue> fetchSales(int page, QString search, QObject *owner)
{
    co_return co_await ApiVenteService(owner).factureAttente(page, std::move(search));
}

// Same shape as `fetchSales`, for the purchase list; `purchaseListVariant` swaps it into the
// config together with `kPurchasePath`.
QCoro::Task<QJsonValue> fetchPurchases(int page, QString search, QObject *owner)
{
    co_return co_await ApiStocksService(owner).commandesAttente(page, std::move(search));
}

// Builds a record that the sale rule keeps: it has an id, a number and a numeric total, a fixed
// date and client, and an empty line list, so tests vary only the id, the number and the total.
QJsonObject sale(int id, const QString &identifiant, double total)
{
    return QJsonObject{{"id", id},
                       {"identifiant", identifiant},
                       {"date_facture", "2026-12-01"},
                       {"montant_total", total},
                       {"remise", 0},
                       {"statut", "attente"},
                       {"client", QJsonObject{{"prenom", "A"}, {"nom", "B"}, {"telephone", ""}}},
                       {"ligne_vente", QJsonArray()}};
}

// With `meta` false the paging fields sit beside `data`, as `Envelope::TopLevel` reads them;
// `envelope(rows, 3, 8, true)` yields `{"data":[...],"meta":{"current_page":3,"last_page":8}}` for
// `Envelope::Meta`.
QByteArray envelope(const QJsonArray &data, int current, int last, bool meta = false)
{
    QJsonObject o{{"data", data}};
    if (meta)
        o.insert("meta", QJsonObject{{"current_page", current}, {"last_page", last}});
    else {
        o.insert("current_page", current);
        o.insert("last_page", last);
    }
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// The sale list as most tests see it: a number column, the invoice number, the total as money and
// a widget column of buttons.
PagedListConfig saleConfig()
{
    PagedListConfig c;
    c.title = QStringLiteral("Ventes en attente");
    c.fetch = &fetchSales;
    c.readable = Readable::keeper(&Readable::sale);
    c.columns = {
        ListColumn::number(),
        ListColumn::textColumn("FACTURES", 160, [](const QJsonObject &r) { return r.value("identifiant").toString(); }),
        ListColumn::money("MONTANT", 0, [](const QJsonObject &r) { return r.value("montant_total").toDouble(); }),
        ListColumn::widgetColumn("ACTIONS", 140, [](const ListRow &row) {
            // Named from the row index so a test can find a given row's button: row 2 gives
            // `row2Button`, as checked under `firstPageRequestAndRows`.
            auto *b = new QPushButton(QStringLiteral("Valider"));
            b->setObjectName(QStringLiteral("row%1Button").arg(row.index));
            return b;
        })};
    return c;
}

} // namespace

class TestPagedList : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<QWidget> window;
    // A `QPointer` because `cleanup` deletes the window, which also deletes the frame, its child.
    QPointer<PagedListFrame> frame;
    // Incremented once for each reply the shared manager finishes, so a test can wait for a reply
    // the frame drops or answers with a toast, where `isLoading` alone would not show it.
    int finished = 0;

    QString path = kPath; // the list the frame reads
    // Only the GET requests to `path` count, so the purchase test must set `path` before it calls
    // `open`.
    QList<RecordedRequest> loads() const { return env->server().requestsTo("GET", path); }
    QString visiblePanel() const { return frame->visiblePanel()->objectName(); }

    // Replaces any earlier window. The frame loads as soon as it is shown. Pass `waitLoaded` false
    // when the test must act while the first load is in flight or wait on the outcome itself.
    void open(const PagedListConfig &config, bool waitLoaded = true)
    {
        window = std::make_unique<QWidget>();
        // A window tall enough for a full page of ten rows and the pager;
        // `pagerStaysUnderThePointer` shrinks it to make the page scroll.
        window->resize(1100, 900);
        auto *col = new QVBoxLayout(window.get());
        col->setContentsMargins(0, 0, 0, 0);
        frame = new PagedListFrame(config, window.get());
        col->addWidget(frame);
        window->show();
        frame->load();
        if (waitLoaded)
            QTRY_VERIFY(!frame->isLoading());
    }

    // For `count` 3 the rows are ids 1 to 3, numbered FV-001 to FV-003, with totals 1000, 2000 and
    // 3000; the list shows them newest first.
    void seedSales(int count)
    {
        QJsonArray rows;
        for (int i = 1; i <= count; ++i)
            rows.append(sale(i, QStringLiteral("FV-%1").arg(i, 3, 10, QLatin1Char('0')), 1000.0 * i));
        env->server().setTable("ventes", rows);
    }

    void typeSearch(const QString &text)
    {
        // Focus comes first so that the key clicks arrive the way a user's typing does, one text
        // change per character.
        frame->searchEdit()->setFocus();
        QTest::keyClicks(frame->searchEdit(), text);
    }

private slots:
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        // Connected once for the whole run; `init` resets the count rather than reconnecting.
        connect(Http::manager(), &QNetworkAccessManager::finished, this, [this] { ++finished; });
    }

    void init()
    {
        env->reset();
        env->signIn();
        finished = 0;
        // Restores the sale list's path after `purchaseListVariant` switched it.
        path = kPath;
    }

    void cleanup() { window.reset(); }

    void firstPageRequestAndRows()
    {
        seedSales(3);
        open(saleConfig());
        QCOMPARE(loads().size(), 1);
        const RecordedRequest r = loads().first();
        // An empty search is still sent as `search=`, and the page number comes first.
        QCOMPARE(r.rawQuery, QStringLiteral("page=1&search="));
        QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(r.header("Authorization"), "Bearer " + env->token().toUtf8());
        // The sale list sends no Accept header; the purchase list does, as `purchaseListVariant`
        // checks.
        QVERIFY(!r.hasHeader("Accept"));
        QCOMPARE(visiblePanel(), QStringLiteral("tablePanel"));
        QTableView *table = frame->table();
        QCOMPARE(table->model()->rowCount(), 3);
        // Newest first; N° from 1; the list money format groups with U+202F.
        QCOMPARE(table->model()->index(0, 0).data().toString(), QStringLiteral("1"));
        QCOMPARE(table->model()->index(0, 1).data().toString(), QStringLiteral("FV-003"));
        QCOMPARE(table->model()->index(0, 2).data().toString(), QStringLiteral("3\u202F000"));
        // Column 3 holds widgets, not model data, so the button is reached through `cellWidget`;
        // row 2 is the third row shown.
        QCOMPARE(qobject_cast<QPushButton *>(frame->cellWidget(2, 3))->objectName(), QStringLiteral("row2Button"));
        QCOMPARE(table->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("MONTANT"));
        QCOMPARE(frame->findChild<QLabel *>("pagerLabel")->text(), QStringLiteral("Page 1 sur 1"));
    }

    void typingSendsOneDebouncedSearch()
    {
        // Kept alive until the end of the test, so every search typed here goes through the same
        // debounce.
        const TestEnv::RealDebounce pause;
        seedSales(3);
        open(saleConfig());
        typeSearch("a&b #");
        // Nothing before the debounce ends, then exactly one request with the whole text.
        QTRY_COMPARE(loads().size(), 2);
        QTRY_VERIFY(!frame->isLoading());
        // Form encoding turns `&` into `%26`, the space into `+` and `#` into `%23`, so the text
        // cannot split the query; the next check decodes it back.
        QCOMPARE(loads().last().rawQuery, QStringLiteral("page=1&search=a%26b+%23"));
        QCOMPARE(loads().last().query("search"), QStringLiteral("a&b #"));
        // Checked again after the load settles, so no later debounced request slipped out for part
        // of the text.
        QCOMPARE(loads().size(), 2);
        // Emptying the field loads the unfiltered list once more.
        frame->searchEdit()->selectAll();
        QTest::keyClick(frame->searchEdit(), Qt::Key_Backspace);
        QTRY_COMPARE(loads().size(), 3);
        QCOMPARE(loads().last().rawQuery, QStringLiteral("page=1&search="));
    }

    void pagerSendsTheSearchText()
    {
        seedSales(25); // three pages of ten
        open(saleConfig());
        // 25 rows at ten a page fill three pages, so the pager has buttons up to page 3 and no
        // further.
        QVERIFY(frame->findChild<QPushButton *>("page3Button"));
        QVERIFY(!frame->findChild<QPushButton *>("page4Button"));
        typeSearch("FV");
        QTRY_COMPARE(loads().size(), 2);
        QTRY_VERIFY(!frame->isLoading());
        QTest::mouseClick(frame->findChild<QPushButton *>("page2Button"), Qt::LeftButton);
        QTRY_COMPARE(loads().size(), 3);
        QTRY_VERIFY(!frame->isLoading());
        QCOMPARE(loads().last().rawQuery, QStringLiteral("page=2&search=FV"));
        QCOMPARE(frame->findChild<QLabel *>("pagerLabel")->text(), QStringLiteral("Page 2 sur 3"));
        // With the default numbering the N° column starts again at 1 on page 2, unlike the
        // purchase list with its `numberStep`.
        QCOMPARE(frame->table()->model()->index(0, 0).data().toString(), QStringLiteral("1"));
        QTest::mouseClick(frame->findChild<QPushButton *>("nextPageButton"), Qt::LeftButton);
        QTRY_COMPARE(loads().size(), 4);
        QCOMPARE(loads().last().rawQuery, QStringLiteral("page=3&search=FV"));
        QTRY_VERIFY(!frame->isLoading());
        // Page 3 is the last of three, so "next" is disabled.
        QVERIFY(!frame->findChild<QPushButton *>("nextPageButton")->isEnabled());
    }

    // A pager button pressed at the foot of a scrolled list: once the page came
    // the pager is where it was in the view, so a second press at the same spot
    // meets the pager again, never a row's button of the new page.
    void pagerStaysUnderThePointer_data()
    {
        QTest::addColumn<QStringList>("presses");
        QTest::newRow("as many rows") << QStringList{"page2Button"};
        QTest::newRow("fewer rows") << QStringList{"page3Button"};
        QTest::newRow("more rows") << QStringList{"page3Button", "page1Button"};
    }
    void pagerStaysUnderThePointer()
    {
        QFETCH(QStringList, presses);
        seedSales(25); // pages of 10, 10 and 5 rows
        open(saleConfig());
        // Shorter than the ten rows and the pager, so the page scroll area gets a nonzero maximum
        // once layouts settle.
        window->resize(1100, 600);
        QTRY_COMPARE(window->height(), 600);
        auto *area = frame->findChild<QScrollArea *>(QStringLiteral("pageScroll"));
        QVERIFY(area);
        TestEnv::finishLayouts();
        QScrollBar *bar = area->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        // Scrolled to the bottom so the pager sits at the foot of the view, the spot where a
        // changing row count would shift it.
        bar->setValue(bar->maximum());
        auto *pager = frame->findChild<Kit::Pagination *>();
        for (const QString &name : presses) {
            QPushButton *button = pager->findChild<QPushButton *>(name);
            QVERIFY(button);
            // Both the press point and the pager's top are taken in window coordinates before the
            // click, to compare with where they are after the new page lands.
            const QPoint spot = button->mapTo(window.get(), button->rect().center());
            const int pagerAt = pager->mapTo(window.get(), QPoint(0, 0)).y();
            const int before = int(loads().size());
            QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
            QTRY_COMPARE(int(loads().size()), before + 1);
            QTRY_VERIFY(!frame->isLoading());
            // The digit after `page` in the name is the expected page: `page3Button`.mid(4, 1) is
            // "3".
            QCOMPARE(pager->current(), name.mid(4, 1).toInt());
            // The pager keeps its vertical place in the window whether the new page has the same
            // rows (10 to 10), fewer (10 to 5) or more (5 to 10).
            QCOMPARE(pager->mapTo(window.get(), QPoint(0, 0)).y(), pagerAt);
            QWidget *under = window->childAt(spot);
            QVERIFY(under);
            // On failure the message names the widget found at the spot instead.
            QVERIFY2(pager->isAncestorOf(under), qPrintable(under->objectName()));
        }
    }

    // An empty `data` is an empty list; a reply without its `data` array is a
    // failed load, not "nothing".
    void emptyPanel_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("panel");
        QTest::newRow("empty data") << envelope(QJsonArray(), 1, 1) << "emptyPanel";
        QTest::newRow("no data") << QByteArray(R"({"current_page":1,"last_page":1})") << "failureState";
        QTest::newRow("null data") << QByteArray(R"({"data":null,"current_page":1,"last_page":1})") << "failureState";
        QTest::newRow("empty object") << QByteArray("{}") << "failureState";
    }
    void emptyPanel()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, panel);
        // The override answers every load of the sale list with this body, whatever the seeded
        // table holds.
        env->server().setOverride("GET", kPath, DevOverride{200, body});
        // No wait inside `open`, since for the failure rows the frame is checked only after
        // loading ends.
        open(saleConfig(), false);
        QTRY_VERIFY(!frame->isLoading());
        QCOMPARE(visiblePanel(), panel);
        // Only the empty panel has a title label to check; the failure rows only assert which
        // panel is visible.
        if (panel == QLatin1String("emptyPanel"))
            QCOMPARE(frame->findChild<QLabel *>("emptyTitleLabel")->text(), QStringLiteral("Aucune facture trouvée"));
    }

    // A failed first load shows the failure's text and "Réessayer", which loads
    // again with the search shown; the server's `message` is the text when it
    // sent one, else the request layer's.
    void failureStateAndRetry_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        QTest::newRow("500") << 500 << QByteArray("<html></html>") << "Erreur serveur 500";
        QTest::newRow("500 with a message")
            << 500 << QByteArray(R"({"message":"Base indisponible"})") << "Base indisponible";
        QTest::newRow("bad page number") << 200 << QByteArray(R"({"data":[],"current_page":"x","last_page":1})")
                                         << "Réponse inattendue du serveur";
        QTest::newRow("no data") << 200 << QByteArray(R"({"current_page":1,"last_page":1})")
                                 << "Réponse inattendue du serveur";
    }
    void failureStateAndRetry()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        seedSales(3);
        // The table is seeded, so once the override is cleared the retry finds three rows.
        env->server().setOverride("GET", kPath, DevOverride{status, body});
        open(saleConfig(), false);
        QTRY_COMPARE(visiblePanel(), QStringLiteral("failureState"));
        QVERIFY(!frame->isLoading());
        QCOMPARE(frame->findChild<QLabel *>("failureText")->text(), text);
        auto *retry = frame->findChild<QPushButton *>("retryButton");
        QVERIFY(retry && retry->isVisible());
        QCOMPARE(retry->text(), QStringLiteral("Réessayer"));
        QVERIFY(TestEnv::toastTexts().isEmpty());
        // A picture of the page is taken once, for the plain 500 row only.
        if (QByteArray(QTest::currentDataTag()) == "500")
            TestEnv::pagePicture(window, QStringLiteral("PagedListFailureState"));

        // The search typed meanwhile goes with the retry; the server has recovered.
        env->server().clearOverrides();
        // `setText` instead of typing, so the retry click, not a debounced search, sends this
        // text.
        frame->searchEdit()->setText(QStringLiteral("FV-00"));
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_COMPARE(visiblePanel(), QStringLiteral("tablePanel"));
        QCOMPARE(loads().last().rawQuery, QStringLiteral("page=1&search=FV-00"));
        QCOMPARE(frame->rows().size(), 3);
        QVERIFY(!frame->findChild<QWidget *>("failureState")->isVisible());
    }

    // Rows of the same search stay over a failure, which comes as a toast; a
    // failure for another search shows the failure state.
    void failureOverRows()
    {
        seedSales(3);
        open(saleConfig());
        env->server().setOverride("GET", kPath, DevOverride{503, "<html></html>"});
        frame->reload(1);
        // The first load is reply 1 and this reload is reply 2.
        QTRY_COMPARE(finished, 2);
        QTRY_VERIFY(!frame->isLoading());
        QCOMPARE(visiblePanel(), QStringLiteral("tablePanel"));
        QCOMPARE(frame->rows().size(), 3);
        QCOMPARE(frame->findChild<QLabel *>("pagerLabel")->text(), QStringLiteral("Page 1 sur 1"));
        // Reloading the same search keeps the three rows and the pager, and reports the 503 only
        // as a toast.
        QTRY_COMPARE(TestEnv::toastTexts(), QStringList{QStringLiteral("Erreur serveur 503")});
        TestEnv::closeToasts();

        typeSearch(QStringLiteral("FV"));
        // The typed search is reply 3; its failure finds no rows for that search, so the failure
        // panel replaces the table.
        QTRY_COMPARE(finished, 3);
        QTRY_COMPARE(visiblePanel(), QStringLiteral("failureState"));
        // The failure panel and a toast do not appear together; the earlier toast was closed
        // above.
        QVERIFY(TestEnv::toastTexts().isEmpty());
    }

    // The envelope reader: only the records the list's rule keeps are rows, and a
    // list of none but junk is refused; a last page past the rows the reply
    // counts (or past any sane count) is read as the pages the rows fill.
    void envelopeOutOfSense_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("byName"); // the rule: the best sellers' (a designation), else the sales' (an id)
        QTest::addColumn<int>("rows");    // -1: the reply is unreadable
        QTest::addColumn<int>("lastPage");
        QTest::newRow("rows with ids")
            << QByteArray(
                   R"({"data":[{"id":1,"montant_total":1},{"id":"2","montant_total":1}],"current_page":1,"last_page":1})")
            << false << 2 << 1;
        QTest::newRow("records without ids")
            << QByteArray(
                   R"({"data":[{},{"identifiant":"X"},{"id":3,"montant_total":1}],"current_page":1,"last_page":1})")
            << false << 1 << 1;
        QTest::newRow("non-records among the rows")
            << QByteArray(R"({"data":["x",null,7,{"id":3,"montant_total":1}],"current_page":1,"last_page":1})") << false
            << 1 << 1;
        QTest::newRow("rows of another rule")
            << QByteArray(R"({"data":[{"designation":"A"},{}],"current_page":1,"last_page":1})") << true << 1 << 1;
        QTest::newRow("none but junk") << QByteArray(
                                              R"({"data":[{},"x",null,{"id":0}],"current_page":1,"last_page":1})")
                                       << false << -1 << 0;
        QTest::newRow("no rows") << QByteArray(R"({"data":[],"current_page":1,"last_page":1})") << false << 0 << 1;
        QTest::newRow("last page in sense")
            << QByteArray(
                   R"({"data":[{"id":1,"montant_total":1}],"current_page":1,"last_page":3,"per_page":50,"total":101})")
            << false << 1 << 3;
        QTest::newRow("a billion pages of 3 rows")
            << QByteArray(
                   R"({"data":[{"id":1,"montant_total":1}],"current_page":1,"last_page":1000000000,"per_page":50,"total":3})")
            << false << 1 << 1;
        QTest::newRow("a billion pages, rows not counted")
            << QByteArray(R"({"data":[{"id":1,"montant_total":1}],"current_page":1,"last_page":1000000000})") << false
            << 1 << 1;
        QTest::newRow("last page 0") << QByteArray(R"({"data":[],"current_page":1,"last_page":0})") << false << -1 << 0;
    }
    void envelopeOutOfSense()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, byName);
        QFETCH(int, rows);
        QFETCH(int, lastPage);
        // Reads the body straight into `PagedReply`, with no frame or server involved.
        const QJsonValue reply = QJsonDocument::fromJson(body).object();
        const PagedReply::Keep rule = Readable::keeper(byName ? &Readable::bestSeller : &Readable::sale);
        if (rows < 0) {
            // Both throwing rows show the rule: "none but junk" keeps nothing out of four entries,
            // and a last page of 0 is refused even with an empty `data`.
            QVERIFY_THROWS_EXCEPTION(ApiError, PagedReply::read(reply, Envelope::TopLevel, rule));
            return;
        }
        const PagedReply page = PagedReply::read(reply, Envelope::TopLevel, rule);
        QCOMPARE(page.rows.size(), rows);
        // What is left out is counted, for the note under the table.
        QCOMPARE(page.unreadable, reply.toObject().value("data").toArray().size() - rows);
        // A total of 3 at 50 a page fills one page, so a last page of a billion reads as 1; with
        // no total the one row read gives 1 as well.
        QCOMPARE(page.lastPage, lastPage);
    }

    // On screen: the pager never says "sur 1000000000": the page's rows are shown
    // with the one page they fill.
    void hugeLastPageReadsAsThePagesTheRowsFill()
    {
        seedSales(3);
        open(saleConfig());
        // The first load's toast list is cleared so the final check sees only what this reload
        // produced.
        TestEnv::closeToasts();
        env->server().setOverride(
            "GET", kPath,
            DevOverride{
                200,
                R"({"data":[{"id":1,"identifiant":"X","montant_total":1}],"current_page":1,"last_page":1000000000,"per_page":50,"total":1})"});
        frame->reload(1);
        QTRY_COMPARE(finished, 2);
        QCOMPARE(frame->rows().size(), 1);
        // The frame reports the corrected last page, not the billion the reply gave.
        QCOMPARE(frame->lastPage(), 1);
        QCOMPARE(frame->findChild<QLabel *>("pagerLabel")->text(), QStringLiteral("Page 1 sur 1"));
        QCOMPARE(visiblePanel(), QStringLiteral("tablePanel"));
        QVERIFY(TestEnv::toastTexts().isEmpty());
    }

    // A mixed page shows its readable rows, a sale without a number among them,
    // and says under its table how many it left out; a page read whole says nothing.
    void mixedPageSaysWhatItLeftOut()
    {
        env->server().setOverride(
            "GET", kPath,
            DevOverride{
                200,
                envelope(QJsonArray{sale(1, "FV-1", 10), QJsonObject{{"id", 0}},
                                    QJsonObject{{"id", 2}, {"montant_total", "dix"}},
                                    QJsonObject{{"id", 3}, {"identifiant", QJsonValue::Null}, {"montant_total", 5}}},
                         1, 1),
                "application/json", 0, false, 1});
        open(saleConfig());
        QCOMPARE(frame->rows().size(), 2);
        auto *note = frame->findChild<QLabel *>("unreadableNoteLabel");
        QVERIFY(note);
        QVERIFY(!note->isHidden());
        QCOMPARE(note->text(), QStringLiteral("2 enregistrement(s) illisible(s) non affiché(s)"));
        // Seeds two clean sales for the reload; the check after it expects both rows and a hidden
        // note.
        seedSales(2);
        frame->reload(1);
        QTRY_COMPARE(finished, 2);
        QTRY_VERIFY(!frame->isLoading());
        QCOMPARE(frame->rows().size(), 2);
        QVERIFY(note->isHidden());
    }

    void staleReplyIsDropped()
    {
        seedSales(3);
        // The first load answers late with another row; the newer load answers first.
        env->server().setOverride(
            "GET", kPath,
            DevOverride{200, envelope(QJsonArray{sale(99, "OLD", 1)}, 1, 1), "application/json", 400, false, 1});
        open(saleConfig(), false);
        // Fired while the first load is still pending, so two requests are in flight at once.
        frame->reload(1);
        // Waiting on `finished` rather than `isLoading` makes sure the late reply has also arrived
        // before the rows are checked.
        QTRY_COMPARE(finished, 2);
        QVERIFY(!frame->isLoading());
        // Three rows numbered from FV-003 come from the seeded table, not from the override's
        // single row.
        QCOMPARE(frame->rows().size(), 3);
        QCOMPARE(frame->rows().first().value("identifiant").toString(), QStringLiteral("FV-003"));
    }

    void purchaseListVariant()
    {
        // Paging under meta, rows numbered across pages, a clear icon that also
        // cancels the pending search, no request without a token.
        const TestEnv::RealDebounce pause;
        QJsonArray rows;
        for (int i = 0; i < 3; ++i)
            rows.append(sale(i + 1, QStringLiteral("X%1").arg(i), 10));
        path = kPurchasePath;
        // Current page 3 of 8, nested under `meta`; each load of this path gets the same body.
        env->server().setOverride("GET", path, DevOverride{200, envelope(rows, 3, 8, true)});
        PagedListConfig config = saleConfig();
        config.fetch = &fetchPurchases;
        config.envelope = Envelope::Meta;
        // Numbering carries across pages: page 3 starts at (3 − 1) × 50 + 1 = 101, as the check
        // below expects.
        config.numberStep = 50;
        config.clearButton = true;
        config.requireToken = true;
        open(config);
        QCOMPARE(frame->currentPage(), 3);
        QCOMPARE(frame->lastPage(), 8);
        QCOMPARE(frame->table()->model()->index(0, 0).data().toString(), QStringLiteral("101"));
        QCOMPARE(loads().first().header("Accept"), QByteArray("application/json"));
        // On page 3 of 8 the pager shows buttons up to page 5 and not page 6.
        QVERIFY(frame->findChild<QPushButton *>("page5Button"));
        QVERIFY(!frame->findChild<QPushButton *>("page6Button"));

        auto *clear = frame->findChild<QToolButton *>("searchClearButton");
        // The clear icon is hidden while the field is empty and shows once text is typed.
        QVERIFY(clear->isHidden());
        typeSearch("abc");
        QVERIFY(clear->isVisible());
        QTest::mouseClick(clear, Qt::LeftButton);
        // The field is empty right after the click, before any load is sent.
        QCOMPARE(frame->searchText(), QString());
        QTRY_COMPARE(loads().size(), 2);
        QCOMPARE(loads().last().rawQuery, QStringLiteral("page=1&search="));
        QTRY_VERIFY(!frame->isLoading());
        // The search typed before the clear never goes out.
        QTRY_COMPARE(finished, 2);
        // No debounce is left waiting, so the typed `abc` can never be sent later.
        QVERIFY(!Kit::Debounce::anyPending());
        QCOMPARE(loads().size(), 2);

        window.reset();
        // The reset leaves no token stored, and `init`'s sign-in is not repeated.
        env->reset(); // no token stored
        finished = 0;
        // With `requireToken` the frame fails before sending, so `open`'s wait for the load to end
        // returns at once.
        open(config);
        // Nothing sent, and not "nothing found": the failure says why.
        QCOMPARE(visiblePanel(), QStringLiteral("failureState"));
        QCOMPARE(frame->findChild<QLabel *>("failureText")->text(), QStringLiteral("Token non trouvé"));
        QCOMPARE(loads().size(), 0);
    }
};

// Supplies `main` for this test class; the `.moc` include after it is needed because the class is
// declared in this .cpp file.
MIRVOLA_TEST_MAIN(TestPagedList)
#include "tst_paged_list.moc"
