// The lists and carts inside the real shell with the data they may hold, not
// only their first page of demo data: every page of every paged list, and every
// page with its rows at their longest (names, shelves, numbers and amounts), at
// 1280 and 1920 px wide. Nothing cut short of its column's cap, and every
// column and row action in view without a sideways scroll. Pictures go to
// test-output/shell-pages/ and test-output/longest/.
#include "core/widgets/kit/pager.h"
#include "screens/admin/admin_layout.h"
#include "screens/app/myapp.h"
#include "support/fixture.h"
#include "support/longest_values.h"
#include "support/shell_walk.h"
#include "support/test_main.h"

#include <QTest>
#include <memory>

class TestLayoutLists : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<ShellWalk> m_walk;

    static void sizes()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1280") << QSize(1280, 800);
        QTest::newRow("1920") << QSize(1920, 1080);
    }

private slots:
    void initTestCase()
    {
        m_env = std::make_unique<TestEnv>();
        m_walk = std::make_unique<ShellWalk>(*m_env);
    }
    void cleanup()
    {
        TestEnv::closeToasts();
        m_walk->close();
    }

    // Every page of each paged list, reached with its pager as the staff would.
    void everyPageOfEveryList_data() { sizes(); }
    void everyPageOfEveryList()
    {
        QFETCH(QSize, size);
        m_walk->open(size);
        QStringList found;
        int walked = 0;
        for (const ShellWalk::Page &page : ShellWalk::pages()) {
            m_walk->show(page);
            while (m_walk->pager() && m_walk->pager()->current() < m_walk->pager()->last()) {
                const int next = m_walk->pager()->current() + 1;
                if (!m_walk->nextPage()) {
                    found << QStringLiteral("%1: page %2 did not come").arg(page.key).arg(next);
                    break;
                }
                ++walked;
                const QString name = QStringLiteral("%1-page%2-%3").arg(page.key).arg(next).arg(size.width());
                QVERIFY(m_walk->picture(QStringLiteral("shell-pages"), name));
                found << ShellWalk::problems(m_walk->window(), name);
            }
        }
        // The demo data pages several lists: a walk that saw none has lost its way.
        QVERIFY2(walked >= 3, qPrintable(QStringLiteral("%1 further pages walked").arg(walked)));
        if (!found.isEmpty())
            QFAIL(qPrintable(QLatin1Char('\n') + found.join(QLatin1Char('\n'))));
    }

    // Every page with the rows at their longest: a long cell elides at its
    // column's cap with its whole text on hover, the actions stay in view.
    // The pages listed in `open` do not hold such rows yet at that width: what
    // they show is printed, not failed, and a page of the list that comes to
    // hold them fails the test until it is taken off the list.
    void longestRows_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QStringList>("open");
        QTest::newRow("1280") << QSize(1280, 800) << QStringList{};
        QTest::newRow("1920") << QSize(1920, 1080) << QStringList{};
    }
    void longestRows()
    {
        QFETCH(QSize, size);
        QFETCH(QStringList, open);
        m_walk->open(size);
        m_env->server().setReplyFilter(
            [](const QString &, const QJsonValue &reply) { return LongestValues::apply(reply); });
        QStringList found;
        for (const ShellWalk::Page &page : ShellWalk::pages()) {
            m_walk->show(page);
            const QString name = QStringLiteral("%1-%2").arg(page.key).arg(size.width());
            QVERIFY(m_walk->picture(QStringLiteral("longest"), name));
            QStringList problems;
            if (m_walk->window()->size() != size)
                problems << QStringLiteral("%1: the window became %2\u00D7%3")
                                .arg(name)
                                .arg(m_walk->window()->width())
                                .arg(m_walk->window()->height());
            problems << ShellWalk::problems(m_walk->window(), name + QStringLiteral(" (longest rows)"));
            m_walk->window()->resize(size);
            if (!open.contains(page.key))
                found << problems;
            else if (problems.isEmpty())
                found << QStringLiteral("%1 now holds the longest rows: take it off the open list").arg(name);
            else
                qInfo().noquote() << QStringLiteral("open: %1 (%2 findings)\n  %3")
                                         .arg(name)
                                         .arg(problems.size())
                                         .arg(problems.join(QStringLiteral("\n  ")));
        }
        if (!found.isEmpty())
            QFAIL(qPrintable(QLatin1Char('\n') + found.join(QLatin1Char('\n'))));
    }
};

MIRVOLA_TEST_MAIN(TestLayoutLists)
#include "tst_layout_lists.moc"
