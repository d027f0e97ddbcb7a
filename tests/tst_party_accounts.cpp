// The client and supplier account pages against the stand-in server: balances,
// search and pages, and pull-to-refresh from the wheel, the touchpad and a drag.
#include "core/config.h"
#include "core/http.h"
#include "core/widgets/kit/record_table.h"
#include "core/widgets/notification.h"
#include "screens/admin/clients/client_compte.h"
#include "screens/admin/fournisseurs/fournisseurs_compte.h"
#include "support/amount_text.h"
#include "support/fault_proxy.h"
#include "support/fixture.h"
#include "support/test_main.h"

#include <QAction>
#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <memory>

namespace {

enum class AccountsKind { Clients, Fournisseurs };

// Maps each kind to its endpoint path fragment. loads() matches it against recorded requests, and
// finished() matches it as a substring of reply URLs through QStringList::filter.
QString accountPathOf(AccountsKind kind)
{
    return kind == AccountsKind::Clients ? QStringLiteral("compte-clients-v02")
                                         : QStringLiteral("compte-fournisseurs-v02");
}

// Collects what send() saw. statuses keeps one entry per request, in order; last keeps only the
// most recent reply body; done turns true only after every request has been awaited.
struct AccountsRaw
{
    bool done = false;
    QList<int> statuses;
    QString last;
};

// Sends the requests one after the other, as another page of the application would.
QCoro::Task<> send(QList<ApiRequest> requests, AccountsRaw *out)
{
    // Each request is awaited before the next starts, so a later request sees the server state
    // left by the earlier ones, for example a cart filled before the sale that reads it.
    for (ApiRequest &r : requests) {
        const ApiReply reply = co_await Http::send(r);
        out->statuses << reply.status;
        // Overwritten on every reply, so after the loop this holds the final body, which the
        // caller prints when a status is not 200.
        out->last = QString::fromUtf8(reply.body);
    }
    // The coroutine runs on the event loop, so callers poll this flag with QTRY_VERIFY rather than
    // reading the lists straight away.
    out->done = true;
}

} // namespace

// Registering the enum lets QTest::addColumn<AccountsKind> and QFETCH carry it as a data column.
Q_DECLARE_METATYPE(AccountsKind)

class TestPartyAccounts : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Owns the top-level widget built by TestEnv::show; cleanup() resets it, which destroys the
    // page between cases.
    std::unique_ptr<QWidget> window;
    // Guarded pointer, so it turns null once window is destroyed rather than dangling.
    QPointer<PartyAccountsPage> page;
    // URLs of replies the shared network manager finished, cancelled ones excluded; init() empties
    // it so counts are per case.
    QStringList finishedUrls;

    // Looks the widget up by object name under the page and aborts the whole run with qFatal when
    // it is absent, so a renamed widget fails loudly instead of returning null.
    template <class T> T *child(const QString &name) const
    {
        T *w = page->findChild<T *>(name);
        if (!w)
            qFatal("no widget %s", qPrintable(name));
        return w;
    }
    Kit::RecordTable *table() const { return child<Kit::RecordTable>("accountsTable"); }
    // Every POST the server recorded for this kind's path, counted by the cases to tell how many
    // loads or refreshes reached the server.
    QList<RecordedRequest> loads(AccountsKind kind) const
    {
        return env->server().requestsTo("POST", accountPathOf(kind));
    }
    // Unlike loads(), this counts replies that came back to the application, so waiting on it
    // waits for a failing answer to arrive, not just for the request to leave.
    int finished(AccountsKind kind) const { return int(finishedUrls.filter(accountPathOf(kind)).size()); }

    // With waitLoaded false the page is shown without waiting for its first load; the failure
    // cases use this and wait on finished() instead.
    void open(AccountsKind kind, bool waitLoaded = true)
    {
        const TestEnv::Show how{.waitLoaded = waitLoaded};
        if (kind == AccountsKind::Clients)
            page = TestEnv::show<ClientComptePage>(QSize(1280, 900), window, how);
        else
            page = TestEnv::show<FournisseursComptePage>(QSize(1280, 900), window, how);
    }

    // Scans the rows and compares the nameLabel inside column 1's cell widget; returns -1 when no
    // row shows that name.
    int rowOf(const QString &name) const
    {
        for (int r = 0; r < table()->model()->rowCount(); ++r)
            if (table()->cellWidget(r, 1)->findChild<QLabel *>("nameLabel")->text() == name)
                return r;
        return -1;
    }

    // Delivers a synthetic wheel event to the page scroll area's viewport, 10 px below its top
    // edge and centred horizontally. angle is in eighths of a degree, so 120 is one notch; pixels
    // models a touchpad step with a zero angle.
    void wheel(QPoint angle, QPoint pixels = QPoint())
    {
        QWidget *viewport = child<QScrollArea>("pageScroll")->viewport();
        const QPointF pos(viewport->width() / 2.0, 10);
        QWheelEvent event(pos, viewport->mapToGlobal(pos), pixels, angle, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        // sendEvent delivers synchronously, so the indicator can be checked on the very next line.
        QApplication::sendEvent(viewport, &event);
    }

private slots:
    void initTestCase()
    {
        // The environment and this connection are made once and last for every case, which is why
        // finishedUrls must be cleared per case.
        env = std::make_unique<TestEnv>();
        QObject::connect(Http::manager(), &QNetworkAccessManager::finished, this, [this](QNetworkReply *reply) {
            // Replies aborted when an earlier case's page went do not count.
            if (reply->error() != QNetworkReply::OperationCanceledError)
                finishedUrls << reply->url().toString();
        });
    }

    void init()
    {
        // Server tables and recorded requests are reset before signing in, so each case starts
        // from the fixture data with no requests logged.
        env->reset();
        env->signIn();
        finishedUrls.clear();
    }

    void cleanup()
    {
        // Toasts are closed and the toast host detached before window.reset() destroys the page
        // they were shown in.
        TestEnv::closeToasts();
        ToastHost::instance().setHost(nullptr);
        window.reset();
    }

    void balancesAndPicture_data()
    {
        QTest::addColumn<AccountsKind>("kind");
        QTest::addColumn<QString>("pageClass");
        QTest::addColumn<QString>("party");
        QTest::addColumn<QString>("invoiced");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QString>("owed");
        // Owed is invoiced minus paid: 52 000 − 17 333 = 34 667 here, and 1 314 000 − 754 000 =
        // 560 000 for suppliers; kNnbsp is the thousands separator the cells render.
        QTest::newRow("clients") << AccountsKind::Clients << "ClientComptePage"
                                 << "IBRAHIMA"
                                 << "52" + kNnbsp + "000"
                                 << "17" + kNnbsp + "333"
                                 << "34" + kNnbsp + "667";
        QTest::newRow("suppliers") << AccountsKind::Fournisseurs << "FournisseursComptePage"
                                   << "PHARMAGUI DISTRIBUTION"
                                   << "1" + kNnbsp + "314" + kNnbsp + "000"
                                   << "754" + kNnbsp + "000"
                                   << "560" + kNnbsp + "000";
    }
    void balancesAndPicture()
    {
        QFETCH(AccountsKind, kind);
        QFETCH(QString, pageClass);
        QFETCH(QString, party);
        QFETCH(QString, invoiced);
        QFETCH(QString, paid);
        QFETCH(QString, owed);
        open(kind);
        // Opening sends exactly one load: page 1 with an empty search in the query string, an
        // empty POST body and a JSON content type.
        QCOMPARE(loads(kind).size(), 1);
        const RecordedRequest first = loads(kind).first();
        QCOMPARE(first.rawQuery, QStringLiteral("page=1&search="));
        QVERIFY(first.body.isEmpty());
        QCOMPARE(first.header("Content-Type"), QByteArray("application/json"));
        const int row = rowOf(party);
        QVERIFY(row >= 0);
        QCOMPARE(table()->cellText(row, 2), invoiced);
        QCOMPARE(table()->cellText(row, 3), paid);
        QCOMPARE(table()->cellText(row, 4), owed);
        // The owed column is drawn in one fixed colour, checked through the cell's colour value.
        QCOMPARE(table()->cell(row, 4).colour, QColor(0xDC, 0x26, 0x26));
        QVERIFY(TestEnv::pagePicture(window, pageClass));
    }

    // Eleven clients that all match the search make the filtered list span two pages, and one
    // client with a null first name exercises the avatar fallback.
    void searchPagesAndInitials()
    {
        QJsonArray clients = env->server().table("clients");
        for (int i = 0; i < 11; ++i)
            clients.append(QJsonObject{{"id", 100 + i},
                                       {"prenom", QStringLiteral("élodie %1").arg(i)},
                                       {"nom", "X"},
                                       {"telephone", QJsonValue::Null}});
        clients.append(QJsonObject{{"id", 200}, {"prenom", QJsonValue::Null}, {"nom", "SANS"}, {"telephone", "1"}});
        env->server().setTable("clients", clients);
        open(AccountsKind::Clients);
        // A null first name gives the avatar "?"; the accented lower-case first name in the next
        // row gives an upper-case accented initial.
        QCOMPARE(table()->cellWidget(0, 1)->findChild<QLabel *>("avatarLabel")->text(), QStringLiteral("?"));
        QCOMPARE(table()->cellWidget(1, 1)->findChild<QLabel *>("avatarLabel")->text(), QStringLiteral("É"));

        auto *search = child<QLineEdit>("searchEdit");
        search->setFocus();
        QTest::keyClicks(search, "odie");
        // The search request follows the typing asynchronously, so the count is polled until the
        // second load shows up.
        QTRY_COMPARE(loads(AccountsKind::Clients).size(), 2);
        QCOMPARE(loads(AccountsKind::Clients).last().rawQuery, QStringLiteral("page=1&search=odie"));
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(page->lastPage(), 2);
        // The pager keeps the text in the box as the filter; page 2 numbers from 1.
        QTest::mouseClick(child<QPushButton>("nextPageButton"), Qt::LeftButton);
        QTRY_COMPARE(loads(AccountsKind::Clients).size(), 3);
        QCOMPARE(loads(AccountsKind::Clients).last().rawQuery, QStringLiteral("page=2&search=odie"));
        QTRY_COMPARE(page->currentPage(), 2);
        // Row numbers start again from 1 on page 2.
        QCOMPARE(table()->cellText(0, 0), QStringLiteral("1"));

        // Clearing the search reloads page 1 with an empty filter.
        child<QAction>("clearSearchAction")->trigger();
        QTRY_COMPARE(loads(AccountsKind::Clients).size(), 4);
        QCOMPARE(loads(AccountsKind::Clients).last().rawQuery, QStringLiteral("page=1&search="));
        QTest::keyClicks(search, "personne");
        // A search that matches no account shows the empty state and hides the table.
        QTRY_VERIFY(child<QWidget>("emptyState")->isVisible());
        QVERIFY(!table()->isVisible());
    }

    void pullToRefresh_data()
    {
        QTest::addColumn<int>("how"); // 0 wheel notches, 1 touchpad pixels, 2 mouse drag
        QTest::newRow("wheel") << 0;
        QTest::newRow("touchpad") << 1;
        QTest::newRow("drag on the background") << 2;
    }
    void pullToRefresh()
    {
        QFETCH(int, how);
        // A search is typed first so the case can check that the refresh keeps the filter and the
        // text in the box.
        open(AccountsKind::Fournisseurs);
        auto *search = child<QLineEdit>("searchEdit");
        search->setFocus();
        QTest::keyClicks(search, "ma");
        QTRY_COMPARE(loads(AccountsKind::Fournisseurs).size(), 2);
        QTRY_VERIFY(!page->isLoading());

        // The refresh's reply is held back so that the spinner can be seen.
        env->server().setOverride("POST", accountPathOf(AccountsKind::Fournisseurs),
                                  DevOverride{200, "{}", "application/json", 0, true});
        auto *indicator = child<QWidget>("refreshIndicator");
        if (how == 0) {
            wheel(QPoint(0, 120)); // one notch is not enough
            QVERIFY(!indicator->isVisible());
            wheel(QPoint(0, 120));
        } else if (how == 1) {
            // Three 30 px touchpad steps trigger the pull; after two (60 px) the indicator is
            // still hidden.
            wheel(QPoint(0, 0), QPoint(0, 30));
            wheel(QPoint(0, 0), QPoint(0, 30));
            QVERIFY(!indicator->isVisible());
            wheel(QPoint(0, 0), QPoint(0, 30));
        } else {
            QWidget *background = child<QWidget>("pageContent");
            const QPoint start(background->width() - 8, 8); // the margin beside the banner
            QTest::mousePress(background, Qt::LeftButton, Qt::NoModifier, start);
            // A 40 px drag leaves the indicator hidden; carried on to 100 px and released, it
            // starts the refresh.
            QTest::mouseMove(background, start + QPoint(0, 40));
            QVERIFY(!indicator->isVisible());
            QTest::mouseMove(background, start + QPoint(0, 100));
            QTest::mouseRelease(background, Qt::LeftButton, Qt::NoModifier, start + QPoint(0, 100));
        }
        // Since the reply is held back, the indicator stays up long enough to be seen; the refresh
        // asks for page 1 with the current search.
        QTRY_VERIFY(indicator->isVisible());
        QTRY_COMPARE(loads(AccountsKind::Fournisseurs).size(), 3);
        QCOMPARE(loads(AccountsKind::Fournisseurs).last().rawQuery, QStringLiteral("page=1&search=ma"));
        QCOMPARE(search->text(), QStringLiteral("ma"));
    }

    // A pull while a reload runs starts nothing: however many notches or touchpad
    // steps come meanwhile, one request goes; once it is answered a new pull
    // refreshes again.
    void pullsDuringOneReloadSendOne_data()
    {
        QTest::addColumn<AccountsKind>("kind");
        QTest::addColumn<bool>("touchpad");
        QTest::newRow("clients, wheel notches") << AccountsKind::Clients << false;
        QTest::newRow("suppliers, wheel notches") << AccountsKind::Fournisseurs << false;
        QTest::newRow("clients, touchpad") << AccountsKind::Clients << true;
    }
    void pullsDuringOneReloadSendOne()
    {
        QFETCH(AccountsKind, kind);
        QFETCH(bool, touchpad);
        // A proxy between the application and the server lets the case hold a reply; the base URL
        // is pointed back at the server at the end of the case.
        FaultProxy proxy(env->server().port());
        AppConfig::setBaseUrl(proxy.baseUrl());
        open(kind);
        QCOMPARE(loads(kind).size(), 1);
        // Events are processed after each step, so timers and replies run between the steps as
        // they would during a real gesture.
        auto pull = [&](int steps) {
            for (int i = 0; i < steps; ++i) {
                if (touchpad)
                    wheel(QPoint(0, 0), QPoint(0, 30));
                else
                    wheel(QPoint(0, 120));
                QCoreApplication::processEvents();
            }
        };
        // Holds the next reply on this path; heldReplies() reaching 1 shows that the refresh
        // reached the server and is waiting.
        proxy.holdReplies("POST", accountPathOf(kind), 1);
        pull(25);
        QTRY_COMPARE(proxy.heldReplies(), 1);
        pull(25);
        QTest::qWait(50); // what does not happen: a second request reaching the server
        // Two loads in all, the first load and one refresh, although fifty steps were sent while
        // it ran.
        QCOMPARE(loads(kind).size(), 2);
        QVERIFY(page->isRefreshing());
        QVERIFY(child<QWidget>("refreshIndicator")->isVisible());

        // releaseHeld returns how many replies it let through, here the one refresh.
        QCOMPARE(proxy.releaseHeld(), 1);
        QTRY_VERIFY(!page->isRefreshing());
        QVERIFY(!page->isLoading());
        QVERIFY(table()->isVisible());
        QCOMPARE(loads(kind).size(), 2);
        // Four steps are more than either input needs: two notches suffice, and three 30 px
        // touchpad steps.
        pull(4);
        QTRY_COMPARE(loads(kind).size(), 3);
        QTRY_VERIFY(!page->isRefreshing());
        AppConfig::setBaseUrl(env->server().baseUrl());
    }

    // A wheel that goes on turning once its refresh is answered starts no other:
    // one gesture refreshes once; after a pause of the wheel a new one refreshes again.
    void oneRefreshForAGesture()
    {
        // Kept for the whole case, since the check depends on the wheel's pause being timed in
        // real time.
        const TestEnv::RealDebounce pauses; // the wheel's pause is what this is about
        FaultProxy proxy(env->server().port());
        AppConfig::setBaseUrl(proxy.baseUrl());
        open(AccountsKind::Clients);
        proxy.holdReplies("POST", accountPathOf(AccountsKind::Clients), 1);
        wheel(QPoint(0, 120));
        wheel(QPoint(0, 120));
        QTRY_COMPARE(proxy.heldReplies(), 1);
        QCOMPARE(proxy.releaseHeld(), 1);
        // The notches keep coming while the answer comes in, and after it.
        while (page->isRefreshing()) {
            wheel(QPoint(0, 120));
            QTest::qWait(5);
        }
        for (int i = 0; i < 25; ++i) {
            wheel(QPoint(0, 120));
            QTest::qWait(5);
        }
        QCOMPARE(loads(AccountsKind::Clients).size(), 2);
        // The wheel pauses: the next pull is a new gesture.
        QTest::qWait(PartyAccountsPage::kGesturePauseMs + 50);
        wheel(QPoint(0, 120));
        wheel(QPoint(0, 120));
        QTRY_COMPARE(loads(AccountsKind::Clients).size(), 3);
        QTRY_VERIFY(!page->isRefreshing());
        AppConfig::setBaseUrl(env->server().baseUrl());
    }

    void refreshBringsBackAFailedList()
    {
        // The override answers 500 for one request only, so the first load fails and the refresh
        // after it gets the normal list.
        env->server().setOverride("POST", accountPathOf(AccountsKind::Clients),
                                  DevOverride{500, "{}", "application/json", 0, false, 1});
        open(AccountsKind::Clients, false);
        // The page was opened without waiting, so the case waits until the failing reply has come
        // back.
        QTRY_COMPARE(finished(AccountsKind::Clients), 1);
        // The failure's text and "Réessayer" where the accounts go; a pull refreshes too.
        QTRY_VERIFY(!page->isLoading());
        QVERIFY(child<QWidget>("failureState")->isVisible());
        QVERIFY(child<QWidget>("retryButton")->isVisible());
        QVERIFY(!child<QWidget>("listShimmer")->isVisible());
        // An angle of 240 is two notches in one event, enough to pull.
        wheel(QPoint(0, 240));
        QTRY_VERIFY(table()->isVisible());
        QVERIFY(!page->isLoading());
        QVERIFY(!child<QWidget>("failureState")->isVisible());
        QVERIFY(!child<QWidget>("refreshIndicator")->isVisible());
        // The refresh brings back the fixture's four clients.
        QCOMPARE(table()->model()->rowCount(), 4);
    }

    // A credit sale and a supplier settlement made through the stand-in show after a refresh.
    void balancesFollowSalesAndSettlements_data()
    {
        QTest::addColumn<AccountsKind>("kind");
        QTest::addColumn<QString>("party");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        // Before and after are the balance shown in column 4. The sale totals 25 000 (two at 12
        // 500) with 5 000 paid, so 0 becomes 20 000; the 100 000 settlement takes the supplier
        // from 560 000 to 460 000.
        QTest::newRow("credit sale to a client") << AccountsKind::Clients << "FATOUMATA"
                                                 << "0"
                                                 << "20" + kNnbsp + "000";
        QTest::newRow("settlement to a supplier") << AccountsKind::Fournisseurs << "PHARMAGUI DISTRIBUTION"
                                                  << "560" + kNnbsp + "000"
                                                  << "460" + kNnbsp + "000";
    }
    void balancesFollowSalesAndSettlements()
    {
        QFETCH(AccountsKind, kind);
        QFETCH(QString, party);
        QFETCH(QString, before);
        QFETCH(QString, after);
        open(kind);
        QCOMPARE(table()->cellText(rowOf(party), 4), before);

        AccountsRaw done;
        if (kind == AccountsKind::Clients) {
            // Two boxes at 12 500 in the cart, sold on credit to client 1 with 5 000 paid now.
            QCoro::Task<> t = send(
                {ApiRequest::post("paniers-store", HeaderSet::JsonToken, JsonWriter().add("id", 1).add("quantite", 2)),
                 ApiRequest::post("ventes-store-credit", HeaderSet::JsonToken,
                                  JsonWriter()
                                      .add("statuts", 0)
                                      .add("remise", 0)
                                      .add("montant_total", 25000)
                                      .add("montant_recu", 5000)
                                      .add("dateFacture", "2026-12-15")
                                      .add("fournisseur_id", 1)
                                      .add("mode_paiement_id", 1)
                                      .add("date_remboursement", "2026-12-30"))},
                &done);
            QTRY_VERIFY(done.done);
        } else {
            QCoro::Task<> t = send({ApiRequest::post("commandes-payer/2", HeaderSet::JsonToken,
                                                     JsonWriter()
                                                         .add("montant", 100000.0)
                                                         .add("mode_paiement_id", 1)
                                                         .add("libelle", "Acompte")
                                                         .add("date_reglements", "2026-12-15T10:00:00.000"))},
                                   &done);
            QTRY_VERIFY(done.done);
        }
        // Every request must have answered 200; otherwise the last reply body is printed as the
        // failure message.
        QVERIFY2(done.statuses == QList<int>(done.statuses.size(), 200), qPrintable(done.last));
        // Two notches refresh the page; once the second load has finished, the row shows the new
        // balance.
        wheel(QPoint(0, 240));
        QTRY_COMPARE(loads(kind).size(), 2);
        QTRY_VERIFY(!page->isRefreshing());
        QTRY_COMPARE(table()->cellText(rowOf(party), 4), after);
    }

    void supplierRefusalLogsStatus()
    {
        env->server().setOverride("POST", accountPathOf(AccountsKind::Fournisseurs), DevOverride{503, "{}"});
        // QTest fails the case if the page never logs the status as a debug message, and otherwise
        // keeps the message out of the output.
        QTest::ignoreMessage(QtDebugMsg, "503");
        open(AccountsKind::Fournisseurs, false);
        QTRY_COMPARE(finished(AccountsKind::Fournisseurs), 1);
        QTRY_VERIFY(!page->isLoading());
        QVERIFY(child<QWidget>("failureState")->isVisible());
    }
};

MIRVOLA_TEST_MAIN(TestPartyAccounts)
#include "tst_party_accounts.moc"
