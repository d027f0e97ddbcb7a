// Every page inside the real shell (side menu, top bar, demo data) at the sizes a
// pharmacy has, and the dialogs the pages open: nothing cut, overlapping or out of
// reach. Pictures go to test-output/shell/, test-output/failures/ and
// test-output/dialogs/.
#include "core/config.h"
#include "core/widgets/kit/states.h"
#include "core/widgets/navigation.h"
#include "core/widgets/notification.h"
#include "core/widgets/sidebar.h"
#include "core/widgets/theme.h"
#include "core/widgets/topbar.h"
#include "screens/admin/admin_layout.h"
#include "screens/admin/page_table.h"
#include "screens/app/myapp.h"
#include "support/backdrop.h"
#include "support/fixture.h"
#include "support/layout_check.h"
#include "support/longest_values.h"
#include "support/shell_walk.h"
#include "support/test_main.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <memory>
#include <optional>

namespace {

// Where a page's failure state stands apart from the look every page shares:
// its text, "Réessayer" in view without scrolling, its parts together, the
// page's banner kept and no total beside a cart that could not be read.
QStringList failureLook(QWidget *window, QWidget *page, const QString &expected)
{
    // Each finding is one line naming the failure state by its object name, so one page can add
    // several lines; an empty list means the page has none of the faults checked here.
    QStringList out;
    // Maps a widget's top-left corner into window coordinates and keeps its size, so widgets under
    // different parents compare in one space; a button at 10,5 inside a frame placed at 100,200 in
    // the window gives the rectangle 110,205 with the button's size.
    const auto inWindow = [window](const QWidget *w) { return QRect(w->mapTo(window, QPoint(0, 0)), w->size()); };
    for (Kit::FailureState *f : page->findChildren<Kit::FailureState *>()) {
        // Only failure states on screen are judged; a hidden one, for a load that did not fail or
        // a part not shown, is passed over.
        if (!f->isVisible())
            continue;
        const QString name = f->objectName();
        // The text must equal the expected one exactly; failures() passes «Erreur serveur 500».
        if (f->text() != expected)
            out << QStringLiteral("%1: reads «%2»").arg(name, f->text());
        QPushButton *retry = f->retryButton();
        const QRect button = inWindow(retry);
        // The button starts as shown only when it is visible and its whole rectangle lies inside
        // the window's rectangle.
        bool shown = retry->isVisible() && window->rect().contains(button);
        // Walks up from the button's parent; each scroll area met narrows the test to its
        // viewport, so a button inside the window but scrolled out of a viewport counts as out of
        // view. The loop ends as soon as shown turns false.
        for (const QWidget *p = retry->parentWidget(); p && shown; p = p->parentWidget())
            if (const auto *area = qobject_cast<const QAbstractScrollArea *>(p))
                shown = inWindow(area->viewport()).contains(button);
        if (!shown)
            out << QStringLiteral("%1: «Réessayer» is out of view at %2,%3").arg(name).arg(button.x()).arg(button.y());
        const auto *icon = f->findChild<QLabel *>(QStringLiteral("failureIcon"));
        const QRect text = inWindow(f->findChild<QLabel *>(QStringLiteral("failureText")));
        // The icon's right edge more than 20 px before the text's left edge, or the text's bottom
        // more than 30 px above the button's top, marks the parts as apart; an icon ending at x
        // 400 with its text starting at 430 leaves 30 px and is reported.
        if (text.left() - inWindow(icon).right() > 20 || button.top() - text.bottom() > 30)
            out << QStringLiteral("%1: its icon, text and button stand apart").arg(name);
        // A tolerance of 2 px between the button's centre and the failure state's centre; centres
        // at x 683 and 686 differ by 3 and are reported.
        if (qAbs(button.center().x() - inWindow(f).center().x()) > 2)
            out << QStringLiteral("%1: not centred in its place").arg(name);
    }
    // Every widget named cardBread must still be visible; each hidden one adds the same line, so
    // the message can repeat.
    for (const QWidget *banner : page->findChildren<QWidget *>(QStringLiteral("cardBread")))
        if (!banner->isVisible())
            out << QStringLiteral("the page's banner is gone");
    // Any visible totalGeneralLabel is a finding on a page whose loads failed.
    for (const QWidget *total : page->findChildren<QWidget *>(QStringLiteral("totalGeneralLabel")))
        if (total->isVisible())
            out << QStringLiteral("a total is shown for a cart that could not be read");
    return out;
}

// Returns the first visible top-level window in the list QApplication gives that is neither the
// main window, a toast nor a menu, so a notification or popup menu open at that moment is not
// taken for the dialog; nullptr while none is open, which lets dialogs() poll it with QTRY_VERIFY.
QWidget *shownDialog(QWidget *mainWindow)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != mainWindow && w->isVisible() && !qobject_cast<ToastWidget *>(w) && !w->inherits("QMenu"))
            return w;
    return nullptr;
}

} // namespace

// Most tests collect every finding into a list and fail once with all of them joined, so one run
// reports each cut or misplaced widget instead of stopping at the first.
class TestLayout : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> m_env;
    // Built once in initTestCase and kept across tests; each test opens a new window through it
    // and cleanup closes it again.
    std::unique_ptr<ShellWalk> m_walk;
    // Set by openShell from the walk and cleared in cleanup before the walk closes, so a test
    // never reaches a window left by an earlier one.
    MyApp *m_app = nullptr;
    AdminLayout *m_shell = nullptr;

    using PageCase = ShellWalk::Page;
    // The order of this list is the order pages are shown; failures() also reads its entry at
    // index 2.
    static QList<PageCase> shellPages() { return ShellWalk::pages(); }
    static QString picturePath(const QString &folder, const QString &name)
    {
        return ShellWalk::picturePath(folder, name);
    }

    // Must run before m_app or m_shell is used; hostile, when given, is handed to the walk, as
    // failures() does with Status500.
    void openShell(QSize size, std::optional<Hostile::Kind> hostile = std::nullopt)
    {
        m_walk->open(size, hostile);
        m_app = m_walk->window();
        m_shell = m_walk->shell();
    }
    void settle() { m_walk->settle(); }
    void showPage(const PageCase &page) { m_walk->show(page); }
    static QStringList problems(QWidget *root, const QString &name) { return ShellWalk::problems(root, name); }

    // Presses the left button at the widget's centre with no modifier keys held.
    static void click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

    // Menu rows whose label is drawn cut (they then carry it as a tool tip).
    static QStringList cutLabels(Sidebar *menu)
    {
        menu->grab(); // the rows measure their labels as they paint
        QStringList out;
        // A row counts as cut when it is visible, has a non-empty "label" property and carries a
        // tool tip; widgets with no label, such as containers, never count.
        for (QWidget *row : menu->findChildren<QWidget *>())
            if (row->isVisible() && !row->property("label").toString().isEmpty() && !row->toolTip().isEmpty())
                out << row->property("label").toString();
        return out;
    }

    // Takes the first visible, enabled button with that object name on the current page; a table
    // can hold one per row (modifierRowButton), and the first found is used. Returns nullptr until
    // one is ready, so callers poll it.
    QAbstractButton *firstButton(const QString &name)
    {
        for (QAbstractButton *b : m_shell->currentPage()->findChildren<QAbstractButton *>(name))
            if (b->isVisible() && b->isEnabled())
                return b;
        return nullptr;
    }

private slots:
    // The theme is applied before the environment and the walk are created; the walk is built on
    // *m_env, so m_env must exist first.
    void initTestCase()
    {
        Theme::apply(*qApp);
        m_env = std::make_unique<TestEnv>();
        m_walk = std::make_unique<ShellWalk>(*m_env);
    }
    // Toasts close and both pointers are cleared before the walk closes its window, ready for the
    // next test's openShell.
    void cleanup()
    {
        TestEnv::closeToasts();
        m_shell = nullptr;
        m_app = nullptr;
        m_walk->close();
    }

    // The suffix names the pictures: page DashboardPage in row "1366" is saved as
    // DashboardPage-1366.
    void pages_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("1280x720") << QSize(1280, 720) << "1280x720";
        QTest::newRow("1280x800") << QSize(1280, 800) << "1280x800";
        QTest::newRow("1366") << QSize(1366, 768) << "1366";
        QTest::newRow("1920") << QSize(1920, 1080) << "1920";
    }
    // One shell per size, every page in turn, as a user walking the menu would.
    void pages()
    {
        QFETCH(QSize, size);
        QFETCH(QString, suffix);
        openShell(size);
        QStringList found;
        for (const PageCase &page : shellPages()) {
            showPage(page);
            // No page makes the window grow: what does not fit scrolls inside the content area.
            if (m_app->size() != size)
                found << QStringLiteral("%1: the window became %2\u00D7%3")
                             .arg(page.key)
                             .arg(m_app->width())
                             .arg(m_app->height());
            // Each page's picture is saved before it is judged, so a failing page still leaves its
            // picture in test-output/shell/.
            QVERIFY(m_walk->picture(QStringLiteral("shell"), page.key + QLatin1Char('-') + suffix));
            found << problems(m_app, QStringLiteral("%1 at %2").arg(page.key, suffix));
            // Restores the row's size so the next page is judged at it even if this one grew the
            // window.
            m_app->resize(size);
        }
        if (!found.isEmpty())
            QFAIL(qPrintable(QLatin1Char('\n') + found.join(QLatin1Char('\n'))));
    }

    // Every page whose loads all fail (an error page with status 500), inside the
    // shell at 1366: the one failure look, in the page, with "Réessayer" in view.
    void failures()
    {
        const QSize size(1366, 768);
        openShell(size, Hostile::Kind::Status500);
        settle();
        TopBar *bar = m_shell->topBar();
        // Waits until the top bar's own read has failed under the status-500 server.
        QTRY_VERIFY(bar->hasFailed());
        const QString stored = bar->titleText(); // the name stored at sign-in stands in
        QCOMPARE(stored, QStringLiteral("PHARMACIE DU NIGER"));
        QStringList found;
        int failed = 0;
        for (const PageCase &page : shellPages()) {
            showPage(page);
            QWidget *shown = m_shell->currentPage();
            // Pictures go to the failures folder, named after the page with -1366.
            QVERIFY(m_app->grab().save(picturePath(QStringLiteral("failures"), page.key + QStringLiteral("-1366"))));
            bool anyFailure = false;
            // A page counts as failed when at least one of its failure states is visible.
            for (const Kit::FailureState *f : shown->findChildren<Kit::FailureState *>())
                anyFailure = anyFailure || f->isVisible();
            failed += anyFailure ? 1 : 0;
            for (const QString &p : failureLook(m_app, shown, QStringLiteral("Erreur serveur 500")))
                found << page.key + QStringLiteral(": ") + p;
            found << problems(m_app, page.key + QStringLiteral(" failed at 1366"));
        }
        // Walking every failing page must leave the top bar's stored title untouched.
        QCOMPARE(bar->titleText(), stored);
        // The server is back: the next page that loads brings the top bar's read too.
        m_env->server().setHostile(std::nullopt);
        // The number of GET requests to ma-pharmacies before the server recovers; showing one more
        // page must add exactly one.
        const int reads = m_env->server().countTo("GET", QStringLiteral("ma-pharmacies"));
        showPage(shellPages().at(2));
        QTRY_VERIFY(!bar->hasFailed());
        QCOMPARE(m_env->server().countTo("GET", QStringLiteral("ma-pharmacies")), reads + 1);
        // Integer division: with 15 pages at least 7 must show a failure.
        QVERIFY2(failed >= shellPages().size() / 2, qPrintable(QStringLiteral("%1 pages show a failure").arg(failed)));
        if (!found.isEmpty())
            QFAIL(qPrintable(QLatin1Char('\n') + found.join(QLatin1Char('\n'))));
    }

    // The record pages' add form: at 800 × 600 "Enregistrer" stays whole and
    // reachable; from 1280 px wide (the page's own scroll bar standing) the fields
    // give up room first, so that it is in view without a sideways scroll.
    void recordsAddForm_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QSize>("size");
        // Two sizes times two record pages give four rows.
        for (const QSize size : {QSize(800, 600), QSize(1280, 720)}) {
            QTest::addRow("clients, %dx%d", size.width(), size.height()) << "Liste des clients" << size;
            QTest::addRow("suppliers, %dx%d", size.width(), size.height()) << "Liste des fournisseurs" << size;
        }
    }
    void recordsAddForm()
    {
        QFETCH(QString, label);
        QFETCH(QSize, size);
        openShell(size);
        // Group 1 is looked up for the record pages; the same group is passed to the page case.
        const PageTable::Entry &entry = PageTable::lookup(1, label);
        showPage(PageCase{label, entry.key, 1});
        QWidget *form = m_shell->currentPage()->findChild<QWidget *>(QStringLiteral("addRow"));
        QVERIFY(form);
        QVERIFY(m_app->grab().save(
            picturePath(QStringLiteral("shell"), entry.key + QStringLiteral("-form-%1").arg(size.width()))));
        // The form's grandparent, the scroll area around it (checked as such below from 1280 px),
        // is where cuts are searched.
        const QStringList found =
            problems(form->parentWidget()->parentWidget(), entry.key + QStringLiteral(" at %1").arg(size.width()));
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
        // Only from 1280 px wide: a horizontal maximum of 0 means no sideways scroll exists, and
        // «Enregistrer» mapped into the viewport must lie wholly inside it.
        if (size.width() >= 1280) {
            auto *sideways = qobject_cast<QScrollArea *>(form->parentWidget()->parentWidget());
            QVERIFY(sideways);
            QCOMPARE(sideways->horizontalScrollBar()->maximum(), 0);
            auto *save = form->findChild<QPushButton *>(QStringLiteral("enregistrerButton"));
            const QRect inView(save->mapTo(sideways->viewport(), QPoint(0, 0)), save->size());
            QVERIFY(sideways->viewport()->rect().contains(inView));
        }
    }

    // At 1024 px the catalogue opens on its designations, its actions a sideways
    // scroll away, and nothing else is cut.
    void catalogueAtTenTwentyFour()
    {
        openShell(QSize(1024, 768));
        showPage(PageCase{QStringLiteral("Liste"), PageTable::lookup(2, QStringLiteral("Liste")).key, 2});
        QVERIFY(m_app->grab().save(picturePath(QStringLiteral("shell"), QStringLiteral("ProduitsPage-1024"))));
        const QStringList found = problems(m_app, QStringLiteral("ProduitsPage at 1024"));
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
        auto *table = m_shell->currentPage()->findChild<QTableView *>(QStringLiteral("listTable"));
        QVERIFY(table && table->isVisible() && table->model()->rowCount() > 0);
        QHeaderView *head = table->horizontalHeader();
        int designation = -1;
        // Keeps the last column whose header starts with DÉSIGNATION; -1 remains if none does.
        for (int c = 0; c < head->count(); ++c)
            if (table->model()->headerData(c, Qt::Horizontal).toString().startsWith(QStringLiteral("DÉSIGNATION")))
                designation = c;
        QVERIFY(designation >= 0);
        // The table must open with no sideways scroll.
        QCOMPARE(table->horizontalScrollBar()->value(), 0);
        // The column's right edge is its position plus its width; a column at 40 that is 300 wide
        // ends at 340 and needs a viewport at least 340 wide.
        QVERIFY2(head->sectionPosition(designation) + head->sectionSize(designation) <= table->viewport()->width(),
                 qPrintable(QStringLiteral("designation ends at %1 in a viewport %2 wide")
                                .arg(head->sectionPosition(designation) + head->sectionSize(designation))
                                .arg(table->viewport()->width())));
    }

    // The settings' snack bar comes wholly inside the window, above its bottom edge.
    void settingsSnackBarInsideTheWindow()
    {
        openShell(QSize(1366, 768));
        showPage(PageCase{QStringLiteral("Parametres"), QStringLiteral("ParametrePage"), 2});
        QPushButton *save = nullptr;
        // Polls until the button exists, is visible and is enabled, that is until the page has
        // loaded its settings.
        QTRY_VERIFY((save = m_shell->currentPage()->findChild<QPushButton *>(QStringLiteral("modifierButton"))) &&
                    save->isVisible() && save->isEnabled());
        save->click();
        QLabel *bar = nullptr;
        // Waits for a label named snackBar anywhere in the window after the save.
        QTRY_VERIFY((bar = m_app->findChild<QLabel *>(QStringLiteral("snackBar"))));
        QVERIFY(m_app->grab().save(picturePath(QStringLiteral("shell"), QStringLiteral("ParametrePage-snack-1366"))));
        const QRect shown(bar->mapTo(m_app, QPoint(0, 0)), bar->size());
        QVERIFY2(m_app->rect().contains(shown), qPrintable(QStringLiteral("snack bar at %1,%2 %3x%4")
                                                               .arg(shown.x())
                                                               .arg(shown.y())
                                                               .arg(shown.width())
                                                               .arg(shown.height())));
        // The window must not have grown to make room for the snack bar.
        QCOMPARE(m_app->height(), 768);
        // The bar must be at least as tall as its text needs at its current width, so wrapped text
        // is not clipped.
        QVERIFY(bar->height() >= bar->heightForWidth(bar->width()));
    }

    // At 1366 and 1024 pixels the menu holds every one of its labels whole, each
    // group open in turn.
    void menuHoldsItsLabels_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("1366") << 1366;
        QTest::newRow("1024") << 1024;
    }
    void menuHoldsItsLabels()
    {
        QFETCH(int, width);
        openShell(QSize(width, 768));
        Sidebar *menu = m_shell->sidebar();
        QStringList cut;
        for (const PageTable::MenuGroup &group : PageTable::menuGroups()) {
            // Each group is opened by its header, its opening confirmed and its animation settled
            // before the labels are measured.
            click(menu->groupHeader(group.title));
            QTRY_COMPARE(menu->openGroup(), group.key);
            TestEnv::settleAnimations(); // the group's opening animation
            cut << cutLabels(menu);
            // The page behind may have just taken its reply: its layout is done before the picture.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QVERIFY(m_app->grab().save(
                picturePath(QStringLiteral("shell"), QStringLiteral("Menu-%1-%2").arg(group.key).arg(width))));
        }
        // A label cut while several groups are open would otherwise be listed once per group.
        cut.removeDuplicates();
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(", "))));
    }

    // The entry shown as current is always the page shown, however it was reached.
    void menuHighlightsThePageShown()
    {
        openShell(QSize(1366, 768));
        Sidebar *menu = m_shell->sidebar();
        // Lists the labels of rows whose "highlighted" property is true; comparing with a one-item
        // list checks that exactly one row is highlighted.
        auto highlighted = [menu] {
            QStringList out;
            for (QWidget *row : menu->findChildren<QWidget *>())
                if (row->property("highlighted").toBool())
                    out << row->property("label").toString();
            return out;
        };
        // At opening the dashboard entry is the only one highlighted.
        QCOMPARE(highlighted(), QStringList{QStringLiteral("Tableau de bord")});
        click(menu->groupHeader(QStringLiteral("Gestion des ventes")));
        TestEnv::settleAnimations(); // the group's opening animation
        click(menu->subItemRow(QStringLiteral("Ventes payées")));
        QTRY_COMPARE(m_shell->currentPageKey(), QStringLiteral("VenteRegler"));
        QCOMPARE(highlighted(), QStringList{QStringLiteral("Ventes payées")});
        // These entries sit outside the groups and are reached through their own rows; their keys
        // come from group 1.
        for (const QString &label : {PageTable::utilisateursLabel(), PageTable::parametresLabel()}) {
            click(menu->entryRow(label));
            QTRY_COMPARE(m_shell->currentPageKey(), PageTable::lookup(1, label).key);
            QCOMPARE(highlighted(), QStringList{label});
        }
        // Back to the dashboard, which must take the highlight back from the last entry.
        click(menu->entryRow(QStringLiteral("Tableau de bord")));
        QTRY_COMPARE(m_shell->currentPageKey(), QStringLiteral("DashboardPage"));
        QCOMPARE(highlighted(), QStringList{QStringLiteral("Tableau de bord")});
    }

    // The narrow layout: the menu in its drawer, every group open in turn.
    void drawer()
    {
        const QSize size(800, 600);
        openShell(size);
        settle();
        // At 800 px wide the shell must be in its narrow layout, or there is no drawer to open.
        QVERIFY(m_shell->isNarrow());
        m_shell->openDrawer();
        Sidebar *menu = m_shell->drawerSidebar();
        QVERIFY(menu);
        QWidget *panel = m_shell->findChild<QWidget *>(QStringLiteral("drawerPanel"));
        // Waits for the panel to slide fully into the window before anything is measured.
        QTRY_COMPARE(panel->x(), 0);
        QStringList found;
        for (const PageTable::MenuGroup &group : PageTable::menuGroups()) {
            QWidget *header = menu->groupHeader(group.title);
            // A group with no header in the drawer stops the test, naming that group.
            QVERIFY2(header, qPrintable(group.title));
            QTest::mouseClick(header, Qt::LeftButton, {}, header->rect().center());
            TestEnv::settleAnimations(); // the group's opening animation
            // Problems are searched within the drawer panel only.
            found << problems(panel, QStringLiteral("drawer (%1)").arg(group.title));
            for (const QString &label : cutLabels(menu))
                found << QStringLiteral("drawer: \u00AB%1\u00BB is cut").arg(label);
            QVERIFY(m_app->grab().save(
                picturePath(QStringLiteral("shell"), QStringLiteral("Drawer-%1-800").arg(group.key))));
        }
        // The same finding repeats as each group opens, so duplicates are dropped before
        // reporting.
        found.removeDuplicates();
        if (!found.isEmpty())
            QFAIL(qPrintable(QLatin1Char('\n') + found.join(QLatin1Char('\n'))));
    }

    void dialogs_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("longest"); // the server's texts at 5,000 characters
        struct Case
        {
            // row names the data row; name is the dialog's picture name; label picks the page;
            // button is the object name of the opener.
            const char *row, *name, *label, *button;
        };
        // The confirmations ("-shell") open inside the window as the staff see them.
        const Case cases[] = {
            {"invoice", "InvoiceDialog", "Ventes impayées", "factureButton"},
            {"settlement", "PaymentDialog", "Ventes impayées", "reglerButton"},
            {"settlement history", "SettlementHistoryDialog", "Ventes payées", "detailsButton"},
            {"new product", "ProductDialog-create", "Liste", "nouveauProduitButton"},
            {"product edit", "ProductDialog-edit", "Liste", "modifierRowButton"},
            {"return", "RetourProduitDialog", "Retour des produits", "retournerButton"},
            {"product delete", "SupprimerProduitDialog-shell", "Liste", "supprimerRowButton"},
            {"sale validation", "ValiderVenteDialog-shell", "Ventes en attentes", "validerButton"},
            {"day closing", "ClotureVentesDialog-shell", "Journal de vente", "cloturerButton"},
            {"withdrawal", "RetraitPerimesDialog-shell", "Périmés", "retirerStockButton"},
            {"shelf rename", "RayonEditDialog-shell", "Rayons", "modifierButton"},
            {"shelf delete", "RayonDeleteDialog-shell", "Rayons", "supprimerButton"},
            {"roles", "RolesPermissionsDialog", "Utilisateurs", "rolesButton"},
            {"printer", "PrinterSelectionDialog", "Nouvelle vente", "printerButton"},
        };
        // Each case gives two rows, one with plain replies and one with the longest texts, so 14
        // cases give 28 rows.
        for (const Case &c : cases) {
            QTest::newRow(c.row) << c.name << c.label << c.button << false;
            QTest::addRow("%s, longest texts", c.row) << c.name << c.label << c.button << true;
        }
    }
    void dialogs()
    {
        QFETCH(QString, name);
        QFETCH(QString, label);
        QFETCH(QString, button);
        QFETCH(bool, longest);
        openShell(QSize(1366, 768));
        if (longest)
            m_env->server().setReplyFilter(
                [](const QString &, const QJsonValue &reply) { return LongestValues::apply(reply); });
        // The dialogs' pages are looked up in group 2.
        const PageTable::Entry &entry = PageTable::lookup(2, label);
        showPage(PageCase{label, entry.key, 2});
        QAbstractButton *opener = nullptr;
        // Polls until the opener is visible and enabled, which waits out the page's loading.
        QTRY_VERIFY((opener = firstButton(button)));
        opener->click();
        QWidget *dialog = nullptr;
        // Polls until a dialog other than the main window, a toast or a menu is on screen.
        QTRY_VERIFY((dialog = shownDialog(m_app)));
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        // Its replies and opening animation.
        TestEnv::waitQuiet(m_env->server());
        TestEnv::settleAnimations();
        // Toasts are closed so they do not appear in the dialog's picture.
        TestEnv::closeToasts();
        if (longest)
            name += QStringLiteral("-longest");
        QVERIFY(TestEnv::savePicture(dialog, picturePath(QStringLiteral("dialogs"), name)));
        QStringList found = problems(dialog, name);
        // No server text makes a dialog wider than the window it opens on.
        if (dialog->frameGeometry().width() > m_app->width())
            found << QStringLiteral("%1: %2 px wide in a window of %3")
                         .arg(name)
                         .arg(dialog->frameGeometry().width())
                         .arg(m_app->width());
        // Any non-empty text from Backdrop::blackArea is reported as a finding with the dialog's
        // name.
        if (const QString black = Backdrop::blackArea(dialog); !black.isEmpty())
            found << name + QStringLiteral(": ") + black;
        // The dialog is closed before any failure so the next test does not find it still open.
        dialog->close();
        if (!found.isEmpty())
            QFAIL(qPrintable(QLatin1Char('\n') + found.join(QLatin1Char('\n'))));
    }
};

MIRVOLA_TEST_MAIN(TestLayout)
#include "tst_layout.moc"
