// Every page of the page table, opened against a stand-in server that answers
// every route with one kind of bad reply (MIRVOLA_HOSTILE_KIND names the kind;
// CTest runs one process per kind). Under the sanitizers, the client must stay
// alive, keep its event loop turning while a reply trickles in, leave its
// loading state and show the kit's failure state, whose "Réessayer" brings the
// page back once the server answers normally; no widget per row beyond reason and
// no number beyond what an amount can be.
#include "core/api_error.h"
#include "core/infoetablissement.h"
#include "core/widgets/kit/paged_list.h"
#include "core/widgets/kit/shimmer.h"
#include "core/widgets/kit/states.h"
#include "screens/admin/page_table.h"
#include "screens/admin/placeholder_page.h"
#include "support/fixture.h"
#include "support/test_main.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>
#include <algorithm>
#include <functional>

namespace {

using Kind = Hostile::Kind;

// More widgets than this under one page means a widget per row of a huge reply.
constexpr int kMaxWidgets = 3000;

// The pages to open: every entry, the fallback, the home pages.
QList<PageTable::Entry> allPages()
{
    QList<PageTable::Entry> out = PageTable::entries();
    out.append(PageTable::fallback());
    out.append(PageTable::home(0));
    out.append(PageTable::home(1));
    return out;
}

bool isVisibleIn(const QWidget *w, const QWidget *page)
{
    return w->isVisibleTo(page) && w->window()->isVisible();
}

bool loadingShown(const QWidget *page)
{
    for (const Shimmer *s : page->findChildren<Shimmer *>())
        if (isVisibleIn(s, page))
            return true;
    return false;
}

// Every text the page shows, table cells included (the first rows).
QStringList shownTexts(const QWidget *page)
{
    QStringList out;
    for (const QLabel *l : page->findChildren<QLabel *>())
        if (isVisibleIn(l, page))
            out << l->text();
    for (const QLineEdit *e : page->findChildren<QLineEdit *>())
        if (isVisibleIn(e, page))
            out << e->text();
    for (const QAbstractButton *b : page->findChildren<QAbstractButton *>())
        if (isVisibleIn(b, page))
            out << b->text();
    for (const QComboBox *c : page->findChildren<QComboBox *>())
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
    for (const QAbstractItemView *v : page->findChildren<QAbstractItemView *>()) {
        const QAbstractItemModel *m = v->model();
        if (!m)
            continue;
        for (int r = 0; r < qMin(m->rowCount(), 200); ++r)
            for (int c = 0; c < m->columnCount(); ++c)
                out << m->index(r, c).data().toString();
    }
    return out;
}

// A run of more than 16 digits (grouping ignored) is beyond any amount or count.
QString absurdNumber(const QStringList &texts)
{
    static const QRegularExpression run(QStringLiteral("\\d{17,}"));
    for (QString t : texts) {
        t.remove(QChar(0x202F)).remove(QChar(0x00A0)).remove(QLatin1Char(' '));
        if (run.match(t).hasMatch())
            return t;
    }
    return QString();
}

// The kinds after which a page that loads data must show its failure state.
bool unreadable(Kind kind)
{
    switch (kind) {
    case Kind::Html:
    case Kind::Truncated:
    case Kind::BadUtf8:
    case Kind::DeepNesting:
    case Kind::Huge:
    case Kind::Status204:
    case Kind::Status301:
    case Kind::Status404:
    case Kind::Status418:
    case Kind::Status500:
    case Kind::Status503:
        return true;
    default:
        return false;
    }
}

// A page's own failure state, for the pages that have one the test can name;
// other pages are held to having left their loading state.
using FailureCheck = std::function<bool(QWidget *page, Kind kind, QString &why)>;

const QMap<QString, FailureCheck> &failureChecks()
{
    static const QMap<QString, FailureCheck> checks = {
        {QStringLiteral("DashboardPage"),
         [](QWidget *page, Kind kind, QString &why) {
             // Counts that are not numbers (letters, or beyond range) are a failed load too.
             if (!unreadable(kind) && kind != Kind::NumbersAsText)
                 return true;
             const auto *label = page->findChild<QLabel *>(QStringLiteral("failureText"));
             why = QStringLiteral("the dashboard does not say its figures are unavailable");
             return label && isVisibleIn(label, page) && !page->findChild<QWidget *>(QStringLiteral("allClearPanel"));
         }},
        {QStringLiteral("NouvelleVentePage"),
         [](QWidget *page, Kind kind, QString &why) {
             if (!unreadable(kind) && kind != Kind::ObjectsForArrays)
                 return true;
             // An unreadable cart is not an empty one.
             const auto *modes = page->findChild<QComboBox *>(QStringLiteral("modeCombo"));
             const auto *empty = page->findChild<QWidget *>(QStringLiteral("cartEmptyState"));
             why = QStringLiteral("the till shows an empty cart or a payment mode");
             return modes && modes->count() == 0 && empty && !isVisibleIn(empty, page);
         }},
    };
    return checks;
}

// The kinds that fail every load: each page must say so with the kit's failure
// state (its text and "Réessayer").
bool failsALoad(Kind kind)
{
    switch (kind) {
    case Kind::Html:
    case Kind::Truncated:
    case Kind::BadUtf8:
    case Kind::ObjectsForArrays:
    case Kind::Nulls:
    case Kind::Status404:
    case Kind::Status418:
    case Kind::Status500:
    case Kind::Status503:
    case Kind::Status401:
    case Kind::MissingList:
    case Kind::JunkList:
    case Kind::JunkRecords:
    case Kind::NullRecord:
        return true;
    default:
        return false;
    }
}

// The kinds whose every list and record holds nothing a page can show: a page
// says its load failed, never that the server has nothing, after "Réessayer" too.
bool onlyJunk(Kind kind)
{
    return kind == Kind::JunkList || kind == Kind::JunkRecords || kind == Kind::NullRecord;
}

// Objects for arrays and junk lists leave a reply without a list as it was: the
// settings page's record (a flat object) still loads.
bool answersWhole(Kind kind, const QString &pageKey)
{
    return (kind == Kind::ObjectsForArrays || kind == Kind::JunkList) && pageKey == QLatin1String("ParametrePage");
}

QList<Kit::FailureState *> shownFailures(QWidget *page)
{
    QList<Kit::FailureState *> out;
    for (Kit::FailureState *f : page->findChildren<Kit::FailureState *>())
        if (isVisibleIn(f, page))
            out << f;
    return out;
}

QString junkProblem(const QWidget *page);

bool settledIn(QWidget *page)
{
    for (const Kit::PagedListFrame *f : page->findChildren<Kit::PagedListFrame *>())
        if (f->isLoading())
            return false;
    return !loadingShown(page);
}

// A session the server no longer knows: every failure state says so in French
// and offers "Se reconnecter", which asks the shell to sign out and loads nothing.
void checkSessionEnded(DevServer &server, QWidget *page)
{
    QTRY_VERIFY2_WITH_TIMEOUT(!shownFailures(page).isEmpty(), "the page does not show its failure state", 20000);
    for (Kit::FailureState *f : shownFailures(page)) {
        QCOMPARE(f->text(), ErrorText::sessionEnded());
        QCOMPARE(f->retryButton()->text(), QStringLiteral("Se reconnecter"));
        QVERIFY2(f->retryButton()->isVisibleTo(page) && f->retryButton()->isEnabled(), "no \"Se reconnecter\"");
    }
    for (const QString &t : shownTexts(page))
        QVERIFY2(!t.contains(QStringLiteral("Unauthenticated")), qPrintable(t));
    server.clearRequests();
    QSignalSpy signOut(&SessionEvents::instance(), &SessionEvents::signOutRequested);
    QTest::mouseClick(shownFailures(page).first()->retryButton(), Qt::LeftButton);
    QCOMPARE(signOut.count(), 1);
    QVERIFY(server.requests().isEmpty());
}

// The failure state with its text and "Réessayer"; once the server answers
// normally again, "Réessayer" loads anew and the failure state goes. Under a
// kind of junk, "Réessayer" while the junk lasts fails again, as the first load.
void checkFailureThenRetry(DevServer &server, QWidget *page, Kind kind)
{
    QTRY_VERIFY2_WITH_TIMEOUT(!shownFailures(page).isEmpty(), "the page does not show its failure state", 20000);
    if (onlyJunk(kind)) {
        server.clearRequests();
        for (Kit::FailureState *f : shownFailures(page))
            QTest::mouseClick(f->retryButton(), Qt::LeftButton);
        QTRY_VERIFY2_WITH_TIMEOUT(!server.requests().isEmpty(), "\"Réessayer\" sent nothing", 20000);
        TestEnv::waitQuiet(server, [page] { return !settledIn(page); });
        QTRY_VERIFY2_WITH_TIMEOUT(settledIn(page) && !shownFailures(page).isEmpty(),
                                  "after \"Réessayer\" the page no longer says its load failed", 20000);
        const QString problem = junkProblem(page);
        QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("after \"Réessayer\": ") + problem));
    }
    for (Kit::FailureState *f : shownFailures(page)) {
        QVERIFY2(!f->text().trimmed().isEmpty(), "the failure state has no text");
        QVERIFY2(f->retryButton()->isVisibleTo(page) && f->retryButton()->isEnabled(), "no \"Réessayer\"");
        QCOMPARE(f->retryButton()->text(), QStringLiteral("Réessayer"));
    }
    server.setHostile(std::nullopt);
    server.clearRequests();
    QList<QPointer<Kit::FailureState>> pressed;
    for (Kit::FailureState *f : shownFailures(page))
        pressed << f;
    for (const QPointer<Kit::FailureState> &f : pressed)
        if (f)
            QTest::mouseClick(f->retryButton(), Qt::LeftButton);
    // Before any reply can have come: never the old failure as if nothing happened.
    for (const QPointer<Kit::FailureState> &f : pressed)
        QVERIFY2(!f || (f->isRetrying() && !f->retryButton()->isEnabled()) || !isVisibleIn(f, page) ||
                     loadingShown(page),
                 "\"Réessayer\" shows nothing while it works");
    QTRY_VERIFY2_WITH_TIMEOUT(!server.requests().isEmpty(), "\"Réessayer\" sent nothing", 20000);
    const auto settled = [page] { return settledIn(page) && shownFailures(page).isEmpty(); };
    QTRY_VERIFY2_WITH_TIMEOUT(settled(), "\"Réessayer\" does not bring the page back", 20000);
}

// ------------------------------------------------------- wrong shapes, out of sense

bool isDirectionControl(QChar c)
{
    const char16_t u = c.unicode();
    return u == 0x061C || u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

// A row whose cells (past the first, its N°) all say nothing: a record without
// the key its row is built from.
QString blankRow(const QWidget *page)
{
    static const QRegularExpression nothing(QStringLiteral("^[\\s\\-]*(0+([.,]0+)?)?[\\s\\-]*$"));
    for (const QAbstractItemView *v : page->findChildren<QAbstractItemView *>()) {
        const QAbstractItemModel *m = v->model();
        if (!m || !isVisibleIn(v, page) || m->columnCount() < 2)
            continue;
        for (int r = 0; r < qMin(m->rowCount(), 200); ++r) {
            bool blank = true;
            for (int c = 1; c < m->columnCount() && blank; ++c)
                blank = nothing.match(m->index(r, c).data().toString()).hasMatch();
            if (blank)
                return v->objectName() + QStringLiteral(" row ") + QString::number(r);
        }
    }
    return QString();
}

// A panel that says the server has nothing ("Aucun produit trouvé", "Le panier
// est vide"), shown where a reply held only junk.
QString nothingShown(const QWidget *page)
{
    static const QRegularExpression nothing(QStringLiteral("^(Aucun|Aucune)\\b|est vide"));
    for (const QLabel *l : page->findChildren<QLabel *>())
        if (isVisibleIn(l, page) && nothing.match(l->text()).hasMatch())
            return l->text();
    return QString();
}

// What a page shows of junk: "nothing", a blank row, or a value no record holds
// (a negative amount, an exponent, "[]" or "{}", the huge last page).
QString junkProblem(const QWidget *page)
{
    if (const QString nothing = nothingShown(page); !nothing.isEmpty())
        return QStringLiteral("says \"%1\"").arg(nothing);
    if (const QString row = blankRow(page); !row.isEmpty())
        return QStringLiteral("shows a blank row (%1)").arg(row);
    static const QRegularExpression junk(
        QStringLiteral("(^|[^\\w\\-/])-\\d|\\de[+-]?\\d|^\\s*(\\[\\]|\\{\\})\\s*$|sur\\s*%1")
            .arg(Hostile::kHugeLastPage));
    for (const QString &t : shownTexts(page))
        if (junk.match(t).hasMatch())
            return QStringLiteral("shows \"%1\"").arg(t.left(80));
    return QString();
}

// What a page shows for a reply of the wrong shape or out of its sense; empty when
// nothing is wrong.
QString shapeProblem(const QWidget *window, const QWidget *page, Kind kind, const QSize &windowSize)
{
    const QStringList texts = shownTexts(page);
    switch (kind) {
    case Kind::JunkList:
    case Kind::JunkRecords:
    case Kind::NullRecord:
        return junkProblem(page);
    case Kind::EmptyObjects:
    case Kind::NoIds:
        if (const QString row = blankRow(page); !row.isEmpty())
            return QStringLiteral("shows a blank row (%1)").arg(row);
        return QString();
    case Kind::OutOfRange: {
        // A minus that is no hyphen of a date or reference, an exponent, the huge last page.
        static const QRegularExpression negative(QStringLiteral("(^|[^\\w\\-/])-\\d"));
        static const QRegularExpression huge(QStringLiteral("\\de[+-]?\\d|sur\\s*%1").arg(Hostile::kHugeLastPage));
        for (const QString &t : texts)
            if (negative.match(t).hasMatch() || huge.match(t).hasMatch())
                return QStringLiteral("shows \"%1\"").arg(t.left(80));
        return QString();
    }
    case Kind::Bidi:
        for (const QString &t : texts)
            if (std::any_of(t.cbegin(), t.cend(), isDirectionControl))
                return QStringLiteral("shows a direction control in \"%1\"").arg(t.left(80));
        return QString();
    case Kind::LongText: {
        if (window->size() != windowSize)
            return QStringLiteral("the window grew to %1 px wide").arg(window->width());
        // Buttons outside the window's width, other than in a table that scrolls sideways.
        for (const QAbstractButton *b : page->findChildren<QAbstractButton *>()) {
            if (!isVisibleIn(b, page) || b->width() == 0)
                continue;
            bool inTable = false;
            for (const QWidget *p = b->parentWidget(); p && p != page && !inTable; p = p->parentWidget())
                inTable = qobject_cast<const QAbstractItemView *>(p) != nullptr;
            const QRect r(b->mapTo(window, QPoint(0, 0)), b->size());
            if (!inTable && (r.left() < 0 || r.right() > window->width()))
                return QStringLiteral("\"%1\" (%2) is out of view").arg(b->text().left(40), b->objectName());
        }
        return QString();
    }
    default:
        return QString();
    }
}

} // namespace

class TestHostilePages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void openEveryPage_data();
    void openEveryPage();

private:
    std::unique_ptr<TestEnv> m_env;
};

void TestHostilePages::initTestCase()
{
    m_env = std::make_unique<TestEnv>();
    m_env->signIn();
}

void TestHostilePages::openEveryPage_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("page");
    const QString only = qEnvironmentVariable("MIRVOLA_HOSTILE_KIND");
    // "k/n": only the pages whose position is k modulo n (a heavy kind spread over processes).
    const QStringList shard = qEnvironmentVariable("MIRVOLA_HOSTILE_SHARD").split(QLatin1Char('/'));
    const int shardIndex = shard.size() == 2 ? shard[0].toInt() : 0;
    const int shardCount = shard.size() == 2 ? qMax(1, shard[1].toInt()) : 1;
    const QList<PageTable::Entry> pages = allPages();
    for (const Hostile::Entry &k : Hostile::entries()) {
        // A 40 MB body per request is for the request layer's own test.
        if (k.kind == Kind::Huge || (!only.isEmpty() && k.name != only))
            continue;
        for (int i = 0; i < pages.size(); ++i)
            if (i % shardCount == shardIndex)
                QTest::newRow(qPrintable(k.name + QLatin1Char('/') + pages[i].key)) << int(k.kind) << i;
    }
}

void TestHostilePages::openEveryPage()
{
    QFETCH(int, kind);
    QFETCH(int, page);
    const Kind k = Kind(kind);
    const PageTable::Entry entry = allPages().at(page);
    DevServer &server = m_env->server();
    server.setHostile(k);
    server.clearRequests();
    TestEnv::closeToasts();

    auto window = std::make_unique<QWidget>();
    window->resize(1280, 860);
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    QPointer<QWidget> shown = PageTable::create(entry);
    layout->addWidget(shown);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    if (k == Kind::Slow) {
        // The page's first requests are trickling in; the loop must keep turning meanwhile.
        (void)QTest::qWaitFor([&server] { return server.tricklingReplies() > 0; }, 1500);
        if (server.tricklingReplies() > 0) {
            int ticks = 0;
            QTimer tick;
            connect(&tick, &QTimer::timeout, this, [&ticks] { ++ticks; });
            tick.start(5);
            QTRY_VERIFY_WITH_TIMEOUT(ticks >= 20, 20000);
            QVERIFY2(server.tricklingReplies() > 0, "the reply ended before the loop was seen turning");
            QVERIFY(shown);
        }
        // Leaving the page while its replies trickle drops them.
        window.reset();
        QTest::qWait(50); // what does not happen: a trickled byte reaching the dropped page
        server.setHostile(std::nullopt);
        return;
    }

    QTRY_VERIFY2_WITH_TIMEOUT(shown && !loadingShown(shown), "the page stays in its loading state", 60000);
    // Late requests (debounced searches, second steps) get their answer too.
    TestEnv::waitQuiet(server, [&shown] { return shown && loadingShown(shown); });
    QTRY_VERIFY2_WITH_TIMEOUT(shown && !loadingShown(shown), "the page stays in its loading state", 60000);
    QVERIFY(shown);

    // Widgets for the rows near the screen only, however long the reply.
    const int widgets = int(shown->findChildren<QWidget *>().size());
    QVERIFY2(widgets <= kMaxWidgets, qPrintable(QStringLiteral("%1 widgets under the page").arg(widgets)));
    // Texts of 300 characters repeat their digits (a telephone): no number.
    const QString absurd = k == Kind::LongText ? QString() : absurdNumber(shownTexts(shown));
    QVERIFY2(absurd.isEmpty(), qPrintable(QStringLiteral("shows \"%1\"").arg(absurd.left(80))));

    {
        QString problem;
        QVERIFY2((problem = shapeProblem(window.get(), shown, k, QSize(1280, 860))).isEmpty(),
                 qPrintable(entry.key + QStringLiteral(": ") + problem));
    }

    if (!qobject_cast<PlaceholderPage *>(shown.data())) {
        const auto check = failureChecks().find(entry.key);
        if (check != failureChecks().end()) {
            QString why;
            QTRY_VERIFY2_WITH_TIMEOUT((*check)(shown, k, why), qPrintable(why), 20000);
        }
        // A page that sent nothing (no data of its own) has nothing to fail.
        if (k == Kind::Status401) {
            // Only what needs a token is refused.
            const bool signedRequest =
                std::any_of(server.requests().cbegin(), server.requests().cend(),
                            [](const RecordedRequest &r) { return r.hasHeader("Authorization"); });
            if (signedRequest)
                checkSessionEnded(server, shown);
        } else if (failsALoad(k) && !answersWhole(k, entry.key) && !server.requests().isEmpty()) {
            checkFailureThenRetry(server, shown, k);
        }
    }
    window.reset();
    server.setHostile(std::nullopt);
}

MIRVOLA_TEST_MAIN(TestHostilePages)
#include "tst_hostile_pages.moc"
