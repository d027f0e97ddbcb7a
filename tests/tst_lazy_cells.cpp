// Cell widgets of a long table made only near the screen: a table as high as its
// rows inside a scrolling page, the way the lists are laid out.
#include "core/widgets/kit/lazy_cells.h"
#include "support/test_main.h"

#include <QHeaderView>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

using Kit::LazyCellWidgets;

class TestLazyCells : public QObject
{
    Q_OBJECT

    std::unique_ptr<QScrollArea> area;
    QTableView *view = nullptr;
    QStandardItemModel *model = nullptr;
    LazyCellWidgets *cells = nullptr;
    int built = 0;

    void open(int rows)
    {
        area = std::make_unique<QScrollArea>();
        area->resize(600, 500);
        area->setWidgetResizable(true);
        auto *content = new QWidget;
        auto *col = new QVBoxLayout(content);
        view = new QTableView(content);
        model = new QStandardItemModel(rows, 2, view);
        for (int r = 0; r < rows; ++r)
            model->setItem(r, 0, new QStandardItem(QString::number(r + 1)));
        view->setModel(model);
        view->verticalHeader()->setDefaultSectionSize(40);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setFixedHeight(view->horizontalHeader()->sizeHint().height() + rows * 40 + 2);
        col->addWidget(view);
        area->setWidget(content);
        cells = new LazyCellWidgets(view);
        fill(rows);
        area->show();
        QVERIFY(QTest::qWaitForWindowExposed(area.get()));
    }

    void fill(int rows)
    {
        cells->reset(rows, {1}, [this](int r, int) {
            ++built;
            auto *b = new QPushButton(QStringLiteral("Ligne %1").arg(r + 1));
            b->setObjectName(QStringLiteral("row%1Button").arg(r));
            return b;
        });
    }

    int buttons() const { return int(view->findChildren<QPushButton *>().size()); }

private slots:
    void init() { built = 0; }
    void cleanup() { area.reset(); }

    void shortTablesHaveEveryWidgetAtOnce()
    {
        open(12);
        QCOMPARE(buttons(), 12);
        QCOMPARE(qobject_cast<QPushButton *>(cells->widget(11, 1))->text(), QStringLiteral("Ligne 12"));
        QVERIFY(!cells->widget(12, 1));
        QVERIFY(!cells->widget(3, 0)); // not a widget column
    }

    void longTablesKeepAFewWidgetsAsThePageScrolls()
    {
        open(20000);
        QTest::qWait(50); // what does not happen: widgets made for rows far from view
        const int bound = LazyCellWidgets::kEagerRows + 5 * LazyCellWidgets::kMarginRows + 20;
        QVERIFY2(buttons() <= bound, qPrintable(QString::number(buttons())));
        QVERIFY(view->findChild<QPushButton *>(QStringLiteral("row0Button")));

        // Down to the end: the last rows get their widgets, those left far behind go.
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        QTRY_VERIFY(view->findChild<QPushButton *>(QStringLiteral("row19999Button")));
        QTest::qWait(50); // what does not happen: widgets made for rows far from view
        QVERIFY2(buttons() <= bound, qPrintable(QString::number(buttons())));
        // The first rows (what a page of results shows) stay made.
        QVERIFY(view->findChild<QPushButton *>(QStringLiteral("row0Button")));

        // Half-way: the rows on screen have theirs.
        area->verticalScrollBar()->setValue(view->rowViewportPosition(10000));
        QTRY_VERIFY(view->findChild<QPushButton *>(QStringLiteral("row10005Button")));
        QTRY_VERIFY(!view->findChild<QPushButton *>(QStringLiteral("row19999Button")));
        QVERIFY2(buttons() <= bound, qPrintable(QString::number(buttons())));
        QVERIFY(built < 1000);

        // A row off screen still has its widget on demand.
        auto *far = qobject_cast<QPushButton *>(cells->widget(15000, 1));
        QVERIFY(far);
        QCOMPARE(far->text(), QStringLiteral("Ligne 15001"));
    }

    // A table that makes no row at once: only what comes into view gets its widgets.
    void noEagerRowsMakesOnlyWhatIsInView()
    {
        open(500);
        cells->setEagerRows(0);
        built = 0;
        fill(500);
        QTRY_VERIFY(view->findChild<QPushButton *>(QStringLiteral("row0Button")));
        QTest::qWait(50); // what does not happen: widgets made for rows far from view
        QVERIFY2(built <= 500 / 40 + 2 * LazyCellWidgets::kMarginRows, qPrintable(QString::number(built)));
        QVERIFY(!view->findChild<QPushButton *>(QStringLiteral("row400Button")));
        // On demand, still.
        QVERIFY(cells->widget(400, 1));
    }

    void refillingDropsTheOldWidgets()
    {
        open(500);
        fill(3);
        model->setRowCount(3);
        QTest::qWait(50); // past the refill's deferred steps, so that 3 is the count that stays
        QTRY_COMPARE(buttons(), 3);
    }
};

MIRVOLA_TEST_MAIN(TestLazyCells)
#include "tst_lazy_cells.moc"
