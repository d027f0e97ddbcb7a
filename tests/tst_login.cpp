// The sign-in page against the stand-in server: checks, request, keys, failures,
// the stored session and the server choice.
#include "core/config.h"
#include "core/store.h"
#include "core/widgets/navigation.h"
#include "core/widgets/notification.h"
#include "core/widgets/theme.h"
#include "platform/module.h"
#include "screens/admin/admin_layout.h"
#include "screens/app/client_module.h"
#include "screens/app/myapp.h"
#include "screens/auth/email.h"
#include "screens/auth/login.h"
#include "support/fixture.h"
#include "support/test_main.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

const QString kOnlineHost = QStringLiteral("mirvola.example");
const QString kLocalAddress = QStringLiteral("192.168.1.50");

// Awaits the store's token and copies it into *out, then sets *done last, so a caller polling done
// never reads *out half written. The caller's two variables must stay alive until done is set.
QCoro::Task<void> readToken(std::optional<QString> *out, bool *done)
{
    *out = co_await LocalStore::instance().token();
    *done = true;
}

// Gives the asynchronous credential store a synchronous form for the checks: starts the read, then
// runs the event loop until the coroutine reports back.
std::optional<QString> storedToken()
{
    std::optional<QString> token;
    bool done = false;
    // The returned task is discarded; the only sign that it finished is the done flag.
    readToken(&token, &done);
    // QTest::qWaitFor gives up after its default five seconds. The function then warns and returns
    // an empty optional, so a store that never answers reads as "no token".
    if (!QTest::qWaitFor([&done] { return done; }))
        qWarning("the credential store did not answer");
    return token;
}

// A port nothing listens on: taken from the system, then released.
quint16 closedPort()
{
    // Listening on port 0 lets the system pick a free port. The probe closes when it goes out of
    // scope at the return, so connecting to the returned port is refused instead of hanging. The
    // "refused" failure case relies on this.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

class TestLogin : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> m_env;
    // Replaced by every openLogin call and reset in cleanup, so each test starts from the
    // program's first screen. serverChoicePersists opens twice, and the second window replaces the
    // first.
    std::unique_ptr<MyApp> m_app;

    DevServer &server() { return m_env->server(); }

    // The window as the program opens it; the page then talks to the stand-in server.
    LoginPage *openLogin(bool pointAtServer = true)
    {
        // Any previous window is destroyed here, as after a logout or a restart.
        m_app = std::make_unique<MyApp>();
        m_app->resize(1000, 800);
        m_app->show();
        // The sign-in page is expected on top of the navigation stack of a newly opened window.
        auto *page = qobject_cast<LoginPage *>(m_app->navigation()->top());
        // Clicks land where the user sees the widgets only once the layout has run.
        if (!QTest::qWaitFor([page] { return page->card()->height() > 0; }))
            qWarning("the sign-in page was never laid out");
        // Done after the window is built, because building the page sets the base URL from the
        // stored mode (see serverChoicePersists). Set earlier, the page would overwrite it; false
        // keeps the page's own choice so that choice can be checked.
        if (pointAtServer)
            AppConfig::setBaseUrl(server().baseUrl());
        return page;
    }

    // The helpers find widgets by objectName, so the tests do not depend on the layout; each
    // returns null when no child has that name.
    static QLineEdit *edit(QWidget *page, const char *name) { return page->findChild<QLineEdit *>(name); }
    static AuthButton *connexion(QWidget *page) { return page->findChild<AuthButton *>("connexionButton"); }
    static QAbstractButton *pill(QWidget *page, const char *name) { return page->findChild<QAbstractButton *>(name); }

    // keyClicks sends real key events, so the page sees text exactly as typed. The fields are not
    // cleared first, because a new page starts with them empty.
    void typeCredentials(LoginPage *page, const QString &email, const QString &password)
    {
        QTest::keyClicks(edit(page, "emailEdit"), email);
        QTest::keyClicks(edit(page, "passwordEdit"), password);
    }

    // A successful sign-in pushes the AdminLayout shell above the sign-in page.
    bool showsShell() const { return qobject_cast<AdminLayout *>(m_app->navigation()->top()) != nullptr; }

    // The page at rest: not loading, button enabled with its label back and spinner hidden.
    // enterInPasswordFieldSignsIn checks the busy opposite, with the button disabled, its text
    // empty and the spinner shown.
    static bool isIdle(LoginPage *page)
    {
        AuthButton *b = connexion(page);
        return !page->isLoading() && b->isEnabled() && b->text() == QStringLiteral("Connexion") &&
               !b->spinner()->isVisible();
    }

private slots:
    void initTestCase()
    {
        // Loaded before any window exists, so the first layout already uses the theme's fonts.
        Theme::loadFonts();
        // 15000 ms is the timeout the program ships with; cleanup puts it back after the "silent"
        // failure shortens it to 400 ms.
        QCOMPARE(LoginPage::timeoutMs(), 15000);
        m_env = std::make_unique<TestEnv>();
        // Set once for all tests; the online and local base URLs are built from these two values.
        AppConfig::setServerSettings(kOnlineHost, kLocalAddress);
    }

    // Clears requests, overrides and stored session so one test's state does not leak into the
    // next.
    void init() { m_env->reset(); }

    void cleanup()
    {
        // The window goes first, then its toasts, then the timeout goes back to the shipped value.
        m_app.reset();
        TestEnv::closeToasts();
        LoginPage::setTimeoutForTesting(15000);
    }

    void opensAsTheFirstScreen()
    {
        LoginPage *page = openLogin();
        QVERIFY(page);
        // A depth of 1 means the sign-in page is the only screen.
        QCOMPARE(m_app->navigation()->depth(), 1);
        m_app->grab().save(TestEnv::outputPath(QStringLiteral("login.png")));
        QCOMPARE(page->findChild<QLabel *>("introLabel")->text(),
                 QStringLiteral("Connectez-vous pour accéder à votre espace de gestion de pharmacie et gérer vos "
                                "stocks, ventes et commandes en toute sécurité."));
        QCOMPARE(pill(page, "onlinePillButton")->text(), QStringLiteral("En ligne"));
        QCOMPARE(pill(page, "localPillButton")->text(), QStringLiteral("Local"));
        QCOMPARE(edit(page, "passwordEdit")->echoMode(), QLineEdit::Password);
        QCOMPARE(edit(page, "emailEdit")->echoMode(), QLineEdit::Normal);
        QCOMPARE(connexion(page)->text(), QStringLiteral("Connexion"));
        // The sign-in button keeps a fixed height of 52 px.
        QCOMPARE(connexion(page)->height(), 52);

        // The box stays ticked whatever is clicked.
        auto *remember = page->findChild<QCheckBox *>("rememberCheckBox");
        QCOMPARE(remember->text(), QStringLiteral("Se souvenir de moi"));
        QVERIFY(remember->isChecked());
        // Clicking the box does not untick it.
        QTest::mouseClick(remember, Qt::LeftButton);
        QVERIFY(remember->isChecked());

        auto *forgot = page->findChild<QPushButton *>("forgotPasswordButton");
        QCOMPARE(forgot->text(), QStringLiteral("Mot de passe oublié?"));
        QTest::mouseClick(forgot, Qt::LeftButton);
        // "Forgot password" pushes the e-mail page above the sign-in page, which stays at index 0,
        // and sends no request.
        QVERIFY(qobject_cast<EmailPage *>(m_app->navigation()->top()));
        QCOMPARE(m_app->navigation()->depth(), 2);
        QCOMPARE(m_app->navigation()->widget(0), page);
        QCOMPARE(server().requests().size(), 0);
    }

    // Fields holding only spaces count as empty, the same trimming that
    // sendsTrimmedCredentialsWithoutToken sees on the wire.
    void emptyFieldsSendNothing_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::newRow("both empty") << QString() << QString();
        QTest::newRow("no e-mail") << QString() << QStringLiteral("demo1234");
        QTest::newRow("e-mail of spaces") << QStringLiteral("   ") << QStringLiteral("demo1234");
        QTest::newRow("password of spaces") << QStringLiteral("admin@mirvola.test") << QStringLiteral("   ");
    }
    void emptyFieldsSendNothing()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        LoginPage *page = openLogin();
        typeCredentials(page, email, password);
        QTest::mouseClick(connexion(page), Qt::LeftButton);
        // Exactly one toast, even with both fields empty.
        QCOMPARE(TestEnv::toastTexts(), QStringList{QStringLiteral("Veuillez remplir tous les champs")});
        // The false flag is the same one the failure toasts use below, while the mode toasts in
        // serverChoicePersists use true.
        QVERIFY(TestEnv::hasToast(QStringLiteral("Veuillez remplir tous les champs"), false));
        QVERIFY(isIdle(page));
        // Nothing reaches the server, so the check happens before any request.
        QCOMPARE(server().countTo("POST", QStringLiteral("auth")), 0);
    }

    void sendsTrimmedCredentialsWithoutToken()
    {
        // Stores a session first, so the test can show its token is not attached to the sign-in
        // request.
        m_env->signIn(); // a stored token must not travel with the sign-in
        LoginPage *page = openLogin();
        typeCredentials(page, QStringLiteral("  admin@mirvola.test "), QStringLiteral(" demo1234  "));
        QTest::mouseClick(connexion(page), Qt::LeftButton);
        QTRY_COMPARE(server().countTo("POST", QStringLiteral("auth")), 1);
        const RecordedRequest req = server().requestsTo("POST", QStringLiteral("auth")).first();
        // The body holds exactly these two keys and no other fields.
        QCOMPARE(req.jsonKeys(), (QStringList{QStringLiteral("email"), QStringLiteral("password")}));
        QCOMPARE(req.json()[QStringLiteral("email")].toString(), QStringLiteral("admin@mirvola.test"));
        QCOMPARE(req.json()[QStringLiteral("password")].toString(), QStringLiteral("demo1234"));
        QCOMPARE(req.header("Accept"), QByteArray("application/json"));
        QCOMPARE(req.header("Content-Type"), QByteArray("application/json"));
        QVERIFY(!req.hasHeader("Authorization"));
        QTRY_VERIFY(showsShell());
    }

    // Near misses of the submitting key: keypad Enter, Return flagged as keypad, the Enter key
    // code without a modifier, an auto-repeated Return and a Return release. Only a plain, first
    // Return press signs in.
    void otherKeysDoNotSignIn_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("autoRepeat");
        QTest::newRow("keypad Enter") << int(QEvent::KeyPress) << int(Qt::Key_Enter) << int(Qt::KeypadModifier)
                                      << false;
        QTest::newRow("Return flagged as keypad")
            << int(QEvent::KeyPress) << int(Qt::Key_Return) << int(Qt::KeypadModifier) << false;
        QTest::newRow("Enter key code") << int(QEvent::KeyPress) << int(Qt::Key_Enter) << int(Qt::NoModifier) << false;
        QTest::newRow("Return repeated") << int(QEvent::KeyPress) << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
        QTest::newRow("Return released") << int(QEvent::KeyRelease) << int(Qt::Key_Return) << int(Qt::NoModifier)
                                         << false;
    }
    void otherKeysDoNotSignIn()
    {
        QFETCH(int, type);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, autoRepeat);
        LoginPage *page = openLogin();
        typeCredentials(page, QStringLiteral("admin@mirvola.test"), QStringLiteral("demo1234"));
        // Built by hand so the modifier, autoRepeat and release type can be set, then sent
        // straight to the password field.
        QKeyEvent event(QEvent::Type(type), key, Qt::KeyboardModifiers(modifiers), QString(), autoRepeat);
        QApplication::sendEvent(edit(page, "passwordEdit"), &event);
        // login() sets the loading flag before it sends, so an idle page sent nothing.
        QVERIFY(isIdle(page));
        QVERIFY(TestEnv::toastTexts().isEmpty());
        QCOMPARE(server().countTo("POST", QStringLiteral("auth")), 0);
    }

    void enterInPasswordFieldSignsIn()
    {
        LoginPage *page = openLogin();
        typeCredentials(page, QStringLiteral("admin@mirvola.test"), QStringLiteral("demo1234"));
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(edit(page, "passwordEdit"), &press);
        // Accepted: the page consumed the Return and did not pass it on.
        QVERIFY(press.isAccepted());
        // The picture catches the busy state before the reply arrives.
        m_app->grab().save(TestEnv::outputPath(QStringLiteral("login-busy.png")));
        AuthButton *button = connexion(page);
        QVERIFY(!button->isEnabled());
        QVERIFY(button->text().isEmpty());
        QVERIFY(button->spinner()->isVisible());
        QTRY_VERIFY(showsShell());
        QCOMPARE(server().countTo("POST", QStringLiteral("auth")), 1);
        // The sign-in page stays below the shell, usable again.
        QCOMPARE(m_app->navigation()->depth(), 2);
        QCOMPARE(m_app->navigation()->widget(0), page);
        QVERIFY(isIdle(page));
    }

    void oneSignInAtATime()
    {
        // A 401 held back for 300 ms keeps the first request in flight while two more Returns, a
        // click on the button and a pill tap arrive.
        DevOverride slow;
        slow.status = 401;
        slow.body = R"({"message":"Refusé"})";
        slow.delayMs = 300;
        server().setOverride("POST", QStringLiteral("auth"), slow);
        LoginPage *page = openLogin();
        typeCredentials(page, QStringLiteral("admin@mirvola.test"), QStringLiteral("demo1234"));
        // Return in the e-mail field submits as well.
        QTest::keyClick(edit(page, "emailEdit"), Qt::Key_Return);
        QTest::keyClick(edit(page, "emailEdit"), Qt::Key_Return);
        QTest::mouseClick(connexion(page), Qt::LeftButton);
        QTest::mouseClick(pill(page, "localPillButton"), Qt::LeftButton);
        QTRY_VERIFY(TestEnv::hasToast(QStringLiteral("Refusé"), false));
        // Only one POST reached the server despite the four attempts.
        QCOMPARE(server().countTo("POST", QStringLiteral("auth")), 1);
        // The pill tap during the request changed nothing.
        QCOMPARE(TestEnv::toastTexts(), QStringList{QStringLiteral("Refusé")});
        QVERIFY(page->isOnline());
        // The local pill tap during the request stored no connection mode.
        QVERIFY(!LocalStore::instance().connectionMode().has_value());
        QTRY_VERIFY(isIdle(page));
    }

    // The online flag picks the stored mode, the setup names a server behaviour, and expected is
    // the single toast. Unreachable and unreadable answers name the server used; a readable
    // refusal shows its text message or, lacking one, the generic error.
    void failures_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("expected");
        const QString unreachableOnline = QStringLiteral("Impossible de joindre le serveur en ligne");
        const QString unreachableLocal = QStringLiteral("Impossible de joindre le serveur local");
        const QString brokenOnline = QStringLiteral("Erreur de connexion au serveur en ligne");
        const QString brokenLocal = QStringLiteral("Erreur de connexion au serveur local");
        QTest::newRow("refused, online") << true << "refused" << unreachableOnline;
        QTest::newRow("refused, local") << false << "refused" << unreachableLocal;
        QTest::newRow("no answer, online") << true << "silent" << brokenOnline;
        QTest::newRow("no answer, local") << false << "silent" << brokenLocal;
        QTest::newRow("HTML 200, online") << true << "html" << brokenOnline;
        QTest::newRow("HTML 200, local") << false << "html" << brokenLocal;
        QTest::newRow("token not text") << true << "token-number" << brokenOnline;
        QTest::newRow("user not object") << false << "user-array" << brokenLocal;
        QTest::newRow("200 not an object") << true << "array" << brokenOnline;
        QTest::newRow("401 with message")
            << true << "wrong-password" << QStringLiteral("Email ou mot de passe incorrect");
        QTest::newRow("401 empty object") << false << "401-empty" << QStringLiteral("Erreur lors de la connexion");
        QTest::newRow("500 message not text") << true << "500-number" << QStringLiteral("Erreur lors de la connexion");
        // A refusal whose body cannot be read is not the server's answer.
        QTest::newRow("500 HTML") << false << "500-html" << brokenLocal;
    }
    void failures()
    {
        QFETCH(bool, online);
        QFETCH(QString, setup);
        QFETCH(QString, expected);
        if (!online)
            LocalStore::instance().setConnectionMode(false);
        // Installs one reply for POST auth with the given status and body, typed as JSON unless a
        // type is given.
        auto reply = [this](int status, QByteArray body, QByteArray type = "application/json") {
            DevOverride o;
            o.status = status;
            o.body = std::move(body);
            o.contentType = std::move(type);
            server().setOverride("POST", QStringLiteral("auth"), o);
        };
        QString password = QStringLiteral("demo1234");
        if (setup == QLatin1String("silent")) {
            DevOverride o;
            o.noReply = true;
            server().setOverride("POST", QStringLiteral("auth"), o);
            // noReply keeps the request hanging, and the 400 ms timeout makes the page give up
            // without the test waiting 15 s.
            LoginPage::setTimeoutForTesting(400);
        } else if (setup == QLatin1String("html")) {
            reply(200, "<html><body>Bienvenue</body></html>", "text/html");
        } else if (setup == QLatin1String("token-number")) {
            reply(200, R"({"token":42,"user":{"id":1}})");
        } else if (setup == QLatin1String("user-array")) {
            reply(200, R"({"token":"abc","user":[1]})");
        } else if (setup == QLatin1String("array")) {
            reply(200, "[]");
        } else if (setup == QLatin1String("401-empty")) {
            reply(401, "{}");
        } else if (setup == QLatin1String("500-number")) {
            reply(500, R"({"message":12})");
        } else if (setup == QLatin1String("500-html")) {
            reply(500, "<html><body>Erreur</body></html>", "text/html");
        } else if (setup == QLatin1String("wrong-password")) {
            password = QStringLiteral("mauvais");
        }
        LoginPage *page = openLogin();
        QCOMPARE(page->isOnline(), online);
        if (setup == QLatin1String("refused"))
            AppConfig::setBaseUrl(QStringLiteral("http://127.0.0.1:%1/api").arg(closedPort()));

        typeCredentials(page, QStringLiteral("admin@mirvola.test"), password);
        QTest::mouseClick(connexion(page), Qt::LeftButton);
        QTRY_VERIFY2(TestEnv::hasToast(expected, false), qPrintable(TestEnv::toastTexts().join(" | ")));
        // One failure gives exactly one toast.
        QCOMPARE(TestEnv::toastTexts().size(), 1);
        QTRY_VERIFY(isIdle(page));
        QCOMPARE(m_app->navigation()->top(), page);
        // Both fields keep what was typed, so the user can try again at once.
        QCOMPARE(edit(page, "emailEdit")->text(), QStringLiteral("admin@mirvola.test"));
        QCOMPARE(edit(page, "passwordEdit")->text(), password);
        // A failed sign-in stores neither a token nor a user.
        QVERIFY(!storedToken().has_value());
        QVERIFY(!LocalStore::instance().user().has_value());
    }

    // The rest of the client is a module beside the program: without it the
    // sign-in says why, sends nothing and can be tried again.
    void missingShellModuleSaysSo()
    {
        // Members initialise in order: the module is loaded before the empty folder exists. The
        // constructor then hides every module from the sign-in, and the destructor restores both
        // settings even when a check returns early.
        struct Restore
        {
            ClientModule *module = ClientModule::load();
            QTemporaryDir empty;
            Restore()
            {
                Module::setDirectory(empty.path());
                ClientModule::provide(nullptr);
            }
            ~Restore()
            {
                Module::setDirectory({});
                ClientModule::provide(module);
            }
        } restore;
        // Without a loaded module to give back, the destructor could not restore the program for
        // later tests.
        QVERIFY(restore.module);
        LoginPage *page = openLogin();
        typeCredentials(page, QStringLiteral("admin@mirvola.test"), QStringLiteral("demo1234"));
        // Declares the warning the click is expected to log, so it does not show up as unexpected
        // output.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^mirvola_shell: ")));
        QTest::mouseClick(connexion(page), Qt::LeftButton);
        QTRY_COMPARE(TestEnv::toastTexts().size(), 1);
        const QString toast = TestEnv::toastTexts().constFirst();
        // The toast must give a reason after the prefix, not the prefix alone.
        QVERIFY2(toast.startsWith(QStringLiteral("Installation incomplète : ")) &&
                     toast.size() > QStringLiteral("Installation incomplète : ").size(),
                 qPrintable(toast));
        QVERIFY(TestEnv::hasToast(toast, false));
        QVERIFY(isIdle(page));
        QCOMPARE(m_app->navigation()->top(), page);
        // No POST went out, so the module check runs before the request.
        QCOMPARE(server().countTo("POST", QStringLiteral("auth")), 0);
        QVERIFY(!storedToken().has_value());
    }

    void successStoresTheSession()
    {
        LoginPage *page = openLogin();
        typeCredentials(page, QStringLiteral("admin@mirvola.test"), QStringLiteral("demo1234"));
        QTest::mouseClick(connexion(page), Qt::LeftButton);
        QTRY_VERIFY(showsShell());
        QVERIFY(TestEnv::toastTexts().isEmpty());

        const std::optional<QString> token = storedToken();
        QVERIFY(token.has_value());
        QVERIFY(!token->isEmpty());
        // Reading the token must not take it out of the store.
        QCOMPARE(storedToken(), token);
        const auto owner = server().userForToken(*token);
        QVERIFY(owner.has_value());
        QCOMPARE(owner->value(QStringLiteral("id")).toInteger(), 1);

        const std::optional<QString> userText = LocalStore::instance().user();
        QVERIFY(userText.has_value());
        // The stored user is exactly the server's public form of user 1's record.
        const QJsonObject expectedUser = DevServer::publicUser(*server().findById(QStringLiteral("users"), 1));
        QCOMPARE(QJsonDocument::fromJson(userText->toUtf8()).object(), expectedUser);

        // The token lives in the credential store only, never in the settings file.
        QFile file(m_env->settingsPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray onDisk = file.readAll();
        // The settings file does hold the user ("user="), so the absence of the token below is not
        // just an empty file.
        QVERIFY(onDisk.contains("user="));
        QVERIFY(!onDisk.contains(token->toUtf8()));
        QVERIFY(!onDisk.contains("token"));
    }

    void sessionIsStoredWholeOrNotAtAll_data()
    {
        QTest::addColumn<bool>("tokenFails");
        QTest::newRow("token write fails") << true;
        QTest::newRow("user write fails") << false;
    }
    void sessionIsStoredWholeOrNotAtAll()
    {
        QFETCH(bool, tokenFails);
        // Seeds an earlier session for user 1 before the cashier account signs in.
        m_env->signIn(1);
        QTemporaryDir blocked;
        // Exactly one of the two writes fails: the secret store refuses, or the settings path is a
        // folder.
        if (tokenFails)
            m_env->secrets().setFailWrites(true);
        else
            LocalStore::instance().useSettingsFile(blocked.path()); // a folder: no settings file can be written
        const std::optional<QString> tokenBefore = storedToken();
        const std::optional<QString> userBefore = LocalStore::instance().user();
        QVERIFY(tokenBefore.has_value());

        LoginPage *page = openLogin();
        typeCredentials(page, QStringLiteral("caisse@mirvola.test"), QStringLiteral("demo1234"));
        QTest::mouseClick(connexion(page), Qt::LeftButton);
        // A session that cannot be stored is reported as the online connection error.
        QTRY_VERIFY2(TestEnv::hasToast(QStringLiteral("Erreur de connexion au serveur en ligne"), false),
                     qPrintable(TestEnv::toastTexts().join(" | ")));
        QTRY_VERIFY(isIdle(page));
        QCOMPARE(m_app->navigation()->top(), page);
        // A new token beside the previous user would act for the wrong account.
        QCOMPARE(storedToken(), tokenBefore);
        QCOMPARE(LocalStore::instance().user(), userBefore);
        // Turned back off here, once the checks that needed the failing store are done.
        m_env->secrets().setFailWrites(false);
    }

    void serverChoicePersists()
    {
        // false keeps the base URL the page chose itself, which is what this test checks.
        LoginPage *page = openLogin(false);
        // Nothing stored yet: online.
        QVERIFY(page->isOnline());
        QVERIFY(pill(page, "onlinePillButton")->isChecked());
        QVERIFY(!pill(page, "localPillButton")->isChecked());
        // With nothing stored, the page starts online.
        QCOMPARE(AppConfig::baseUrl(), QStringLiteral("https://mirvola.example/api"));

        QTest::mouseClick(pill(page, "localPillButton"), Qt::LeftButton);
        QVERIFY(TestEnv::hasToast(QStringLiteral("Mode local activé"), true));
        QCOMPARE(LocalStore::instance().connectionMode(), std::optional<bool>(false));
        // The local URL is kLocalAddress on port 8000.
        QCOMPARE(AppConfig::baseUrl(), QStringLiteral("http://192.168.1.50:8000/api"));
        QVERIFY(pill(page, "localPillButton")->isChecked());
        QVERIFY(!pill(page, "onlinePillButton")->isChecked());
        QVERIFY(!page->isOnline());

        // The chosen pill again: stored and toasted again.
        QTest::mouseClick(pill(page, "localPillButton"), Qt::LeftButton);
        QCOMPARE(TestEnv::toastTexts(),
                 (QStringList{QStringLiteral("Mode local activé"), QStringLiteral("Mode local activé")}));
        QVERIFY(pill(page, "localPillButton")->isChecked());

        // A new sign-in page, as after a logout or a restart, reads the choice back.
        TestEnv::closeToasts();
        // Cleared so the next check shows the new page set the URL itself from the stored choice.
        AppConfig::setBaseUrl(QString());
        page = openLogin(false);
        QVERIFY(!page->isOnline());
        QVERIFY(pill(page, "localPillButton")->isChecked());
        QCOMPARE(AppConfig::baseUrl(), QStringLiteral("http://192.168.1.50:8000/api"));

        QTest::mouseClick(pill(page, "onlinePillButton"), Qt::LeftButton);
        QVERIFY(TestEnv::hasToast(QStringLiteral("Mode en ligne activé"), true));
        QCOMPARE(LocalStore::instance().connectionMode(), std::optional<bool>(true));
        QCOMPARE(AppConfig::baseUrl(), QStringLiteral("https://mirvola.example/api"));
        QVERIFY(pill(page, "onlinePillButton")->isChecked());
        // Switching servers sends no request.
        QCOMPARE(server().requests().size(), 0);
    }
};

MIRVOLA_TEST_MAIN(TestLogin)
#include "tst_login.moc"
