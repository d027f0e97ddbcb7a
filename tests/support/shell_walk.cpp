/*
 * Drives the admin shell through the pages a layout test visits. open resets the test environment,
 * signs in, seeds the carts, and shows a MyApp window holding an AdminLayout. show selects a page
 * through the shell's menu handlers and waits with settle. nextPage advances a visible pager.
 * problems and picture give the layout findings and a screenshot. open must run before show,
 * pager, nextPage or picture, since they use m_shell and m_app.
 */
#include "support/shell_walk.h"

#include "core/config.h"
#include "core/widgets/kit/pager.h"
#include "core/widgets/navigation.h"
#include "screens/admin/admin_layout.h"
#include "screens/admin/page_table.h"
#include "screens/app/myapp.h"
#include "support/fixture.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>
#include <QTest>

namespace {

bool pageLoading(QWidget *root)
{
    // A page counts as loading while any visible descendant's object name contains "loading" or
    // "skeleton", case ignored.
    for (QWidget *w : root->findChildren<QWidget *>()) {
        const QString n = w->objectName();
        if (w->isVisible() && (n.contains(QLatin1String("loading"), Qt::CaseInsensitive) ||
                               n.contains(QLatin1String("skeleton"), Qt::CaseInsensitive)))
            return true;
    }
    return false;
}

} // namespace

QList<ShellWalk::Page> ShellWalk::pages()
{
    QList<Page> out;
    // An empty label marks a home page, which show selects by index alone (0 and 1). Each menu
    // table entry goes with index 2 and its label.
    out << Page{QString(), QStringLiteral("DashboardPage"), 0};
    out << Page{QString(), QStringLiteral("MostSearchedMedicamentsScreen"), 1};
    for (const PageTable::Entry &e : PageTable::entries())
        out << Page{e.label, e.key, 2};
    // The users page comes last, under the fallback entry's key.
    out << Page{PageTable::utilisateursLabel(), PageTable::fallback().key, 2};
    return out;
}

ShellWalk::ShellWalk(TestEnv &env)
    : m_env(env)
{
}

ShellWalk::~ShellWalk() = default;

void ShellWalk::open(QSize size, std::optional<Hostile::Kind> hostile)
{
    // The old window goes before the environment it used is reset.
    m_app.reset();
    m_env.reset();
    m_env.signIn();
    m_env.server().setHostile(hostile);
    // The demo as scripts/run serves it: its days on today, so that the journal
    // and the dashboard show a day's sales.
    QVERIFY(m_env.server().moveDaysTo(QDate::currentDate()));
    // Lines in the carts, so that the sale and order pages show their tables and
    // totals, at each product's own prices.
    QJsonArray sale, order;
    for (int i = 1; i <= 3; ++i) {
        // A missing product gives an empty object, whose prices read as 0 and fail the check
        // below; a failed QVERIFY returns from open with no window made.
        const QJsonObject product = m_env.server().findById(QStringLiteral("produits"), i).value_or(QJsonObject());
        const QJsonValue publicPrice = product.value(QStringLiteral("prix_public"));
        const QJsonValue cessionPrice = product.value(QStringLiteral("prix_cession"));
        QVERIFY(publicPrice.toDouble() > 0 && cessionPrice.toDouble() > 0);
        sale.append(
            QJsonObject{{"id", i}, {"user_id", 1}, {"produit_id", i}, {"quantite", i}, {"prix_public", publicPrice}});
        order.append(QJsonObject{{"id", i},
                                 {"user_id", 1},
                                 {"produit_id", i},
                                 {"quantite", 10 * i},
                                 {"prix_public", publicPrice},
                                 {"prix_cession", cessionPrice},
                                 {"date_peremption", "2028-01-31"}});
    }
    m_env.server().setTable(QStringLiteral("paniers"), sale);
    m_env.server().setTable(QStringLiteral("paniers_achats"), order);
    m_app = std::make_unique<MyApp>();
    m_app->resize(size);
    m_app->show();
    // Set after the window is shown and before the shell is created.
    AppConfig::setBaseUrl(m_env.server().baseUrl());
    m_shell = new AdminLayout;
    m_app->navigation()->push(m_shell);
    // The lambda gives the QTRY macro's early return a void function to leave; after a timeout the
    // failure is recorded and the caller goes on.
    [&] { QTRY_COMPARE(m_shell->size(), size); }();
}

void ShellWalk::close()
{
    // Cleared first so that shell() never returns a pointer into the window being destroyed.
    m_shell = nullptr;
    m_app.reset();
}

void ShellWalk::settle()
{
    int last = -1;
    int quiet = 0;
    // A poll is quiet when the request count has not changed and nothing is loading; four quiet
    // polls in a row (200 ms) end the wait, with at most 100 polls (about 5 s) in all.
    for (int i = 0; i < 100 && quiet < 4; ++i) {
        QTest::qWait(50);
        const int n = int(m_env.server().requests().size());
        quiet = (n == last && !pageLoading(m_app.get())) ? quiet + 1 : 0;
        last = n;
    }
    TestEnv::settleAnimations(); // entry animations, for the picture
}

void ShellWalk::show(const Page &page)
{
    if (page.label.isEmpty())
        m_shell->onItemSelected(page.index);
    else
        m_shell->onSubItemSelected(page.index, page.label);
    [&] { QTRY_COMPARE(m_shell->currentPageKey(), page.key); }();
    settle();
    TestEnv::closeToasts();
}

Kit::Pagination *ShellWalk::pager() const
{
    // The first visible pager wins; hidden ones left from earlier loads are skipped.
    for (Kit::Pagination *p : m_shell->currentPage()->findChildren<Kit::Pagination *>())
        if (p->isVisible())
            return p;
    return nullptr;
}

bool ShellWalk::nextPage()
{
    Kit::Pagination *shown = pager();
    if (!shown)
        return false;
    const int from = shown->current();
    // The next arrow, or the next page's number where the pager has no arrows.
    auto *next = shown->findChild<QPushButton *>(QStringLiteral("nextPageButton"));
    // From page 2 of a pager without arrows this looks for "page3Button".
    if (!next || !next->isVisible())
        next = shown->findChild<QPushButton *>(QStringLiteral("page%1Button").arg(from + 1));
    // At the last page the arrow is disabled or the number is absent, so nothing is clicked.
    if (!next || !next->isEnabled())
        return false;
    QTest::mouseClick(next, Qt::LeftButton, {}, next->rect().center());
    bool came = false;
    // came stays false on a timeout and is what the method returns.
    [&] { QTRY_VERIFY((came = pager() && pager()->current() == from + 1)); }();
    settle();
    TestEnv::closeToasts();
    return came;
}

QStringList ShellWalk::problems(QWidget *root, const QString &name)
{
    LayoutCheck::Options options;
    // Under kStrictWidth a table may scroll sideways, so headings and buttons reached only by that
    // scroll are allowed.
    options.sideScroll = root->window()->width() < kStrictWidth;
    QStringList out;
    for (const LayoutCheck::Problem &p : LayoutCheck::check(root, name, options))
        out << p.toString();
    return out;
}

QString ShellWalk::picturePath(const QString &folder, const QString &name)
{
    // The folder is created so that the save below can write the file.
    const QString path = TestEnv::outputPath(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}

bool ShellWalk::picture(const QString &folder, const QString &name) const
{
    // A grab paints at once, while a reply's new rows may still wait for their layout.
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // False when the image could not be written.
    return m_app->grab().save(picturePath(folder, name));
}
