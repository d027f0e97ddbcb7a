// The shell: the label table, keeping or replacing the page, the drawer of the
// narrow layout, crossing 900 pixels, dialog closing, and pictures of the whole.
#include "core/config.h"
#include "core/widgets/kit/states.h"
#include "core/widgets/navigation.h"
#include "core/widgets/sidebar.h"
#include "core/widgets/theme.h"
#include "core/widgets/topbar.h"
#include "screens/admin/admin_layout.h"
#include "screens/admin/dashboard/dashboard.h"
#include "screens/admin/page_table.h"
#include "screens/admin/placeholder_page.h"
#include "screens/app/myapp.h"
#include "support/fixture.h"
#include "support/test_main.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

// Drives the whole application. openShell builds a fresh MyApp for a test and cleanup destroys it;
// labelTable builds one only when none exists and leaves it to labelTableDone.
class TestShell : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> m_env;
    // Owns the application between the helper and the test; resetting it closes every window the
    // test opened.
    std::unique_ptr<MyApp> m_app;

    // Order matters: sign in, build and show the app, point the configuration at the test server,
    // then push a new AdminLayout onto the navigation. The shell is returned only once it has
    // taken the requested size, so layout-dependent checks see the final width.
    AdminLayout *openShell(QSize size = QSize(1280, 800))
    {
        m_env->signIn();
        m_app = std::make_unique<MyApp>();
        m_app->resize(size);
        m_app->show();
        // The sign-in page below chose the online server; the shell talks to the stand-in.
        AppConfig::setBaseUrl(m_env->server().baseUrl());
        auto *shell = new AdminLayout;
        m_app->navigation()->push(shell);
        // QTRY_COMPARE returns with no value on failure, which cannot compile in a function that
        // returns a pointer. The void lambda holds it; a failure ends only the lambda, and the
        // test is still marked failed.
        [&] { QTRY_COMPARE(shell->size(), size); }();
        return shell;
    }
    // Presses the left button at the widget's centre with no modifier, as a user click does.
    void click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2)); }
    // Counts the GET requests the test server received for the "dashboard" path; tests use it to
    // tell whether a page was kept or built again.
    int dashboardLoads() const { return m_env->server().countTo("GET", QStringLiteral("dashboard")); }

private slots:
    // The theme is applied to the application once, before any window is built, so every shell in
    // the run carries the same style.
    void initTestCase()
    {
        Theme::apply(*qApp);
        m_env = std::make_unique<TestEnv>();
    }
    void init() { m_env->reset(); }
    // Dropping the app after each test keeps shells from piling up across tests.
    void cleanup() { m_app.reset(); }

    // Pairs each menu label with the page key it must open. UTF-16 literals keep the accents
    // exact. The last four rows are near-misses with an empty key, meaning no page.
    void labelTable_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("key");
        const QList<std::pair<const char16_t *, const char *>> rows = {
            {u"Liste", "ProduitsPage"},
            {u"Périmés", "PerimesPage"},
            {u"En rupture", "RupturePage"},
            {u"Péremption", "PeremptionPage"},
            {u"Plus vendus", "ProduitPlusVendu"},
            {u"Rayons", "RayonPage"},
            {u"Liste des clients", "ClientsPage"},
            {u"Factures client", "ClientHistoriquePage"},
            {u"Compte client", "ClientComptePage"},
            {u"Nouvelle vente", "NouvelleVentePage"},
            {u"Journal de vente", "JournalVentePage"},
            {u"Vente a credit", "VenteCreditPage"},
            {u"Ventes en attentes", "VenteAttentePage"},
            {u"Ventes payées", "VenteRegler"},
            {u"Ventes impayées", "VenteNonRegler"},
            {u"Retour des produits", "RetourProduitPage"},
            {u"Nouvelle commande", "NouvelleCommandePage"},
            {u"Historique des commandes", "HistoriqueCommandePage"},
            {u"Commandes valider", "CommandeValider"},
            {u"Commandes en attentes", "CommandeAttentePage"},
            {u"Commandes réglées", "CommandeRegler"},
            {u"Commandes non réglées", "CommandeNonRegler"},
            {u"Liste des fournisseurs", "FournisseursPage"},
            {u"Factures fournisseurs", "FournisseursHistoriquePage"},
            {u"Compte Fournisseur", "FournisseursComptePage"},
            {u"Pertes", "PertesPage"},
            {u"Dépenses", "DepensesPage"},
            {u"Parametres", "ParametrePage"},
            {u"Utilisateurs", "UserPage"},
            // No page of these: the failure state says so (an empty key).
            {u"Tableau", ""},       // outside the table
            {u"liste", ""},         // case counts
            {u"Ventes payees", ""}, // accents count
            {u"Liste ", ""},        // the whole text counts
        };
        // The label itself names the data row.
        for (const auto &[label, key] : rows) {
            const QString l = QString::fromUtf16(label);
            QTest::newRow(qPrintable(l)) << l << QString::fromLatin1(key);
        }
    }
    // Opens the shell only when no app exists yet, so a kept app serves every row.
    void labelTable()
    {
        QFETCH(QString, label);
        QFETCH(QString, key);
        if (!m_app)
            openShell();
        // The top of the navigation is the AdminLayout that openShell pushed.
        auto *shell = qobject_cast<AdminLayout *>(m_app->navigation()->top());
        // Group 1 and the label are passed to the shell, and the same pair is checked against
        // PageTable.lookup, so the table and the shell are tested together.
        shell->onSubItemSelected(1, label);
        QWidget *page = shell->currentPage();
        QVERIFY(page->isVisible());
        // An empty key means lookup reports missing and the content area holds the failure state,
        // whose text ends with the label.
        if (key.isEmpty()) {
            QVERIFY(PageTable::lookup(1, label).missing);
            auto *failure = qobject_cast<Kit::FailureState *>(page);
            QVERIFY2(failure, page->metaObject()->className());
            QCOMPARE(failure->text(), QStringLiteral("Page introuvable : ") + label);
            QVERIFY(!failure->retryButton()->isVisible()); // asking again finds nothing either
            return;
        }
        QCOMPARE(PageTable::lookup(1, label).key, key);
        QCOMPARE(shell->currentPageKey(), key);
        QCOMPARE(page->property("pageKey").toString(), key);
        // A label may be served by a PlaceholderPage carrying the key; any other page must be an
        // instance of the class the key names.
        if (auto *placeholder = qobject_cast<PlaceholderPage *>(page))
            QCOMPARE(placeholder->pageKey(), key);
        else
            QCOMPARE(QString::fromLatin1(page->metaObject()->className()), key); // the page built is that class
    }
    // Declared right after labelTable, so it runs next and releases the app that labelTable kept.
    void labelTableDone() { m_app.reset(); }

    // Each row of the side menu, clicked as the user does, brings its own page:
    // a page of that row's class, never the staff page nor the failure state,
    // and a different page for every row.
    void everyMenuRowOpensItsOwnPage()
    {
        // Every label of every group is clicked through the real sidebar rather than by calling
        // the shell's slot.
        AdminLayout *shell = openShell();
        Sidebar *menu = shell->sidebar();
        QSet<QString> seen;
        int rows = 0;
        for (const PageTable::MenuGroup &group : PageTable::menuGroups()) {
            for (const QString &label : group.labels) {
                // The header is clicked only when the row is hidden, so a group that is already
                // open is left as it is.
                if (!menu->subItemRow(label)->isVisible())
                    click(menu->groupHeader(group.title));
                QWidget *row = menu->subItemRow(label);
                // The row appears only after its group has opened, so the test waits for it.
                QTRY_VERIFY2(row->isVisible(), qPrintable(label));
                click(row);
                QWidget *page = shell->currentPage();
                const QString className = QString::fromLatin1(page->metaObject()->className());
                QVERIFY2(!qobject_cast<Kit::FailureState *>(page), qPrintable(label));
                QCOMPARE(className, shell->currentPageKey());
                // The set records each class opened. Together with the count check below, equal
                // sizes prove that no two rows open the same class.
                QVERIFY2(!seen.contains(className), qPrintable(label + QStringLiteral(" opens ") + className));
                seen.insert(className);
                ++rows;
            }
        }
        QCOMPARE(int(seen.size()), rows);
        // The single entries that name a page.
        for (const auto &[label, key] : {std::pair{PageTable::utilisateursLabel(), QStringLiteral("UserPage")},
                                         std::pair{PageTable::parametresLabel(), QStringLiteral("ParametrePage")}}) {
            // The two single entries sit outside the groups and are reached through entryRow.
            click(menu->entryRow(label));
            QCOMPARE(QString::fromLatin1(shell->currentPage()->metaObject()->className()), key);
        }
    }

    // A label that names no page shows the failure state in the content area,
    // the menu and the top bar still there; a known label then brings its page.
    void unknownLabelShowsTheFailure()
    {
        AdminLayout *shell = openShell();
        // The expected debug line must be emitted by the lookup, or the test fails; it is also
        // kept out of the test output.
        QTest::ignoreMessage(QtDebugMsg, "PageTable: no page for the label \"Inventaire\"");
        shell->onSubItemSelected(1, QStringLiteral("Inventaire"));
        auto *failure = qobject_cast<Kit::FailureState *>(shell->currentPage());
        QVERIFY(failure);
        QVERIFY(failure->isVisible());
        QCOMPARE(failure->text(), QStringLiteral("Page introuvable : Inventaire"));
        QVERIFY(shell->sidebar()->isVisible());
        QVERIFY(shell->topBar()->isVisible());
        // A second unknown label replaces the failure text rather than keeping the first one.
        shell->onSubItemSelected(1, QStringLiteral("Autre"));
        QCOMPARE(qobject_cast<Kit::FailureState *>(shell->currentPage())->text(),
                 QStringLiteral("Page introuvable : Autre"));
        // A known label then replaces the failure state with a real page.
        shell->onSubItemSelected(1, QStringLiteral("Liste"));
        QCOMPARE(shell->currentPageKey(), QStringLiteral("ProduitsPage"));
    }

    void firstDisplayIsTheDashboard()
    {
        AdminLayout *shell = openShell();
        QCOMPARE(shell->currentPageKey(), QStringLiteral("DashboardPage"));
        QVERIFY(qobject_cast<DashboardPage *>(shell->currentPage()));
        QVERIFY(shell->sidebar()->entryRow(QStringLiteral("Tableau de bord"))->property("highlighted").toBool());
        // The loads are asynchronous, so the counts are polled. Exactly one dashboard request and
        // one pharmacy request are expected. The title comes from the pharmacy reply.
        QTRY_COMPARE(dashboardLoads(), 1);
        QTRY_COMPARE(m_env->server().countTo("GET", QStringLiteral("ma-pharmacies")), 1);
        QTRY_COMPARE(shell->topBar()->titleText(), QStringLiteral("PHARMACIE DU NIGER"));
        QCOMPARE(shell->user()->value(QStringLiteral("matricule")).toString(), QStringLiteral("MRV000101"));
    }

    // The second home page: the most searched medicines, with their request.
    void homeIndexOneIsTheMostSearched()
    {
        AdminLayout *shell = openShell();
        // Home index 1 must build the most-searched page and request "produits-plus-vus" once;
        // index 0 brings the dashboard back.
        shell->onItemSelected(1);
        QCOMPARE(shell->currentPageKey(), QStringLiteral("MostSearchedMedicamentsScreen"));
        QCOMPARE(QString::fromLatin1(shell->currentPage()->metaObject()->className()),
                 QStringLiteral("MostSearchedMedicamentsScreen"));
        QVERIFY(shell->currentPage()->isVisible());
        QTRY_COMPARE(m_env->server().countTo("GET", QStringLiteral("produits-plus-vus")), 1);
        shell->onItemSelected(0);
        QCOMPARE(shell->currentPageKey(), QStringLiteral("DashboardPage"));
    }

    void choosingTheShownEntryKeepsThePage()
    {
        AdminLayout *shell = openShell();
        // The QPointer turns null once the first dashboard is deleted, which lets the test watch
        // its lifetime.
        auto *dashboard = qobject_cast<DashboardPage *>(shell->currentPage());
        QPointer<DashboardPage> old(dashboard);
        QTRY_VERIFY(!dashboard->isLoading());
        // Clicking the entry already shown must keep the same dashboard and send no new request.
        click(shell->sidebar()->entryRow(QStringLiteral("Tableau de bord")));
        QCOMPARE(shell->currentPage(), dashboard);
        QVERIFY(!dashboard->isLoading()); // not reloading
        QTest::qWait(50);                 // what does not happen: time for a load to reach the in-process server
        QCOMPARE(dashboardLoads(), 1);

        shell->onSubItemSelected(1, QStringLiteral("Ventes payées"));
        QPointer<QWidget> paid = shell->currentPage();
        QVERIFY(!old.isNull()); // dropped later, never while its own handler may run
        // Choosing the shown label again keeps the same page object.
        shell->onSubItemSelected(1, QStringLiteral("Ventes payées"));
        QCOMPARE(shell->currentPage(), paid.data());

        shell->onSubItemSelected(1, QStringLiteral("Nouvelle vente"));
        // Going away and coming back builds a new page for the same label.
        shell->onSubItemSelected(1, QStringLiteral("Ventes payées"));
        QVERIFY(shell->currentPage() != paid.data());
        QTRY_VERIFY(paid.isNull()); // the old page is gone, not kept aside

        // The first dashboard, replaced at the first "Ventes payées", must also be deleted in
        // time; the wait lets the deferred deletion run.
        QTRY_VERIFY(old.isNull());
        click(shell->sidebar()->entryRow(QStringLiteral("Tableau de bord")));
        QVERIFY(qobject_cast<DashboardPage *>(shell->currentPage()));
        // Two loads in all: the first dashboard's and the new one's.
        QTRY_COMPARE(dashboardLoads(), 2); // a fresh dashboard loads again
    }

    // A pharmacy that cannot be read is asked for again once for each page shown
    // (at the server's next answer), not after every request; a `null` one is such
    // a read. Read at last, it is asked for no more.
    void failedPharmacyIsReadOncePerPage_data()
    {
        // Two ways the pharmacy cannot be read: a refused request, and a successful reply whose
        // list holds null.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("refused") << 500 << QByteArray("{}");
        QTest::newRow("null pharmacy") << 200 << QByteArray("[null]");
    }
    // The pharmacy must be asked for again once per page shown, never more. Example: after the
    // five labels, shown is 6, so reads may be at most 7 and must be at least 5. waitQuiet lets
    // pending requests finish before each count.
    void failedPharmacyIsReadOncePerPage()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        DevServer &server = m_env->server();
        server.setOverride("GET", QStringLiteral("ma-pharmacies"), DevOverride{status, body});
        AdminLayout *shell = openShell();
        const auto reads = [&server] { return server.countTo("GET", QStringLiteral("ma-pharmacies")); };
        TestEnv::waitQuiet(server);
        QTRY_VERIFY(shell->topBar()->hasFailed());
        int shown = 1;
        QVERIFY2(reads() <= 1 + shown, qPrintable(QString::number(reads())));
        for (const char *label : {"Rayons", "Liste des clients", "Ventes payées", "Dépenses", "Journal de vente"}) {
            shell->onSubItemSelected(1, QString::fromUtf8(label));
            ++shown;
            TestEnv::waitQuiet(server);
            QVERIFY2(reads() <= 1 + shown, qPrintable(QStringLiteral("%1 reads for %2 pages").arg(reads()).arg(shown)));
        }
        QVERIFY(reads() >= shown - 1); // every page that the server answered tried once
        QVERIFY(shell->topBar()->hasFailed());

        // Once the overrides are cleared, the next page's read succeeds, the failure clears and
        // the title appears. After that, showing another page sends no further read.
        server.clearOverrides();
        shell->onSubItemSelected(1, QStringLiteral("Rayons"));
        QTRY_VERIFY(!shell->topBar()->hasFailed());
        QCOMPARE(shell->topBar()->titleText(), QStringLiteral("PHARMACIE DU NIGER"));
        TestEnv::waitQuiet(server);
        const int afterRead = reads();
        shell->onSubItemSelected(1, QStringLiteral("Liste des clients"));
        TestEnv::waitQuiet(server);
        QCOMPARE(reads(), afterRead);
    }

    void drawerBelow900()
    {
        // 899 pixels is already narrow: there is no inline sidebar, and the top bar shows its menu
        // button.
        AdminLayout *shell = openShell(QSize(899, 700));
        QVERIFY(shell->isNarrow());
        QVERIFY(!shell->sidebar());
        auto *menuButton = shell->topBar()->findChild<QToolButton *>(QStringLiteral("menuButton"));
        QVERIFY(menuButton->isVisible());
        QVERIFY(!shell->isDrawerOpen());

        QTest::mouseClick(menuButton, Qt::LeftButton);
        QVERIFY(shell->isDrawerOpen());
        Sidebar *menu = shell->drawerSidebar();
        QVERIFY(menu);
        // Over the page, the drawer takes what its labels need.
        QCOMPARE(menu->width(), qMax(226, qMin(menu->labelsWidth(), shell->width() - 56)));
        QVERIFY(menu->entryRow(QStringLiteral("Tableau de bord"))->property("highlighted").toBool());
        QWidget *panel = shell->findChild<QWidget *>(QStringLiteral("drawerPanel"));
        // The panel slides in, so its x is polled until it reaches 0.
        QTRY_COMPARE(panel->x(), 0); // slid in from the left

        click(menu->groupHeader(QStringLiteral("Gestion des ventes")));
        QWidget *paid = menu->subItemRow(QStringLiteral("Ventes payées"));
        QTRY_VERIFY(paid->isVisible());
        click(paid);
        // Picking a row opens its page and closes the drawer. The drawer widget is removed only
        // after it closes, hence the wait below.
        QCOMPARE(shell->currentPageKey(), QStringLiteral("VenteRegler"));
        QVERIFY(!shell->isDrawerOpen());
        QTRY_VERIFY(!shell->findChild<QWidget *>(QStringLiteral("drawer")));

        // A new menu each time: no group open, the page shown highlighted.
        QTest::mouseClick(menuButton, Qt::LeftButton);
        Sidebar *again = shell->drawerSidebar();
        // Reopening builds a new sidebar; its highlight follows the page shown rather than the
        // first page.
        QVERIFY(again && again != menu);
        QCOMPARE(again->openGroup(), QString());
        QCOMPARE(again->activeSubItem(), QStringLiteral("Ventes payées"));
        QVERIFY(!again->entryRow(QStringLiteral("Tableau de bord"))->property("highlighted").toBool());
        QCOMPARE(shell->currentPageKey(), QStringLiteral("VenteRegler"));

        // A click on the dimmed page closes it and changes nothing.
        QWidget *drawer = shell->findChild<QWidget *>(QStringLiteral("drawer"));
        QTRY_COMPARE(drawer->findChild<QWidget *>(QStringLiteral("drawerPanel"))->x(), 0);
        // A click near the right edge falls outside the panel, on the dimmed page.
        QTest::mouseClick(drawer, Qt::LeftButton, {}, QPoint(shell->width() - 20, shell->height() / 2));
        QVERIFY(!shell->isDrawerOpen());
        QTRY_VERIFY(!shell->findChild<QWidget *>(QStringLiteral("drawer")));
        QCOMPARE(shell->currentPageKey(), QStringLiteral("VenteRegler"));
    }

    void crossing900KeepsPageAndTopBar()
    {
        // Starts wide on a non-default page, so the checks can show that this same page survives
        // both crossings.
        AdminLayout *shell = openShell(QSize(1280, 800));
        shell->onSubItemSelected(1, QStringLiteral("Ventes payées"));
        QWidget *page = shell->currentPage();
        TopBar *bar = shell->topBar();
        QTRY_COMPARE(bar->titleText(), QStringLiteral("PHARMACIE DU NIGER"));
        QPointer<Sidebar> wide = shell->sidebar();
        // The inline sidebar in this wide window is at least 268 wide, or wider if its labels need
        // it.
        QCOMPARE(wide->width(), qMax(268, wide->labelsWidth()));
        auto *menuButton = bar->findChild<QToolButton *>(QStringLiteral("menuButton"));
        QVERIFY(!menuButton->isVisible());

        // Narrowing to 800 drops the inline sidebar and shows the menu button, while the page and
        // top bar stay the same objects.
        m_app->resize(800, 700);
        QTRY_VERIFY(shell->isNarrow());
        QCOMPARE(shell->currentPage(), page);
        QCOMPARE(shell->topBar(), bar);
        QVERIFY(!shell->sidebar());
        QVERIFY(menuButton->isVisible());
        // The old inline sidebar is deleted later, so the QPointer is polled until it turns null.
        QTRY_VERIFY(wide.isNull());

        QTest::mouseClick(menuButton, Qt::LeftButton);
        QVERIFY(shell->isDrawerOpen());
        m_app->resize(1000, 700); // widening closes the drawer and brings the menu back inline
        QTRY_VERIFY(!shell->isNarrow());
        QVERIFY(!shell->isDrawerOpen());
        QVERIFY(shell->sidebar());
        // The sidebar rebuilt after widening to 1000 follows the 226 floor, not the 268 seen in
        // the wider window.
        QCOMPARE(shell->sidebar()->width(), qMax(226, shell->sidebar()->labelsWidth()));
        QCOMPARE(shell->sidebar()->activeSubItem(),
                 QStringLiteral("Ventes payées")); // created afresh, on the page shown
        QCOMPARE(shell->currentPage(), page);
        QCOMPARE(shell->topBar(), bar);
        QVERIFY(!menuButton->isVisible());
        QCOMPARE(m_env->server().countTo("GET", QStringLiteral("ma-pharmacies")), 1); // not read again
        QCOMPARE(shell->currentPageKey(), QStringLiteral("VenteRegler"));
    }

    void popDialog_data()
    {
        QTest::addColumn<int>("form"); // 0 no result, 1 false, 2 true
        QTest::newRow("no result") << 0;
        QTest::newRow("false") << 1;
        QTest::newRow("true") << 2;
    }
    // The closing helper is given a button inside the dialog and must close only that dialog. With
    // no argument, the dialog is rejected and gets no "popResult" property. With a bool, true
    // accepts and false rejects, and the bool is stored in "popResult".
    void popDialog()
    {
        QFETCH(int, form);
        QWidget window;
        window.show();
        QDialog dialog(&window);
        auto *col = new QVBoxLayout(&dialog);
        auto *button = new QPushButton(QStringLiteral("Annuler"));
        col->addWidget(button);
        dialog.open();
        QVERIFY(dialog.isVisible());
        // Calls the one-argument form for row 0, so the no-result case is tested as written,
        // without a default value.
        if (form == 0)
            AdminLayout::_popDialog(button);
        else
            AdminLayout::_popDialog(button, form == 2);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), form == 2 ? int(QDialog::Accepted) : int(QDialog::Rejected));
        const QVariant popped = dialog.property("popResult");
        QCOMPARE(popped.isValid(), form != 0);
        if (form != 0)
            QCOMPARE(popped.toBool(), form == 2);
        QVERIFY(window.isVisible()); // only the dialog closes
    }

    // Two window sizes, and the narrow one also with its drawer open.
    void screenshots_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("drawer");
        QTest::newRow("1280x800") << QSize(1280, 800) << false;
        QTest::newRow("800x700") << QSize(800, 700) << false;
        QTest::newRow("800x700-drawer") << QSize(800, 700) << true;
    }
    void screenshots()
    {
        QFETCH(QSize, size);
        QFETCH(bool, drawer);
        // Waits for the dashboard data and the title so the picture shows loaded content, not
        // loading states.
        AdminLayout *shell = openShell(size);
        auto *dashboard = qobject_cast<DashboardPage *>(shell->currentPage());
        QTRY_VERIFY(!dashboard->isLoading());
        QTRY_COMPARE(shell->topBar()->titleText(), QStringLiteral("PHARMACIE DU NIGER"));
        if (drawer) {
            // The drawer is opened with a sales group unfolded and fully slid in before the grab.
            shell->openDrawer();
            Sidebar *menu = shell->drawerSidebar();
            click(menu->groupHeader(QStringLiteral("Gestion des ventes")));
            QTRY_COMPARE(shell->findChild<QWidget *>(QStringLiteral("drawerPanel"))->x(), 0);
        }
        TestEnv::settleAnimations(); // the entry animations, for the picture
        const QString name = QStringLiteral("shell-%1x%2%3.png")
                                 .arg(size.width())
                                 .arg(size.height())
                                 .arg(drawer ? QStringLiteral("-drawer") : QString());
        // A failed save fails the test. The whole window is grabbed, and without the drawer the
        // dashboard content is grabbed on its own as well.
        QVERIFY(m_app->grab().save(TestEnv::outputPath(name)));
        if (!drawer) {
            QWidget *content = dashboard->findChild<QWidget *>(QStringLiteral("dashboardContent"));
            QVERIFY(content->grab().save(TestEnv::outputPath(QStringLiteral("dashboard-content-") + name)));
        }
    }
};

MIRVOLA_TEST_MAIN(TestShell)
#include "tst_shell.moc"
