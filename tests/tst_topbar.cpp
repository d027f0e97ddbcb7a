// The top bar: the pharmacy's name from ma-pharmacies, its reply shapes and
// failures, the headers it sends and the menu button of the narrow layout.
#include "core/http.h"
#include "core/infoetablissement.h"
#include "core/store.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/notification.h"
#include "core/widgets/theme.h"
#include "core/widgets/topbar.h"
#include "services/api_produits.h"
#include "support/fixture.h"
#include "support/test_main.h"

#include <QApplication>
#include <QFrame>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <memory>

namespace {

// Texts of the qDebug messages received since the last init(); tests use its size or emptiness to
// tell whether the bar logged anything.
QStringList g_debugLines;
// The handler that was active before captureDebug was installed; cleanupTestCase puts it back.
QtMessageHandler g_previous = nullptr;

// Keeps only QtDebugMsg lines for the tests to inspect, then hands every message, of any type, to
// the handler that was installed before, so output still reaches it.
void captureDebug(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtDebugMsg)
        g_debugLines << message;
    if (g_previous)
        g_previous(type, context, message);
}

} // namespace

// One TestEnv serves every test and is reset before each one; the bar's parent widget is remade by
// each openBar call.
class TestTopBar : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> m_env;
    // Owns the bar through Qt parenting: resetting it in cleanup() deletes the bar too, so no bar
    // from one test lingers into the next.
    std::unique_ptr<QWidget> m_host;

    // Builds a new host, which deletes any previous host and its bar, and sizes both host and bar
    // to the given width at TopBar::kHeight. The host is shown so visibility checks such as the
    // menu button's can pass. The width lets tests try narrow layouts, e.g. 320 for the cut name.
    TopBar *openBar(int width = 1000)
    {
        m_host = std::make_unique<QWidget>();
        m_host->resize(width, TopBar::kHeight);
        auto *bar = new TopBar(m_host.get());
        bar->resize(width, TopBar::kHeight);
        m_host->show();
        return bar;
    }

private slots:
    // The theme is applied before any widget exists, so the fonts and palette checked in look()
    // come from it; the capture handler is installed once for the whole run.
    void initTestCase()
    {
        Theme::apply(*qApp);
        m_env = std::make_unique<TestEnv>();
        g_previous = qInstallMessageHandler(captureDebug);
    }
    // Restores the handler saved in initTestCase.
    void cleanupTestCase() { qInstallMessageHandler(g_previous); }
    // Clears the captured lines so each test, and each data row, sees only its own messages.
    void init()
    {
        m_env->reset();
        g_debugLines.clear();
    }
    // Deleting the host here also deletes the bar it parents.
    void cleanup() { m_host.reset(); }

    // The placeholder is read straight after openBar, before the event loop has delivered the
    // server's answer; the uppercase name only appears once QTRY_COMPARE lets events run.
    void showsThePharmacyOfTheSignedInUser()
    {
        m_env->signIn();
        TopBar *bar = openBar();
        QCOMPARE(bar->titleText(), QStringLiteral("CHARGEMENT..."));
        QTRY_COMPARE(bar->titleText(), QStringLiteral("PHARMACIE DU NIGER"));

        // Exactly one read is expected, with a JSON Accept header, the signed-in token as a Bearer
        // value, and no Content-Type since the GET has no body.
        const QList<RecordedRequest> sent = m_env->server().requestsTo("GET", QStringLiteral("ma-pharmacies"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].header("Accept"), QByteArray("application/json"));
        QCOMPARE(sent[0].header("Authorization"), QByteArray("Bearer ") + m_env->token().toUtf8());
        QVERIFY(!sent[0].hasHeader("Content-Type"));
    }

    // "title" holds either the expected text or the marker "stored", which stands for the name
    // UserManager keeps from sign-in, in capitals; "logged" tells whether a debug line is
    // expected.
    void replyShapes_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("logged");
        // With several pharmacies only the first element's name is shown, in capitals.
        QTest::newRow("two pharmacies: the first")
            << QByteArray(R"([{"id":1,"nom":"Pharmacie A"},{"id":2,"nom":"Pharmacie B"}])")
            << QStringLiteral("PHARMACIE A") << false;
        // Without a name from the server, the one stored at sign-in ("stored").
        QTest::newRow("empty array") << QByteArray("[]") << QStringLiteral("stored") << false;
        // A bare object is read like a one-element array.
        QTest::newRow("object") << QByteArray(R"({"id":1,"nom":"Officine Centrale"})")
                                << QStringLiteral("OFFICINE CENTRALE") << false;
        // The capitals keep the accent: "élan" becomes "ÉLAN".
        QTest::newRow("accents kept in capitals")
            << QByteArray(R"([{"id":1,"nom":"pharmacie élan"}])") << QStringLiteral("PHARMACIE ÉLAN") << false;
        // A null first element falls back to the stored name without logging.
        QTest::newRow("first element null") << QByteArray("[null]") << QStringLiteral("stored") << false;
        // A record the pharmacy's rule cannot read is no name to show.
        QTest::newRow("null") << QByteArray("null") << QStringLiteral("stored") << false;
        // A record without an id is refused like one with a bad id.
        QTest::newRow("no id") << QByteArray(R"({"nom":"Pharmacie A"})") << QStringLiteral("stored") << false;
        // A negative id counts as unreadable, so the stored name is shown.
        QTest::newRow("id -1") << QByteArray(R"({"id":-1,"nom":"Pharmacie A"})") << QStringLiteral("stored") << false;
        // An id given as a text with a huge exponent is refused as well.
        QTest::newRow("id 1E9999") << QByteArray(R"({"id":"1E9999","nom":"Pharmacie A"})") << QStringLiteral("stored")
                                   << false;
        // A number where the name should be is no name.
        QTest::newRow("name a number") << QByteArray(R"({"id":1,"nom":-1})") << QStringLiteral("stored") << false;
        QTest::newRow("no nom") << QByteArray(R"([{"adresse":"Kaloum"}])") << QStringLiteral("stored") << false;
        QTest::newRow("a text") << QByteArray(R"("bonjour")") << QStringLiteral("stored") << false;
        // An element that is not an object falls back too.
        QTest::newRow("first element not an object") << QByteArray("[5]") << QStringLiteral("stored") << false;
        // Only a body that does not parse as JSON is logged; every other row here parses and stays
        // silent.
        QTest::newRow("not JSON") << QByteArray("<html>") << QStringLiteral("stored") << true;
    }
    // Each row answers the single read with its body, waits until the bar reports it has loaded,
    // then checks the title, the logging, that no toast appeared and that the read was made once.
    void replyShapes()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, title);
        QFETCH(bool, logged);
        m_env->signIn();
        // Loads the user at once so the stored name can be read before the bar is opened.
        UserManager::instance().loadUserNow();
        // Put in capitals because the bar shows the name that way.
        const QString stored = UserManager::instance().nom().toUpper();
        // Without a stored name the fallback rows could match an empty title by chance.
        QVERIFY(!stored.isEmpty());
        m_env->server().setOverride("GET", QStringLiteral("ma-pharmacies"), DevOverride{200, body});
        TopBar *bar = openBar();
        QTRY_VERIFY(bar->hasLoaded());
        QCOMPARE(bar->titleText(), title == QLatin1String("stored") ? stored : title);
        // A debug line is expected exactly for the rows marked logged.
        QCOMPARE(!g_debugLines.isEmpty(), logged);
        QVERIFY(TestEnv::toastTexts().isEmpty());
        QCOMPARE(m_env->server().countTo("GET", QStringLiteral("ma-pharmacies")), 1);
    }

    // A 401 with no stored name ends on the failure title, with no toast; the server's message
    // goes to exactly one debug line.
    void unauthorizedGoesToTheConsoleOnly()
    {
        m_env->signIn();
        m_env->server().setOverride("GET", QStringLiteral("ma-pharmacies"),
                                    DevOverride{401, R"({"message":"Unauthenticated."})"});
        // No name stored either: the kit's failure text, not a loading word for ever.
        LocalStore::instance().removeUser();
        UserManager::instance().reset();
        TopBar *bar = openBar();
        QTRY_VERIFY(bar->hasLoaded());
        QCOMPARE(bar->titleText(), QStringLiteral("CHARGEMENT IMPOSSIBLE"));
        QVERIFY(TestEnv::toastTexts().isEmpty());
        QCOMPARE(g_debugLines.size(), 1);
        QVERIFY(g_debugLines[0].contains(QStringLiteral("Unauthenticated.")));
        // Checks the token string is absent from the logged line, not just the server's message
        // present.
        QVERIFY(!g_debugLines[0].contains(m_env->token())); // the token never reaches a log
    }

    // After a failed read the stored name stands in (the failure text only when
    // none was stored), and the next 2xx answer to any request brings one more
    // read; a refused request brings none.
    void failedReadIsMadeAgain_data()
    {
        // Whether the sign-in name is kept before the bar opens.
        QTest::addColumn<bool>("stored");
        QTest::newRow("a name stored at sign-in") << true;
        QTest::newRow("nothing stored") << false;
    }
    // Each override here answers only the first matching request, which the later steps rely on:
    // the second "ma-pharmacies" read and the second "rayons" call get the server's normal
    // answers.
    void failedReadIsMadeAgain()
    {
        QFETCH(bool, stored);
        m_env->signIn();
        UserManager::instance().loadUserNow();
        const QString storedName = UserManager::instance().nom().toUpper();
        // For the "nothing stored" row the user is removed after its name was read, so the
        // fallback becomes the failure text.
        if (!stored) {
            LocalStore::instance().removeUser();
            UserManager::instance().reset();
        }
        DevServer &server = m_env->server();
        // The first read gets an HTML 503, which puts the bar in its failed state.
        server.setOverride("GET", QStringLiteral("ma-pharmacies"),
                           DevOverride{503, "<html>", "text/html", 0, false, 1});
        server.setOverride("GET", QStringLiteral("rayons"), DevOverride{500, "{}", "application/json", 0, false, 1});
        TopBar *bar = openBar();
        QTRY_VERIFY(bar->hasFailed());
        // The stored name stands in when there is one; otherwise the failure text.
        QCOMPARE(bar->titleText(), stored ? storedName : QStringLiteral("CHARGEMENT IMPOSSIBLE"));

        // A read started by an answer clears the failure at once, inside that answer.
        QCoro::Task<ApiReply> refused = Http::send(ApiRequest::get(QStringLiteral("rayons"), HeaderSet::AcceptToken));
        QTRY_VERIFY(refused.isReady());
        QVERIFY(bar->hasFailed());
        // Still one read after the refused answer.
        QCOMPARE(server.countTo("GET", QStringLiteral("ma-pharmacies")), 1);

        // The second call is answered normally; that 2xx answer is what starts the bar's second
        // read.
        QCoro::Task<ApiReply> answered = Http::send(ApiRequest::get(QStringLiteral("rayons"), HeaderSet::AcceptToken));
        QTRY_VERIFY(answered.isReady());
        // The stored name may already read the same: wait for the second read itself.
        QTRY_COMPARE(server.countTo("GET", QStringLiteral("ma-pharmacies")), 2);
        // The second read gets the normal body, so the server's name replaces the fallback.
        QTRY_COMPARE(bar->titleText(), QStringLiteral("PHARMACIE DU NIGER"));
        QTRY_VERIFY(!bar->hasFailed());
        // Once read, later answers ask nothing more.
        QCoro::Task<ApiReply> later = Http::send(ApiRequest::get(QStringLiteral("rayons"), HeaderSet::AcceptToken));
        QTRY_VERIFY(later.isReady());
        QCOMPARE(server.countTo("GET", QStringLiteral("ma-pharmacies")), 2);
        // Neither the failure nor the retry shows a toast.
        QVERIFY(TestEnv::toastTexts().isEmpty());
    }

    // Null and junk keep the last readable name and are read again at the
    // server's next answer; that read brings a rename made by another session,
    // to the bar and to the identity documents print.
    void junkIsReadAgainAndBringsARename_data()
    {
        // Three bodies the bar cannot use, each given only to the first read.
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("null") << QByteArray("null");
        QTest::newRow("id -1") << QByteArray(R"({"id":-1,"nom":"-1"})");
        QTest::newRow("id 1E9999") << QByteArray(R"({"id":"1E9999","nom":"Pharmacie A"})");
    }
    // After the junk answer the bar is failed yet shows the sign-in name, which matches the
    // server's default name. The rename's answer is the next 2xx, so it starts the second read,
    // which returns the new name.
    void junkIsReadAgainAndBringsARename()
    {
        QFETCH(QByteArray, body);
        m_env->signIn();
        DevServer &server = m_env->server();
        server.setOverride("GET", QStringLiteral("ma-pharmacies"),
                           DevOverride{200, body, "application/json", 0, false, 1});
        TopBar *bar = openBar();
        QTRY_VERIFY(bar->hasFailed());
        // The last readable name here is the one stored at sign-in.
        QCOMPARE(bar->titleText(), QStringLiteral("PHARMACIE DU NIGER"));

        // Another workstation renames the pharmacy through the server.
        QCoro::Task<QJsonObject> rename = ApiProduitsService().updatePharmacie(1, {{"nom", "Officine Kaloum"},
                                                                                   {"telephone", "+224 620"},
                                                                                   {"email", ""},
                                                                                   {"pays", "Guinée"},
                                                                                   {"ville", "Conakry"},
                                                                                   {"adresse", "Kaloum"}});
        // Its answer is the server's next one: the pharmacy is read again, renamed.
        QTRY_VERIFY(rename.isReady());
        // The title follows the renamed record once the second read has come back.
        QTRY_COMPARE(bar->titleText(), QStringLiteral("OFFICINE KALOUM"));
        QVERIFY(!bar->hasFailed());
        // One read for the junk answer and one started by the rename's answer.
        QCOMPARE(server.countTo("GET", QStringLiteral("ma-pharmacies")), 2);
        // Later documents print the new name: the identity and the stored user have it.
        QCOMPARE(UserManager::instance().nom(), QStringLiteral("Officine Kaloum"));
        // Reloading from the local store gives the same name, so the stored user was updated too.
        UserManager::instance().loadUserNow();
        QCOMPARE(UserManager::instance().nom(), QStringLiteral("Officine Kaloum"));
        // The address line joins adresse, ville and pays with " , ", taken from the same renamed
        // record.
        QCOMPARE(establishmentAddressLine(), QStringLiteral("Kaloum , Conakry , Guinée"));
    }

    // Checks the sizes and the title font and colour once the name has loaded at 900 wide.
    void look()
    {
        m_env->signIn();
        TopBar *bar = openBar(900);
        QTRY_COMPARE(bar->titleText(), QStringLiteral("PHARMACIE DU NIGER"));
        // Since openBar sizes the bar to TopBar::kHeight, this pins that value at 64.
        QCOMPARE(bar->height(), 64);
        auto *box = bar->findChild<QFrame *>(QStringLiteral("titleBox"));
        QVERIFY(box);
        QCOMPARE(box->height(), 48);
        auto *title = bar->findChild<ElidedLabel *>(QStringLiteral("titleLabel"));
        QCOMPARE(title->font().family(), Theme::titleFamily());
        QCOMPARE(title->font().pixelSize(), 25);
        QCOMPARE(title->font().weight(), QFont::Bold);
        QCOMPARE(title->palette().color(QPalette::WindowText), Theme::deepGreen);
    }

    // A long name at 320 wide: text() keeps the whole name in capitals while the painted text is
    // cut.
    void longNameIsCut()
    {
        m_env->signIn();
        m_env->server().setOverride(
            "GET", QStringLiteral("ma-pharmacies"),
            DevOverride{200, R"([{"id":1,"nom":"Grande pharmacie centrale de la république de Guinée, Conakry"}])"});
        TopBar *bar = openBar(320);
        QTRY_VERIFY(bar->hasLoaded());
        auto *title = bar->findChild<ElidedLabel *>(QStringLiteral("titleLabel"));
        QVERIFY(title->text().endsWith(QStringLiteral("CONAKRY")));
        // The painted text ends with U+2026, the horizontal ellipsis.
        QVERIFY(title->shownText().endsWith(QChar(0x2026)));
    }

    // The menu button exists but stays hidden until setMenuButtonVisible(true); one click then
    // emits menuRequested once.
    void menuButtonOnlyWhenAsked()
    {
        m_env->signIn();
        TopBar *bar = openBar();
        auto *menu = bar->findChild<QToolButton *>(QStringLiteral("menuButton"));
        QVERIFY(menu);
        // The host shown in openBar makes isVisible() depend only on the button's own state.
        QVERIFY(!menu->isVisible());
        bar->setMenuButtonVisible(true);
        QVERIFY(menu->isVisible());
        QSignalSpy spy(bar, &TopBar::menuRequested);
        QTest::mouseClick(menu, Qt::LeftButton);
        QCOMPARE(spy.size(), 1);
    }
};

// Generates the test program's main for this class.
MIRVOLA_TEST_MAIN(TestTopBar)
#include "tst_topbar.moc"
