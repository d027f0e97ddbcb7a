// Password recovery against the stand-in server: the three screens, their checks,
// requests and failures, and the look they share with the sign-in page.
#include "core/config.h"
#include "core/store.h"
#include "core/widgets/navigation.h"
#include "core/widgets/theme.h"
#include "screens/admin/admin_layout.h"
#include "screens/app/myapp.h"
#include "screens/auth/email.h"
#include "screens/auth/login.h"
#include "screens/auth/otp.h"
#include "screens/auth/password.h"
#include "support/fixture.h"
#include "support/test_main.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTcpServer>
#include <QTest>
#include <memory>

namespace {

// The one account all three recovery screens are opened for and that every request is expected to
// name.
const QString kEmail = QStringLiteral("admin@mirvola.test");

// Binds a listener to a free local port and returns that port. The probe closes when it goes out
// of scope, so a later connection there is refused, which the "refused" cases use to get a network
// error.
quint16 recoveryClosedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

DevOverride reply(int status, QByteArray body, QByteArray type = "application/json", int delayMs = 0)
{
    DevOverride o;
    o.status = status;
    o.body = std::move(body);
    o.contentType = std::move(type);
    o.delayMs = delayMs;
    return o;
}

} // namespace

class TestPasswordRecovery : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> m_env;
    // Created anew by openApp in each case and destroyed in cleanup, so each case starts from a
    // fresh navigation stack holding only the sign-in page.
    std::unique_ptr<MyApp> m_app;

    DevServer &server() { return m_env->server(); }
    NavigationStack *stack() const { return m_app->navigation(); }
    QWidget *top() const { return stack()->top(); }

    void openApp()
    {
        m_app = std::make_unique<MyApp>();
        m_app->resize(1000, 800);
        m_app->show();
        AppConfig::setBaseUrl(server().baseUrl());
        settle(top());
    }

    // Clicks land where the user sees the widgets only once the layout has run.
    static void settle(QWidget *screen)
    {
        // For a widget that is not an AuthScreen the condition is true at once. For one that is,
        // it waits until the card has a height, and on timeout it only warns, so the case goes on
        // and fails on its own checks.
        auto *auth = qobject_cast<AuthScreen *>(screen);
        if (!QTest::qWaitFor([auth] { return !auth || auth->card()->height() > 0; }))
            qWarning("the screen was never laid out");
    }

    // A recovery screen opened directly on top of the sign-in page.
    QWidget *openScreen(const QString &kind)
    {
        // Recovery screens are pushed straight onto the sign-in page, so the stack holds two
        // widgets: sign-in at 0 and the screen at 1. Any other kind, such as "login", returns the
        // sign-in page itself.
        openApp();
        QWidget *screen = nullptr;
        // OtpPage and PasswordPage are built with the account's email, as the flow passes it from
        // screen to screen.
        if (kind == QLatin1String("email"))
            screen = new EmailPage;
        else if (kind == QLatin1String("otp"))
            screen = new OtpPage(kEmail);
        else if (kind == QLatin1String("password"))
            screen = new PasswordPage(kEmail);
        else
            return top();
        stack()->push(screen);
        settle(screen);
        return screen;
    }

    static QLineEdit *edit(QWidget *page, const QString &name) { return page->findChild<QLineEdit *>(name); }
    static AuthButton *button(QWidget *page, const char *name) { return page->findChild<AuthButton *>(name); }

    // Box i+1 gets chars[i]; a shorter list leaves the later boxes empty, as the "three boxes"
    // case needs.
    static void typeCode(QWidget *otp, const QStringList &chars)
    {
        for (int i = 0; i < chars.size(); ++i)
            QTest::keyClicks(edit(otp, QStringLiteral("otp%1Edit").arg(i + 1)), chars[i]);
    }

    // Fills a screen with input that passes its own checks.
    static void fillValid(QWidget *screen)
    {
        // The email page gets the account address and the code page gets 1234. Otherwise it is the
        // password page, filled with "secret99" twice: eight characters that match and pass the
        // length check.
        if (qobject_cast<EmailPage *>(screen)) {
            QTest::keyClicks(edit(screen, QStringLiteral("emailEdit")), kEmail);
        } else if (qobject_cast<OtpPage *>(screen)) {
            typeCode(screen, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
        } else {
            QTest::keyClicks(edit(screen, QStringLiteral("passwordEdit")), QStringLiteral("secret99"));
            QTest::keyClicks(edit(screen, QStringLiteral("confirmEdit")), QStringLiteral("secret99"));
        }
    }

    // accept says whether an Accept header is expected at all: the forget-password request is sent
    // without one, the other two with it. No recovery request may carry an Authorization header.
    static void checkJsonHeaders(const RecordedRequest &req, bool accept)
    {
        QCOMPARE(req.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(req.hasHeader("Accept"), accept);
        if (accept)
            QCOMPARE(req.header("Accept"), QByteArray("application/json"));
        QVERIFY(!req.hasHeader("Authorization"));
    }

private slots:
    void initTestCase()
    {
        // Fonts are loaded once, before any screen is built.
        Theme::loadFonts();
        m_env = std::make_unique<TestEnv>();
        AppConfig::setServerSettings(QStringLiteral("mirvola.example"), QStringLiteral("192.168.1.50"));
    }

    void init() { m_env->reset(); }

    void cleanup()
    {
        m_app.reset();
        TestEnv::closeToasts();
    }

    void wholeFlowChangesThePassword()
    {
        openApp();
        QWidget *login = top();
        QTest::mouseClick(login->findChild<QPushButton *>("forgotPasswordButton"), Qt::LeftButton);
        auto *emailPage = qobject_cast<EmailPage *>(top());
        QVERIFY(emailPage);
        settle(emailPage);

        // Typed with spaces around it: all three requests name the same account.
        QTest::keyClicks(edit(emailPage, QStringLiteral("emailEdit")), QStringLiteral(" admin@mirvola.test  "));
        // Leading and trailing spaces are trimmed before sending, so the email key holds exactly
        // kEmail.
        QTest::mouseClick(button(emailPage, "sendEmailButton"), Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<OtpPage *>(top()));
        auto *otp = qobject_cast<OtpPage *>(top());
        settle(otp);
        QVERIFY(
            TestEnv::hasToast(QStringLiteral("Un code de réinitialisation a été envoyé à votre adresse email"), true));
        const RecordedRequest sent = server().requestsTo("POST", QStringLiteral("forget-password")).first();
        QCOMPARE(sent.jsonKeys(), QStringList{QStringLiteral("email")});
        QCOMPARE(sent.json()[QStringLiteral("email")].toString(), kEmail);
        checkJsonHeaders(sent, false);
        QCOMPARE(otp->email(), kEmail);
        // Depth 3: the sign-in page, the email page and the code page.
        QCOMPARE(stack()->depth(), 3);

        // The first box has the focus, and each character moves it on.
        const QString code = server().resetCodes().value(kEmail).code;
        QCOMPARE(code.size(), 4);
        QCOMPARE(m_app->focusWidget(), edit(otp, QStringLiteral("otp1Edit")));
        // Each key goes to whichever widget has focus, so the right box filling proves focus moved
        // after each character; after the fourth key it rests on the verify button.
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(m_app->focusWidget(), code.at(i).toLatin1());
        QCOMPARE(m_app->focusWidget(), button(otp, "verifyButton"));
        QCOMPARE(edit(otp, QStringLiteral("otp4Edit"))->text(), code.right(1));
        // Enter from the focused button runs the check.
        QTest::keyClick(m_app->focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(qobject_cast<PasswordPage *>(top()));
        auto *passwordPage = qobject_cast<PasswordPage *>(top());
        settle(passwordPage);
        QVERIFY(TestEnv::hasToast(QStringLiteral("Code correct"), true));
        const RecordedRequest check = server().requestsTo("POST", QStringLiteral("otp-verif")).first();
        // Five keys: email, then nombre1 to nombre4, each holding one character of the code as a
        // string.
        QCOMPARE(check.jsonKeys(),
                 (QStringList{QStringLiteral("email"), QStringLiteral("nombre1"), QStringLiteral("nombre2"),
                              QStringLiteral("nombre3"), QStringLiteral("nombre4")}));
        QCOMPARE(check.json()[QStringLiteral("email")].toString(), kEmail);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(check.json()[QStringLiteral("nombre%1").arg(i + 1)].toString(), QString(code.at(i)));
        checkJsonHeaders(check, true);
        QCOMPARE(passwordPage->email(), kEmail);

        // Watched so the test can see the original sign-in page deleted once the stack is
        // replaced.
        QPointer<QWidget> firstLogin = login;
        // Spaces before and after are trimmed in both fields, so they match and "nouveau123" is
        // sent.
        QTest::keyClicks(edit(passwordPage, QStringLiteral("passwordEdit")), QStringLiteral(" nouveau123"));
        QTest::keyClicks(edit(passwordPage, QStringLiteral("confirmEdit")), QStringLiteral("nouveau123 "));
        QTest::mouseClick(button(passwordPage, "updatePasswordButton"), Qt::LeftButton);
        QTRY_VERIFY(TestEnv::hasToast(QStringLiteral("Mot de passe modifié avec succès"), true));
        const RecordedRequest update = server().requestsTo("POST", QStringLiteral("pasword-update")).first();
        QCOMPARE(update.jsonKeys(), (QStringList{QStringLiteral("email"), QStringLiteral("password")}));
        QCOMPARE(update.json()[QStringLiteral("email")].toString(), kEmail);
        QCOMPARE(update.json()[QStringLiteral("password")].toString(), QStringLiteral("nouveau123"));
        checkJsonHeaders(update, true);

        // The whole stack is replaced by a new sign-in page.
        QCOMPARE(stack()->depth(), 1);
        auto *fresh = qobject_cast<LoginPage *>(top());
        QVERIFY(fresh);
        QTRY_VERIFY(firstLogin.isNull());
        settle(fresh);

        // The base URL is set again before signing in on the fresh page.
        AppConfig::setBaseUrl(server().baseUrl());
        QTest::keyClicks(edit(fresh, QStringLiteral("emailEdit")), kEmail);
        // The old password "demo1234" is now refused; the new one signs in and the admin layout
        // takes over.
        QTest::keyClicks(edit(fresh, QStringLiteral("passwordEdit")), QStringLiteral("demo1234"));
        QTest::keyClick(edit(fresh, QStringLiteral("passwordEdit")), Qt::Key_Return);
        QTRY_VERIFY(TestEnv::hasToast(QStringLiteral("Email ou mot de passe incorrect"), false));
        QTRY_VERIFY(!fresh->isLoading());
        edit(fresh, QStringLiteral("passwordEdit"))->clear();
        QTest::keyClicks(edit(fresh, QStringLiteral("passwordEdit")), QStringLiteral("nouveau123"));
        QTest::keyClick(edit(fresh, QStringLiteral("passwordEdit")), Qt::Key_Return);
        QTRY_VERIFY(qobject_cast<AdminLayout *>(top()));
    }

    void emailPageOutcomes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("success");
        // prefixOnly means the expected text is only the start of the toast, for network failures
        // whose tail comes from the network layer.
        QTest::addColumn<bool>("prefixOnly");
        // An empty field is refused before any request is made.
        QTest::newRow("empty field") << QString() << QString() << "Veuillez entrer votre email" << false << false;
        QTest::newRow("unknown account") << "personne@mirvola.test" << QString()
                                         << "Aucun compte n'est associé à cet email" << false << false;
        // A 500 with an empty JSON object shows the bare "Erreur"; a 200 without a message still
        // moves on with the page's own success text.
        QTest::newRow("500 empty object") << kEmail << "500"
                                          << "Erreur" << false << false;
        QTest::newRow("200 without message") << kEmail << "200"
                                             << "Email envoyé avec succès" << true << false;
        // HTML where JSON is expected is reported as an unreadable reply.
        QTest::newRow("HTML reply") << kEmail << "html"
                                    << "Erreur réseau : Réponse illisible" << false << true;
        QTest::newRow("refused") << kEmail << "refused"
                                 << "Erreur réseau : " << false << true;
    }
    void emailPageOutcomes()
    {
        QFETCH(QString, typed);
        QFETCH(QString, setup);
        QFETCH(QString, expected);
        QFETCH(bool, success);
        QFETCH(bool, prefixOnly);
        if (setup == QLatin1String("500"))
            server().setOverride("POST", QStringLiteral("forget-password"), reply(500, "{}"));
        else if (setup == QLatin1String("200"))
            server().setOverride("POST", QStringLiteral("forget-password"), reply(200, "{}"));
        else if (setup == QLatin1String("html"))
            server().setOverride("POST", QStringLiteral("forget-password"), reply(200, "<html></html>", "text/html"));
        QWidget *page = openScreen(QStringLiteral("email"));
        // The base URL is switched only after the screen opens, so the request goes to a closed
        // port and fails to connect.
        if (setup == QLatin1String("refused"))
            AppConfig::setBaseUrl(QStringLiteral("http://127.0.0.1:%1/api").arg(recoveryClosedPort()));
        QTest::keyClicks(edit(page, QStringLiteral("emailEdit")), typed);
        QTest::mouseClick(button(page, "sendEmailButton"), Qt::LeftButton);
        QTRY_COMPARE(TestEnv::toastTexts().size(), 1);
        const QString shown = TestEnv::toastTexts().first();
        QVERIFY2(prefixOnly ? shown.startsWith(expected) : shown == expected, qPrintable(shown));
        QVERIFY(TestEnv::hasToast(shown, success));
        QCOMPARE(server().countTo("POST", QStringLiteral("forget-password")),
                 typed.isEmpty() || setup == "refused" ? 0 : 1);
        // Only a 200 moves on; the page stays usable otherwise.
        QCOMPARE(qobject_cast<OtpPage *>(top()) != nullptr, success);
        // Loading must end, the button must come back and the typed text must stay in the field.
        QTRY_VERIFY(!qobject_cast<AuthScreen *>(page)->isLoading());
        QVERIFY(button(page, "sendEmailButton")->isEnabled());
        QCOMPARE(edit(page, QStringLiteral("emailEdit"))->text(), typed);
    }

    void otpPageOutcomes_data()
    {
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("sent");
        // The code seeded as the valid one at the start of otpPageOutcomes.
        const QStringList good{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
        QTest::newRow("three boxes") << QStringList{"1", "2", "3"} << QString() << "Veuillez entrer le code complet"
                                     << false;
        // A space is no character of a code.
        QTest::newRow("a box of space") << QStringList{"1", " ", "3", "4"} << QString()
                                        << "Veuillez entrer le code complet" << false;
        QTest::newRow("wrong code") << QStringList{"9", "9", "9", "9"} << QString() << "Code incorrect ou expiré"
                                    << true;
        QTest::newRow("422 empty object") << good << "422"
                                          << "Code incorrect" << true;
        QTest::newRow("200 without message") << good << "200"
                                             << "Code correct" << true;
        QTest::newRow("HTML reply") << good << "html"
                                    << "Erreur réseau" << true;
        // The connection is refused, so no request arrives.
        QTest::newRow("refused") << good << "refused"
                                 << "Erreur réseau" << false;
    }
    void otpPageOutcomes()
    {
        QFETCH(QStringList, boxes);
        QFETCH(QString, setup);
        QFETCH(QString, expected);
        QFETCH(bool, sent);
        server().resetCodes().insert(kEmail, DevServer::ResetCode{QStringLiteral("1234"), server().nowMs(), 0});
        if (setup == QLatin1String("422"))
            server().setOverride("POST", QStringLiteral("otp-verif"), reply(422, "{}"));
        else if (setup == QLatin1String("200"))
            server().setOverride("POST", QStringLiteral("otp-verif"), reply(200, "{}"));
        else if (setup == QLatin1String("html"))
            server().setOverride("POST", QStringLiteral("otp-verif"), reply(200, "<p>ok</p>", "text/html"));
        QWidget *page = openScreen(QStringLiteral("otp"));
        if (setup == QLatin1String("refused"))
            AppConfig::setBaseUrl(QStringLiteral("http://127.0.0.1:%1/api").arg(recoveryClosedPort()));
        typeCode(page, boxes);
        QTest::mouseClick(button(page, "verifyButton"), Qt::LeftButton);
        // Exactly one toast, with the expected text.
        QTRY_COMPARE(TestEnv::toastTexts(), QStringList{expected});
        // Only "Code correct" counts as a success; it alone pushes the password page.
        const bool success = expected == QLatin1String("Code correct");
        QVERIFY(TestEnv::hasToast(expected, success));
        QCOMPARE(server().countTo("POST", QStringLiteral("otp-verif")), sent ? 1 : 0);
        QCOMPARE(qobject_cast<PasswordPage *>(top()) != nullptr, success);
        QTRY_VERIFY(!qobject_cast<AuthScreen *>(page)->isLoading());
        // The boxes keep what was typed.
        for (int i = 0; i < boxes.size(); ++i)
            QCOMPARE(edit(page, QStringLiteral("otp%1Edit").arg(i + 1))->text(), boxes[i]);
    }

    void otpBoxes()
    {
        QWidget *page = openScreen(QStringLiteral("otp"));
        for (int i = 1; i <= 4; ++i) {
            QLineEdit *box = edit(page, QStringLiteral("otp%1Edit").arg(i));
            // Each of the four boxes is 100 wide, takes one character, centres it and uses an 18
            // px demi-bold font.
            QCOMPARE(box->width(), 100);
            QCOMPARE(box->maxLength(), 1);
            QCOMPARE(box->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
            QCOMPARE(box->font().pixelSize(), 18);
            QCOMPARE(box->font().weight(), QFont::DemiBold);
        }
        // The first box holds the focus as soon as the screen opens.
        QCOMPARE(m_app->focusWidget(), edit(page, QStringLiteral("otp1Edit")));
        // Letters are accepted, one character a box.
        QTest::keyClicks(edit(page, QStringLiteral("otp1Edit")), QStringLiteral("ab"));
        // Both keys go to the first box; with a maximum length of 1 only "a" stays, and focus has
        // moved on to the second box.
        QCOMPARE(edit(page, QStringLiteral("otp1Edit"))->text(), QStringLiteral("a"));
        QCOMPARE(m_app->focusWidget(), edit(page, QStringLiteral("otp2Edit")));
    }

    // The checks run in a fixed order: fill, then length, then match. "short and different" must
    // therefore report the length, not the mismatch.
    void passwordChecksInOrder_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("expected");
        const QString fill = QStringLiteral("Veuillez remplir tous les champs");
        const QString shortText = QStringLiteral("Le mot de passe doit contenir au moins 6 caractères");
        const QString differ = QStringLiteral("Les mots de passe ne correspondent pas");
        QTest::newRow("both empty") << QString() << QString() << fill;
        // Spaces alone count as an empty field.
        QTest::newRow("confirmation of spaces") << "abcdef"
                                                << "   " << fill;
        QTest::newRow("five matching") << "abcde"
                                       << "abcde" << shortText;
        QTest::newRow("short and different") << "abc"
                                             << "xyz" << shortText;
        // " abcde " is trimmed to five characters before the length test.
        QTest::newRow("six, trimmed to five") << " abcde "
                                              << " abcde " << shortText;
        QTest::newRow("six that differ") << "abcdef"
                                         << "abcdeg" << differ;
    }
    void passwordChecksInOrder()
    {
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(QString, expected);
        QWidget *page = openScreen(QStringLiteral("password"));
        QTest::keyClicks(edit(page, QStringLiteral("passwordEdit")), password);
        QTest::keyClicks(edit(page, QStringLiteral("confirmEdit")), confirmation);
        QTest::mouseClick(button(page, "updatePasswordButton"), Qt::LeftButton);
        // No QTRY: the checks answer synchronously on the click, before any request, so the toast
        // is already there.
        QCOMPARE(TestEnv::toastTexts(), QStringList{expected});
        QVERIFY(TestEnv::hasToast(expected, false));
        QVERIFY(!qobject_cast<AuthScreen *>(page)->isLoading());
        QCOMPARE(server().countTo("POST", QStringLiteral("pasword-update")), 0);
    }

    void passwordUpdateOutcomes_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("expected");
        QTest::newRow("422 empty object") << "422"
                                          << "Erreur lors de la modification";
        QTest::newRow("code never checked") << QString() << "Code non vérifié ou expiré";
        QTest::newRow("refused") << "refused"
                                 << "Erreur réseau";
        // HTML in the reply is reported as a network error, the same as a refused connection.
        QTest::newRow("HTML reply") << "html"
                                    << "Erreur réseau";
        QTest::newRow("200 without message") << "200"
                                             << "Votre mot de passe a été réinitialisé avec succès";
    }
    void passwordUpdateOutcomes()
    {
        QFETCH(QString, setup);
        QFETCH(QString, expected);
        if (setup == QLatin1String("422"))
            server().setOverride("POST", QStringLiteral("pasword-update"), reply(422, "{}"));
        else if (setup == QLatin1String("200"))
            server().setOverride("POST", QStringLiteral("pasword-update"), reply(200, "{}"));
        else if (setup == QLatin1String("html"))
            server().setOverride("POST", QStringLiteral("pasword-update"), reply(200, "<p/>", "text/html"));
        QWidget *page = openScreen(QStringLiteral("password"));
        QPointer<QWidget> guard = page;
        if (setup == QLatin1String("refused"))
            AppConfig::setBaseUrl(QStringLiteral("http://127.0.0.1:%1/api").arg(recoveryClosedPort()));
        fillValid(page);
        QTest::mouseClick(button(page, "updatePasswordButton"), Qt::LeftButton);
        QTRY_COMPARE(TestEnv::toastTexts(), QStringList{expected});
        // Only the 200 case succeeds, and it replaces the stack with a single sign-in page, as in
        // the whole flow.
        const bool success = setup == QLatin1String("200");
        QVERIFY(TestEnv::hasToast(expected, success));
        if (success) {
            QCOMPARE(stack()->depth(), 1);
            QVERIFY(qobject_cast<LoginPage *>(top()));
            return;
        }
        // On failure the password screen stays on top, stops loading and keeps the typed password.
        QCOMPARE(top(), page);
        QTRY_VERIFY(!qobject_cast<AuthScreen *>(page)->isLoading());
        QCOMPARE(edit(page, QStringLiteral("passwordEdit"))->text(), QStringLiteral("secret99"));
    }

    void enterRunsTheMainActionOnce_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("field");
        QTest::newRow("e-mail") << "email"
                                << "forget-password"
                                << "emailEdit";
        QTest::newRow("code") << "otp"
                              << "otp-verif"
                              << "otp2Edit";
        QTest::newRow("new password") << "password"
                                      << "pasword-update"
                                      << "confirmEdit";
    }
    void enterRunsTheMainActionOnce()
    {
        QFETCH(QString, kind);
        QFETCH(QString, path);
        QFETCH(QString, field);
        // The forced 500 answers after 300 ms, which keeps the screen loading long enough for the
        // second Return below to arrive during the request.
        server().setOverride("POST", path, reply(500, R"({"message":"Réessayez plus tard"})", "application/json", 300));
        QWidget *page = openScreen(kind);
        auto *screen = qobject_cast<AuthScreen *>(page);
        fillValid(page);
        QLineEdit *target = edit(page, field);

        // A keypad Enter, sent as a raw event with the keypad modifier, must not start the action.
        QKeyEvent keypad(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
        QApplication::sendEvent(target, &keypad);
        QVERIFY(!screen->isLoading());

        // Return in the target field starts the action, and loading begins synchronously.
        QTest::keyClick(target, Qt::Key_Return);
        QVERIFY(screen->isLoading());
        // The first AuthButton found is taken as the main action; while loading it is disabled,
        // shows its spinner and has no text.
        AuthButton *main = screen->findChildren<AuthButton *>().first();
        QVERIFY(!main->isEnabled());
        QVERIFY(main->spinner()->isVisible());
        QVERIFY(main->text().isEmpty());
        // A second Return during loading is ignored, so the route counts one POST.
        QTest::keyClick(target, Qt::Key_Return);
        QTRY_VERIFY(TestEnv::hasToast(QStringLiteral("Réessayez plus tard"), false));
        QCOMPARE(server().countTo("POST", path), 1);
        QTRY_VERIFY(!screen->isLoading());
        QVERIFY(main->isEnabled());
        // After the failure the button gets its text back.
        QVERIFY(!main->text().isEmpty());
    }

    void backButtonPushesASignInPage_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("e-mail") << "email";
        QTest::newRow("code") << "otp";
        QTest::newRow("new password") << "password";
    }
    // Back pushes a new sign-in page instead of popping. The depth becomes 3, the sign-in on top
    // is not the one at index 0, and the recovery screen stays at index 1.
    void backButtonPushesASignInPage()
    {
        QFETCH(QString, kind);
        QWidget *page = openScreen(kind);
        AuthButton *back = button(page, "backToLoginButton");
        QCOMPARE(back->text(), QStringLiteral("Retournez sur la page de connexion"));
        QTest::mouseClick(back, Qt::LeftButton);
        QCOMPARE(stack()->depth(), 3);
        QVERIFY(qobject_cast<LoginPage *>(top()));
        QVERIFY(top() != stack()->widget(0));
        QCOMPARE(stack()->widget(1), page);
    }

    // Per screen, gives the intro, the main button text and the field captions. The code screen
    // lists no captions, as its boxes have no buddy labels.
    void screensShareOneLook_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("intro");
        QTest::addColumn<QString>("mainText");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("sign-in") << "login"
                                 << "Connectez-vous pour accéder à votre espace de gestion de pharmacie et gérer vos "
                                    "stocks, ventes et commandes en toute sécurité."
                                 << "Connexion" << QStringList{"Email", "Mot de passe"};
        QTest::newRow("e-mail") << "email"
                                << "Vous avez oublié votre mot de passe ? Entrer votre email pour le réinitialiser et "
                                   "retrouver l\u2019accès à votre compte."
                                << "Envoyer l'email de recuperation" << QStringList{"Email"};
        QTest::newRow("code") << "otp"
                              << "Un code de réinitialisation a été envoyé à votre adresse email ou numéro de "
                                 "téléphone. Veuillez entrer le code reçu pour continuer. Ce code est valide pendant "
                                 "3 minutes."
                              << "Vérifier le code" << QStringList{};
        QTest::newRow("new password")
            << "password"
            << "Veuillez choisir un mot de passe sécurisé pour protéger votre compte. Assurez-vous que le mot de passe "
               "et sa confirmation correspondent exactement afin de garantir l'accès à votre espace de gestion de "
               "pharmacie."
            << "Modifier le mot de passe" << QStringList{"Mot de passe", "Confirmation du Mot de passe"};
    }
    void screensShareOneLook()
    {
        QFETCH(QString, kind);
        QFETCH(QString, intro);
        QFETCH(QString, mainText);
        QFETCH(QStringList, fields);
        auto *screen = qobject_cast<AuthScreen *>(openScreen(kind));
        QVERIFY(screen);
        // A grab of the whole window is saved under the output path, one file per kind.
        m_app->grab().save(TestEnv::outputPath(QStringLiteral("auth-%1.png").arg(kind)));

        QFrame *card = screen->card();
        // The card is 480 wide and centred: its centre, mapped into the window, must be within one
        // pixel of half the window width.
        QCOMPARE(card->width(), 480);
        const QPoint centre = card->mapTo(m_app.get(), card->rect().center());
        QVERIFY(qAbs(centre.x() - m_app->width() / 2) <= 1);
        auto *logo = screen->findChild<QLabel *>("logoLabel");
        // The logo height is measured in device-independent pixels, so the check holds at any
        // device pixel ratio.
        QCOMPARE(logo->pixmap().deviceIndependentSize().height(), 60.0);
        QCOMPARE(screen->findChild<QLabel *>("introLabel")->text(), intro);

        QStringList captions;
        // Only labels with a buddy are field captions; their texts, in child order, must equal the
        // expected list.
        for (QLabel *label : card->findChildren<QLabel *>())
            if (label->buddy())
                captions << label->text();
        QCOMPARE(captions, fields);

        const QList<AuthButton *> buttons = card->findChildren<AuthButton *>();
        QVERIFY(!buttons.isEmpty());
        // The first button is the main action; every button has height 52 and the first one's
        // width.
        QCOMPARE(buttons.first()->text(), mainText);
        for (AuthButton *b : buttons) {
            QCOMPARE(b->height(), 52);
            QCOMPARE(b->width(), buttons.first()->width());
        }
        // The sign-in card has one button; each recovery card has a second one as well, the back
        // button.
        QCOMPARE(buttons.size(), kind == QLatin1String("login") ? 1 : 2);

        QStringList languages;
        // The object names hold "ç", so they are read as UTF-8 through fromUtf8.
        for (const char *name : {"langFrançaisLabel", "langAnglaisLabel", "langArabeLabel", "langChinoisLabel"})
            languages << card->findChild<QLabel *>(QString::fromUtf8(name))->text();
        QCOMPARE(languages, (QStringList{"Français", "Anglais", "Arabe", "Chinois"}));

        // A short window scrolls the card instead of squeezing it.
        auto *scroll = screen->findChild<QScrollArea *>("authScrollArea");
        // At 800 high nothing scrolls; at 320 the scroll range opens and the buttons keep their
        // height of 52.
        QCOMPARE(scroll->verticalScrollBar()->maximum(), 0);
        m_app->resize(1000, 320);
        QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > 0);
        QCOMPARE(buttons.first()->height(), 52);
        // A narrow one shrinks the card, or lets it scroll sideways where the code boxes need the room.
        m_app->resize(400, 800);
        // At 400 wide the card is narrower than 480. Either it fits the viewport or horizontal
        // scrolling opens, which covers the code screen's four boxes of 100 pixels each.
        QTRY_VERIFY(card->width() < 480);
        QVERIFY(card->width() <= scroll->viewport()->width() || scroll->horizontalScrollBar()->maximum() > 0);
    }
};

MIRVOLA_TEST_MAIN(TestPasswordRecovery)
#include "tst_password_recovery.moc"
