// The side menu: groups and highlights, the footer with the avatar, the width
// rule and the logout.
#include "core/api_error.h"
#include "core/config.h"
#include "core/store.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/kit/states.h"
#include "core/widgets/navigation.h"
#include "core/widgets/notification.h"
#include "core/widgets/sidebar.h"
#include "core/widgets/theme.h"
#include "screens/admin/admin_layout.h"
#include "screens/admin/page_table.h"
#include "screens/app/myapp.h"
#include "screens/auth/login.h"
#include "support/fixture.h"
#include "support/test_main.h"

#include <QApplication>
#include <QDialog>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {

// Reads the dynamic "highlighted" property that the sidebar sets on its rows; a row that never had
// it set reads as false, because an invalid QVariant converts to false.
bool highlighted(QWidget *row)
{
    return row->property("highlighted").toBool();
}
// Blocks on the store's token coroutine through QCoro::waitFor, which runs an event loop until the
// result is ready, so tests can compare the stored token in a plain QCOMPARE.
std::optional<QString> sidebarToken()
{
    return QCoro::waitFor(LocalStore::instance().token());
}

} // namespace

// Tests build the sidebar in one of two ways: alone on a bare host widget (openSidebar), or inside
// the full application after a sign-in (openShell). cleanup drops both, so no window outlives its
// test.
class TestSidebar : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> m_env;
    // Owns the sidebar built by openSidebar through Qt parenting; resetting it deletes the menu
    // too, so a Sidebar pointer from openSidebar must not be used after cleanup.
    std::unique_ptr<QWidget> m_host;
    // Created only by openShell; tests that use openSidebar leave it null, and resetting a null
    // pointer in cleanup does nothing.
    std::unique_ptr<MyApp> m_app;

    // The menu is built from PageTable::menuGroups(), the same table
    // everyLabelOfTheMenuIsInThePageTable walks. The host is 268 wide, the width widthFor gives
    // for windows of 1100 and more in widthRule_data.
    Sidebar *openSidebar(const std::optional<QJsonObject> &user = std::nullopt)
    {
        m_host = std::make_unique<QWidget>();
        m_host->resize(268, 900);
        // The host is the parent, so deleting m_host in cleanup also deletes this menu.
        auto *menu = new Sidebar(0, user, PageTable::menuGroups(), m_host.get());
        menu->setFixedHeight(900);
        // Showing the host matters: a child of a hidden window reports isVisible() as false, which
        // would break the open and closed checks on sub-item rows.
        m_host->show();
        return menu;
    }
    // The window after a sign-in: the shell on top of the first screen.
    AdminLayout *openShell()
    {
        // Signs in through the environment first, so the pages the shell opens send requests with
        // a token; the logout tests later compare the stored token against m_env->token().
        m_env->signIn();
        m_app = std::make_unique<MyApp>();
        m_app->resize(1280, 900);
        m_app->show();
        // The sign-in page below chose the online server; the shell talks to the stand-in.
        AppConfig::setBaseUrl(m_env->server().baseUrl());
        // The shell is pushed on top of the screen the app already holds, which gives the stack
        // depth of 2 that logoutRemovesTheTokenOnly checks.
        auto *shell = new AdminLayout;
        m_app->navigation()->push(shell);
        return shell;
    }
    // Looks the dialog up by object name under the app; it returns null before the dialog is
    // created and after it is deleted.
    QDialog *logoutDialog() const { return m_app->findChild<QDialog *>(QStringLiteral("logoutDialog")); }
    // Clicks at the widget's centre with no modifier keys; header and row widths change with the
    // layout, so a fixed point could miss them.
    void click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2)); }

private slots:
    // Runs once for the whole class. The theme is applied before any widget exists, and one
    // TestEnv is kept for all tests and reset in init.
    void initTestCase()
    {
        Theme::apply(*qApp);
        m_env = std::make_unique<TestEnv>();
    }
    // QtTest calls init before every test function and before every data row, so each row of
    // footer and widthRule also starts from a reset environment.
    void init() { m_env->reset(); }
    // The windows are destroyed before the avatar base override is undone, which avatarIsLoaded
    // and avatarThatFailsLeavesTheCircleEmpty set; closeToasts keeps one test's toasts out of the
    // next test's toastTexts().
    void cleanup()
    {
        m_host.reset();
        m_app.reset();
        Sidebar::setAvatarBaseForTesting(QString());
        TestEnv::closeToasts();
    }

    // Each label in a menu group must have a row and must resolve through PageTable::lookup(1,
    // label) to an entry that is not missing and whose key is not "UserPage".
    void everyLabelOfTheMenuIsInThePageTable()
    {
        Sidebar *menu = openSidebar();
        for (const PageTable::MenuGroup &group : PageTable::menuGroups()) {
            QVERIFY(menu->groupHeader(group.title));
            for (const QString &label : group.labels) {
                QVERIFY2(menu->subItemRow(label), qPrintable(label));
                QVERIFY2(!PageTable::lookup(1, label).missing, qPrintable(label));
                QVERIFY2(PageTable::lookup(1, label).key != QLatin1String("UserPage"), qPrintable(label));
            }
        }
        // These four are top-level entries outside any group, the logout entry among them;
        // entryRow finds them, while the group labels go through subItemRow.
        for (const QString &label : {QStringLiteral("Tableau de bord"), QStringLiteral("Utilisateurs"),
                                     QStringLiteral("Parametres"), QStringLiteral("Se déconnecter")})
            QVERIFY2(menu->entryRow(label), qPrintable(label));
    }

    // The groups behave as an accordion: opening one closes the other, and clicking the open group
    // again closes it. openGroup() returns a short key ("vente", "stock"), not the header title.
    void groupsOpenOneAtATime()
    {
        Sidebar *menu = openSidebar();
        QWidget *sales = menu->groupHeader(QStringLiteral("Gestion des ventes"));
        QWidget *stock = menu->groupHeader(QStringLiteral("Gestion de stock"));
        QWidget *paid = menu->subItemRow(QStringLiteral("Ventes payées"));
        QWidget *order = menu->subItemRow(QStringLiteral("Nouvelle commande"));
        // No group is open on first display, so the sub-item rows of both groups start hidden.
        QVERIFY(!paid->isVisible());
        QVERIFY(!order->isVisible());

        click(sales);
        QCOMPARE(menu->openGroup(), QStringLiteral("vente"));
        QVERIFY(sales->property("open").toBool());
        // QTRY_VERIFY polls, because the rows can become visible after the click has returned.
        QTRY_VERIFY(paid->isVisible());

        click(stock);
        QCOMPARE(menu->openGroup(), QStringLiteral("stock"));
        // The "open" property of the previous header is cleared at once, while its rows are hidden
        // later, which is why the next two checks poll.
        QVERIFY(!sales->property("open").toBool());
        QTRY_VERIFY(order->isVisible());
        QTRY_VERIFY(!paid->isVisible());

        click(stock);
        // Clicking the open group closes it, and openGroup() returns an empty string.
        QCOMPARE(menu->openGroup(), QString());
        QTRY_VERIFY(!order->isVisible());
        QVERIFY(!paid->isVisible());
    }

    // Runs in the full shell so that choices in the menu also change the page shown, read through
    // currentPageKey().
    void highlightsFollowTheChoices()
    {
        AdminLayout *shell = openShell();
        Sidebar *menu = shell->sidebar();
        QVERIFY(menu);
        // subItemSelected carries an int and the label; for "Ventes payées" the int is 1, the same
        // first argument the labels test passes to PageTable::lookup.
        QSignalSpy chosen(menu, &Sidebar::subItemSelected);
        QWidget *dashboard = menu->entryRow(QStringLiteral("Tableau de bord"));
        QVERIFY(highlighted(dashboard)); // first display

        QWidget *salesHeader = menu->groupHeader(QStringLiteral("Gestion des ventes"));
        click(salesHeader);
        QWidget *paid = menu->subItemRow(QStringLiteral("Ventes payées"));
        QTRY_VERIFY(paid->isVisible());
        click(paid);
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen[0][0].toInt(), 1);
        QCOMPARE(chosen[0][1].toString(), QStringLiteral("Ventes payées"));
        QVERIFY(highlighted(paid));
        QVERIFY(salesHeader->property("active").toBool());
        QVERIFY(salesHeader->property("open").toBool()); // the group stays open
        QVERIFY(!highlighted(dashboard));
        // The chosen sub-item opens the page keyed "VenteRegler" in the shell.
        QCOMPARE(shell->currentPageKey(), QStringLiteral("VenteRegler"));

        // Closing the group keeps it marked active.
        click(salesHeader);
        QVERIFY(!salesHeader->property("open").toBool());
        QVERIFY(salesHeader->property("active").toBool());

        // A top-level entry emits the same subItemSelected signal, so the spy count rises to 2.
        click(menu->entryRow(QStringLiteral("Parametres")));
        QCOMPARE(chosen.size(), 2);
        QCOMPARE(chosen[1][1].toString(), QStringLiteral("Parametres"));
        QCOMPARE(shell->currentPageKey(), QStringLiteral("ParametrePage"));
        // The entry shown as current is the page shown.
        QVERIFY(highlighted(menu->entryRow(QStringLiteral("Parametres"))));
        QVERIFY(!highlighted(paid));
        // Choosing something outside the group clears the group's "active" mark together with the
        // sub-item's highlight.
        QVERIFY(!salesHeader->property("active").toBool());

        click(dashboard);
        QCOMPARE(shell->currentPageKey(), QStringLiteral("DashboardPage"));
        QVERIFY(highlighted(dashboard));
        QVERIFY(!highlighted(paid));
        QVERIFY(!salesHeader->property("active").toBool());
        // After a top-level entry is chosen, no sub-item is recorded as the active one.
        QCOMPARE(menu->activeSubItem(), QString());
    }

    // Each row gives the user record as raw JSON (an empty array means no record) and the name and
    // number expected in the footer. A record with no names falls back to "Utilisateur" and
    // "MRV000001", the same as no record at all.
    void footer_data()
    {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("matricule");
        QTest::newRow("no user") << QByteArray() << QStringLiteral("Utilisateur") << QStringLiteral("MRV000001");
        QTest::newRow("stored user")
            << QByteArray(R"({"prenom":"Aïssatou","nom":"Diallo","matricule":"MRV000101","avatar":null})")
            << QStringLiteral("Aïssatou Diallo") << QStringLiteral("MRV000101");
        QTest::newRow("without avatar key")
            << QByteArray(R"({"prenom":"Mamadou","nom":"Camara","matricule":"MRV000102"})")
            << QStringLiteral("Mamadou Camara") << QStringLiteral("MRV000102");
        QTest::newRow("names missing") << QByteArray(R"({"avatar":null})") << QStringLiteral("Utilisateur")
                                       << QStringLiteral("MRV000001");
    }
    void footer()
    {
        QFETCH(QByteArray, user);
        QFETCH(QString, name);
        QFETCH(QString, matricule);
        // An empty byte array leaves record as nullopt, which is not the same as an empty object;
        // the "names missing" row passes an object that simply has no names.
        std::optional<QJsonObject> record;
        if (!user.isEmpty())
            record = QJsonDocument::fromJson(user).object();
        Sidebar *menu = openSidebar(record);
        QCOMPARE(menu->findChild<ElidedLabel *>(QStringLiteral("nameLabel"))->text(), name);
        QCOMPARE(menu->findChild<QLabel *>(QStringLiteral("matriculeLabel"))->text(), matricule);
        QWidget *avatar = menu->findChild<QWidget *>(QStringLiteral("avatarView"));
        // A null avatar and an absent avatar key both keep the placeholder, and the footer sends
        // no request to the server.
        QCOMPARE(avatar->property("avatarState").toString(), QStringLiteral("placeholder"));
        QCOMPARE(m_env->server().requests().size(), 0);
    }

    // Avatar addresses always use the online host configured in the server settings, even when the
    // base URL points at the local server.
    void avatarAddressIsOnTheOnlineHost()
    {
        AppConfig::setServerSettings(QStringLiteral("mirvola.example"), QStringLiteral("192.168.1.50"));
        AppConfig::setBaseUrl(AppConfig::localBaseUrl()); // even with the local server chosen
        QCOMPARE(Sidebar::avatarUrl(QStringLiteral("camara.png")),
                 QStringLiteral("https://mirvola.example/avatar/camara.png"));
        // Server text is one path segment: it cannot climb out of /avatar/ or add a query.
        QCOMPARE(Sidebar::avatarUrl(QStringLiteral("../x y?.png")),
                 QStringLiteral("https://mirvola.example/avatar/..%2Fx%20y%3F.png"));
        // Points the base URL back at the environment's server, so the tests that run after this
        // one send their requests there.
        AppConfig::setBaseUrl(m_env->server().baseUrl());
    }

    void avatarIsLoaded()
    {
        // Redirects avatar fetches to the environment's server on its local port; cleanup removes
        // this override.
        Sidebar::setAvatarBaseForTesting(QStringLiteral("http://127.0.0.1:%1").arg(m_env->server().port()));
        Sidebar *menu = openSidebar(QJsonDocument::fromJson(R"({"prenom":"Mamadou","avatar":"camara.png"})").object());
        QWidget *avatar = menu->findChild<QWidget *>(QStringLiteral("avatarView"));
        // The avatar state moves from placeholder to "image" once the download finishes, so it is
        // polled.
        QTRY_COMPARE(avatar->property("avatarState").toString(), QStringLiteral("image"));
        const QList<RecordedRequest> sent = m_env->server().requestsTo("GET", QStringLiteral("avatar/camara.png"));
        // Exactly one GET is sent for the file, and it carries no Authorization header.
        QCOMPARE(sent.size(), 1);
        QVERIFY(!sent[0].hasHeader("Authorization"));
    }

    void avatarThatFailsLeavesTheCircleEmpty()
    {
        Sidebar::setAvatarBaseForTesting(QStringLiteral("http://127.0.0.1:%1").arg(m_env->server().port()));
        // The override makes the server answer 404 for this one file.
        m_env->server().setOverride("GET", QStringLiteral("avatar/absent.png"), DevOverride{404, "{}"});
        Sidebar *menu = openSidebar(QJsonDocument::fromJson(R"({"avatar":"absent.png"})").object());
        QWidget *avatar = menu->findChild<QWidget *>(QStringLiteral("avatarView"));
        // A failed download leaves the avatar in the "failed" state and shows no toast.
        QTRY_COMPARE(avatar->property("avatarState").toString(), QStringLiteral("failed"));
        QVERIFY(TestEnv::toastTexts().isEmpty());
    }

    // The threshold sits at 1100: a window of 1100 gets 268 and a window of 1099 gets 226.
    void widthRule_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("width");
        QTest::newRow("1280") << 1280 << 268;
        QTest::newRow("1100") << 1100 << 268;
        QTest::newRow("1099") << 1099 << 226;
        QTest::newRow("900") << 900 << 226;
    }
    void widthRule()
    {
        QFETCH(int, window);
        QFETCH(int, width);
        // The static rule is checked first, then the live sidebar inside a shell resized to the
        // same width.
        QCOMPARE(Sidebar::widthFor(window), width);
        AdminLayout *shell = openShell();
        m_app->resize(window, 800);
        // The shell follows the window resize asynchronously, so its width is polled before the
        // sidebar is measured.
        QTRY_COMPARE(shell->width(), window);
        QVERIFY(shell->sidebar());
        // At every width it also holds its own labels whole.
        QCOMPARE(shell->sidebar()->width(), qMax(width, shell->sidebar()->labelsWidth()));
    }

    // Tries both ways of cancelling the logout dialog and checks that neither changes the token or
    // the page shown.
    void logoutDialogCancelsByAnnulerOrEscNotOutside()
    {
        openShell();
        // qobject_cast returns null if the top of the navigation stack is not an AdminLayout.
        AdminLayout *shell = qobject_cast<AdminLayout *>(m_app->navigation()->top());
        click(shell->sidebar()->entryRow(QStringLiteral("Se déconnecter")));
        // A QPointer becomes null when the dialog is deleted, so the later QTRY_VERIFY(!dialog)
        // waits for deletion and not only for hiding.
        QPointer<QDialog> dialog = logoutDialog();
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("titleLabel"))->text(), QStringLiteral("Déconnexion"));
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("messageLabel"))->text(),
                 QStringLiteral("Voulez-vous vous déconnecter ?"));
        // Saves an image of the dialog under the output path; savePicture returns false if it
        // cannot be written.
        QVERIFY(TestEnv::savePicture(dialog, TestEnv::outputPath(QStringLiteral("dialogs/LogoutDialog.png"))));
        auto *annuler = dialog->findChild<QPushButton *>(QStringLiteral("annulerButton"));
        QCOMPARE(annuler->text(), QStringLiteral("Annuler"));
        QCOMPARE(dialog->findChild<QPushButton *>(QStringLiteral("deconnecterButton"))->text(),
                 QStringLiteral("Déconnecter"));
        QTest::mouseClick(annuler, Qt::LeftButton);
        QTRY_VERIFY(!dialog);
        // Cancelling keeps the stored token equal to the session's token and leaves the shell on
        // top.
        QCOMPARE(sidebarToken(), std::optional<QString>(m_env->token()));
        QCOMPARE(m_app->navigation()->top(), shell);

        click(shell->sidebar()->entryRow(QStringLiteral("Se déconnecter")));
        // The first dialog was deleted, so the second click builds a new one, which has to be
        // fetched again.
        dialog = logoutDialog();
        QTRY_VERIFY(dialog && dialog->isVisible());
        // A stray click on the dimmed window outside the box closes nothing; Esc cancels.
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::qWait(50); // what does not happen: a close the click would have queued
        QVERIFY(dialog && dialog->isVisible());
        // Esc cancels and deletes the dialog, the same as "Annuler".
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_VERIFY(!dialog);
        QCOMPARE(sidebarToken(), std::optional<QString>(m_env->token()));
        QCOMPARE(m_app->navigation()->top(), shell);
    }

    // Confirming the logout clears the stored token but keeps the stored user record.
    void logoutRemovesTheTokenOnly()
    {
        openShell();
        const std::optional<QString> user = LocalStore::instance().user();
        QVERIFY(user);
        AdminLayout *shell = qobject_cast<AdminLayout *>(m_app->navigation()->top());
        // Depth 2 is the first screen plus the pushed shell.
        QCOMPARE(m_app->navigation()->depth(), 2);
        click(shell->sidebar()->entryRow(QStringLiteral("Se déconnecter")));
        QPointer<QDialog> dialog = logoutDialog();
        QTRY_VERIFY(dialog && dialog->isVisible());
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("deconnecterButton")), Qt::LeftButton);
        // After the logout, the sign-in page is the only page on the stack.
        QTRY_VERIFY(qobject_cast<LoginPage *>(m_app->navigation()->top()));
        QCOMPARE(m_app->navigation()->depth(), 1); // the sign-in page alone
        QTRY_VERIFY(!dialog);
        QCOMPARE(sidebarToken(), std::nullopt);
        // The user record read before the logout is still stored, unchanged.
        QCOMPARE(LocalStore::instance().user(), user);
    }

    // A session the server no longer knows, met by a read or by a write: the page
    // says so in French and offers "Se reconnecter" (the failure state's button, or
    // the kit's confirmation after a refused write), which signs out as the logout
    // does and shows the sign-in.
    void endedSessionSignsInAgain_data()
    {
        QTest::addColumn<bool>("write");
        QTest::newRow("a read") << false;
        QTest::newRow("a write") << true;
    }
    // In the write row the Rayons page is loaded while the token is still valid, so only the save
    // meets the revoked session; in the read row the page is opened after revocation, so its first
    // load fails.
    void endedSessionSignsInAgain()
    {
        QFETCH(bool, write);
        AdminLayout *shell = openShell();
        // Waits for the startup requests to finish before the user record is read.
        TestEnv::waitQuiet(m_env->server());
        const std::optional<QString> user = LocalStore::instance().user();
        if (write) {
            shell->onSubItemSelected(1, QStringLiteral("Rayons"));
            TestEnv::waitQuiet(m_env->server());
        }
        // From here on the server rejects the token the app holds.
        m_env->server().revokeTokens();
        QWidget *page = nullptr;
        QPushButton *signIn = nullptr;
        if (write) {
            page = shell->currentPage();
            auto *field = page->findChild<QLineEdit *>(QStringLiteral("rayonEdit"));
            field->setFocus();
            // Types a value into the field and saves, which sends one POST to rayons-store that
            // the server refuses.
            QTest::keyClicks(field, "Z9");
            click(page->findChild<QPushButton *>(QStringLiteral("enregistrerButton")));
            QDialog *ask = nullptr;
            QTRY_VERIFY((ask = m_app->findChild<QDialog *>(QStringLiteral("sessionEndedDialog"))));
            QCOMPARE(ask->findChild<QLabel *>(QStringLiteral("confirmQuestionLabel"))->text(),
                     ErrorText::sessionEnded());
            QCOMPARE(TestEnv::dialogPicture(ask, QStringLiteral("sessionEndedDialog")), QString());
            // The toast shows the French session-ended text, and the server's raw
            // "Unauthenticated" wording appears in no toast.
            QTRY_VERIFY(TestEnv::hasToast(ErrorText::sessionEnded(), false));
            QVERIFY(!TestEnv::toastTexts().join(" ").contains(QStringLiteral("Unauthenticated")));
            // The refused save was sent once, with no retry.
            QCOMPARE(m_env->server().countTo("POST", QStringLiteral("rayons-store")), 1);
            signIn = ask->findChild<QPushButton *>(QStringLiteral("confirmButton"));
        } else {
            shell->onSubItemSelected(1, QStringLiteral("Rayons"));
            page = shell->currentPage();
            // The page can contain several FailureState widgets; the lambda returns the one shown,
            // or null, so QTRY_VERIFY can poll it.
            const auto shownFailure = [page]() -> Kit::FailureState * {
                for (Kit::FailureState *f : page->findChildren<Kit::FailureState *>())
                    if (f->isVisible())
                        return f;
                return nullptr;
            };
            QTRY_VERIFY(shownFailure());
            Kit::FailureState *failure = shownFailure();
            QCOMPARE(failure->text(), ErrorText::sessionEnded());
            signIn = failure->retryButton();
        }
        QCOMPARE(signIn->text(), QStringLiteral("Se reconnecter"));
        // No label on the page shows the server's raw wording, whichever route was taken.
        for (QLabel *l : page->findChildren<QLabel *>())
            QVERIFY2(!l->text().contains(QStringLiteral("Unauthenticated")), qPrintable(l->text()));
        // Clearing the recorded requests makes the final counts cover only what the "Se
        // reconnecter" click causes: no reload of the list and no second save.
        m_env->server().clearRequests();
        click(signIn);
        QTRY_VERIFY(qobject_cast<LoginPage *>(m_app->navigation()->top()));
        QCOMPARE(m_app->navigation()->depth(), 1);
        QCOMPARE(sidebarToken(), std::nullopt);
        QCOMPARE(LocalStore::instance().user(), user);
        QCOMPARE(m_env->server().countTo("GET", QStringLiteral("rayons")), 0);
        QCOMPARE(m_env->server().countTo("POST", QStringLiteral("rayons-store")), 0);
    }
};

MIRVOLA_TEST_MAIN(TestSidebar)
#include "tst_sidebar.moc"
