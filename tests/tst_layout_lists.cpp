// The lists and carts inside the real shell with the data they may hold, not
// only their first page of demo data: every page of every paged list, and every
// page with its rows at their longest (names, shelves, numbers and amounts), at
// 1280 and 1920 px wide. Nothing cut short of its column's cap, and every
// column and row action in view without a sideways scroll. Pictures go to
// test-output/shell-pages/ and test-output/longest/.
#include "core/widgets/kit/pager.h"
#include "core/widgets/kit/record_table.h"
#include "screens/admin/admin_layout.h"
#include "screens/app/myapp.h"
#include "support/fixture.h"
#include "support/longest_values.h"
#include "support/shell_walk.h"
#include "support/test_main.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <algorithm>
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

    // The list's table shown now.
    Kit::RecordTable *shownTable() const
    {
        for (Kit::RecordTable *t : m_walk->shell()->currentPage()->findChildren<Kit::RecordTable *>())
            if (t->isVisible() && t->objectName() == QLatin1String("listTable"))
                return t;
        return nullptr;
    }
    static int columnOf(const Kit::RecordTable *table, const QString &heading)
    {
        for (int c = 0; c < table->columns().size(); ++c)
            if (table->columns().at(c).header == heading)
                return c;
        return -1;
    }

    // A list folds its secondary column under the names only when the rows
    // shown need it, and shows the same columns on every one of its pages at
    // one window width: the catalogue and the stock alerts keep their RAYONS
    // column from 1366 px, and the pending sales (counter sales, no client)
    // their date. A pending sale with a client's long name folds the dates,
    // and under a counter sale's empty name the date keeps its label.
    void columnsAsTheRowsNeed_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("folding");
        QTest::addColumn<QString>("client"); // the name given to the second pending sale's client
        QTest::addColumn<bool>("folded");
        const QSize w1280(1280, 800), w1366(1366, 768), w1920(1920, 1080);
        const QString longClient = QStringLiteral("ETABLISSEMENTS PHARMACEUTIQUES KOUYATE ET FRERES SARL");
        for (const char *page : {"ProduitsPage", "PerimesPage", "RupturePage", "PeremptionPage"}) {
            QTest::addRow("%s at 1366", page) << page << w1366 << "RAYONS" << QString() << false;
            QTest::addRow("%s at 1920", page) << page << w1920 << "RAYONS" << QString() << false;
        }
        // The catalogue's shelves and longest names pass 1280 px unfolded.
        QTest::newRow("ProduitsPage at 1280") << "ProduitsPage" << w1280 << "RAYONS" << QString() << true;
        QTest::newRow("VenteAttentePage at 1280") << "VenteAttentePage" << w1280 << "DATE" << QString() << false;
        QTest::newRow("VenteAttentePage at 1366") << "VenteAttentePage" << w1366 << "DATE" << QString() << false;
        QTest::newRow("VenteAttentePage, a long client, at 1280")
            << "VenteAttentePage" << w1280 << "DATE" << longClient << true;
        QTest::newRow("VenteAttentePage, a long client, at 1920")
            << "VenteAttentePage" << w1920 << "DATE" << longClient << false;
    }
    void columnsAsTheRowsNeed()
    {
        QFETCH(QString, page);
        QFETCH(QSize, size);
        QFETCH(QString, folding);
        QFETCH(QString, client);
        QFETCH(bool, folded);
        m_walk->open(size);
        if (!client.isEmpty())
            m_env->server().setReplyFilter([client](const QString &path, const QJsonValue &reply) -> QJsonValue {
                if (!path.contains(QLatin1String("ventes-en-attente")))
                    return reply;
                QJsonObject body = reply.toObject();
                QJsonArray sales = body.value(QLatin1String("data")).toArray();
                if (sales.size() < 2)
                    return reply;
                QJsonObject sale = sales.at(1).toObject();
                sale.insert(QStringLiteral("client"), QJsonObject{{"prenom", client}, {"nom", "CONAKRY"}});
                sales.replace(1, sale);
                body.insert(QStringLiteral("data"), sales);
                return body;
            });
        const QList<ShellWalk::Page> pages = ShellWalk::pages();
        const auto it =
            std::find_if(pages.begin(), pages.end(), [&](const ShellWalk::Page &p) { return p.key == page; });
        QVERIFY(it != pages.end());
        m_walk->show(*it);
        int walked = 0;
        forever
        {
            Kit::RecordTable *table = shownTable();
            QVERIFY(table);
            QVERIFY(table->rows().size() > 0);
            const int column = columnOf(table, folding);
            QVERIFY(column >= 0);
            const int name = table->recordModel()->nameColumn();
            const QString where = QStringLiteral("%1, page %2").arg(page).arg(walked + 1);
            QVERIFY2(table->isFolded() == folded, qPrintable(where));
            QVERIFY2(table->isColumnHidden(column) == folded, qPrintable(where));
            QVERIFY2(table->columnsWidth() <= table->viewport()->width(), qPrintable(where));
            for (int r = 0; r < table->rows().size() && folded; ++r) {
                const QString cell = table->cellText(r, column);
                const QString shown = table->cellText(r, name);
                // Under a name the folded text is its second line; under none it keeps its label.
                if (table->cell(r, name).text.trimmed().isEmpty())
                    QVERIFY2(shown == folding.left(1) + folding.mid(1).toLower() + QStringLiteral(" : ") + cell,
                             qPrintable(where + QStringLiteral(": ") + shown));
                else
                    QVERIFY2(shown.endsWith(QLatin1Char('\n') + cell),
                             qPrintable(where + QStringLiteral(": ") + shown));
            }
            if (walked == 0)
                QVERIFY(m_walk->picture(QStringLiteral("folds"), QString::fromLatin1(QTest::currentDataTag())
                                                                     .replace(QLatin1Char(' '), QLatin1Char('-'))
                                                                     .remove(QLatin1Char(','))));
            ++walked;
            if (!m_walk->pager() || m_walk->pager()->current() >= m_walk->pager()->last())
                break;
            QVERIFY(m_walk->nextPage());
        }
        if (page == QLatin1String("ProduitsPage"))
            QVERIFY(walked >= 3);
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
