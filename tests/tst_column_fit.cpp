// The kit's one column rule: contents' widths, the name column what the others
// leave (never under its minimum), long headings on two lines before a sideways
// scroll.
#include "core/widgets/icons.h"
#include "core/widgets/kit/buttons.h"
#include "core/widgets/kit/column_fit.h"
#include "core/widgets/theme.h"
#include "support/test_main.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <memory>

using namespace Kit;

// Qt Test case for Kit::Columns. share and twoLines are checked as plain functions on data rows,
// and keepFitted is checked on live tables that are shown and then resized.
class TestColumnFit : public QObject
{
    Q_OBJECT

    // A list as the pages make them: N°, a name, a figure with a long heading,
    // and a cell of two buttons.
    static QTableWidget *table(int width)
    {
        // Builds three rows and four columns. Only column 3 holds a widget, so its needed width
        // comes from that widget's size hint and not from item text.
        auto *t = new QTableWidget(3, 4);
        t->setHorizontalHeaderLabels({QStringLiteral("N°"), QStringLiteral("DÉSIGNATION"),
                                      QStringLiteral("DATE DE PÉREMPTION PRÉVUE"), QStringLiteral("ACTIONS")});
        t->horizontalHeader()->setFixedHeight(52);
        // No frame, no vertical scroll bar and no row header, so the viewport width is close to
        // the table width and the columns share all of it.
        t->setFrameShape(QFrame::NoFrame);
        t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        t->verticalHeader()->hide();
        for (int r = 0; r < 3; ++r) {
            t->setItem(r, 0, new QTableWidgetItem(QString::number(r + 1)));
            t->setItem(r, 1, new QTableWidgetItem(QStringLiteral("PARACETAMOL 500 MG")));
            t->setItem(r, 2, new QTableWidgetItem(QStringLiteral("2028-01-31")));
            auto *buttons = new QWidget;
            auto *row = new QHBoxLayout(buttons);
            row->addWidget(new QPushButton(QStringLiteral("Modifier"), buttons));
            row->addWidget(new QPushButton(QStringLiteral("Supprimer"), buttons));
            // setIndexWidget puts the two-button widget over the cell. fitsTheViewport later
            // compares column 3's width with this widget's sizeHint.
            t->setIndexWidget(t->model()->index(r, 3), buttons);
        }
        // Only sets the size. The caller installs keepFitted and then shows the table, and the
        // caller owns the returned table.
        t->resize(width, 300);
        return t;
    }

    // Adds up every header section's width. A sum equal to the viewport width means the columns
    // fill it exactly, and a larger sum means the table scrolls sideways.
    static int sum(const QTableView *t)
    {
        int total = 0;
        for (int c = 0; c < t->horizontalHeader()->count(); ++c)
            total += t->horizontalHeader()->sectionSize(c);
        return total;
    }

private slots:
    // The theme is applied once, before any widget in these tests measures itself.
    void initTestCase() { Theme::apply(*qApp); }

    // Each row passes 150 as share's third argument. In row 1 the others take 50 + 80 = 130 of
    // 400, and column 1 gets the 270 left. In row 2 the others take 350, and only 50 is left,
    // under both 150 and column 1's need of 200. Every column keeps its need, and the total of 550
    // overflows. In row 3 there is no name column, and the 30 spare pixels (260 − 230) go 10 to
    // each column. In row 4 the room of 100 is under 230, so nothing changes. Row 5 has no columns
    // and gives an empty list.
    void share_data()
    {
        QTest::addColumn<QList<int>>("needs");
        QTest::addColumn<int>("name");
        QTest::addColumn<int>("room");
        QTest::addColumn<QList<int>>("widths");
        QTest::newRow("name takes what is left") << QList<int>{50, 100, 80} << 1 << 400 << QList<int>{50, 270, 80};
        QTest::newRow("name keeps its minimum") << QList<int>{50, 200, 300} << 1 << 400 << QList<int>{50, 200, 300};
        QTest::newRow("no name: alike") << QList<int>{50, 100, 80} << -1 << 260 << QList<int>{60, 110, 90};
        QTest::newRow("no name, no room") << QList<int>{50, 100, 80} << -1 << 100 << QList<int>{50, 100, 80};
        QTest::newRow("no column") << QList<int>{} << -1 << 100 << QList<int>{};
    }
    void share()
    {
        QFETCH(QList<int>, needs);
        QFETCH(int, name);
        QFETCH(int, room);
        QFETCH(QList<int>, widths);
        QCOMPARE(Columns::share(needs, name, 150, room), widths);
    }

    // For "DATE DE PÉREMPTION", the expected split after "DE" gives lines of 7 and 10 characters.
    // A split after "DATE" would give 4 and 13. A heading without a space comes back unchanged.
    void twoLines_data()
    {
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("shown");
        QTest::newRow("two words") << "MONTANT NET"
                                   << "MONTANT\nNET";
        QTest::newRow("balanced") << "DATE DE PÉREMPTION"
                                  << "DATE DE\nPÉREMPTION";
        QTest::newRow("one word") << "DÉSIGNATIONS"
                                  << "DÉSIGNATIONS";
    }
    void twoLines()
    {
        QFETCH(QString, heading);
        QFETCH(QString, shown);
        QCOMPARE(Columns::twoLines(heading), shown);
    }

    // Wide: every column whole, the name column the rest, nothing to scroll.
    // Narrower: the long heading takes two lines first. Narrower still: the
    // name keeps its minimum and the table scrolls.
    void fitsTheViewport()
    {
        std::unique_ptr<QTableWidget> t(table(1200));
        QHeaderView *head = t->horizontalHeader();
        // keepFitted is called only once. The later resizes rely on it refitting by itself, which
        // is why those checks poll with QTRY.
        Columns::keepFitted(t.get());
        t->show();
        QVERIFY(QTest::qWaitForWindowExposed(t.get()));
        // At 1200 pixels nothing overflows, so the sections add up exactly to the viewport and
        // column 1 takes the surplus above its minimum.
        QCOMPARE(sum(t.get()), t->viewport()->width());
        QVERIFY(head->sectionSize(1) > nameColumnWidth());
        QVERIFY(!t->model()->headerData(2, Qt::Horizontal).toString().contains(QLatin1Char('\n')));
        // This is the width the two-button cell asks for. Column 3 must stay at least this wide at
        // every width tried below.
        const int buttons = t->indexWidget(t->model()->index(0, 3))->sizeHint().width();
        QVERIFY(head->sectionSize(3) >= buttons);
        const int wide = head->sectionSize(2);

        // Just short of room for the one-line heading.
        const int others = head->sectionSize(0) + head->sectionSize(2) + head->sectionSize(3);
        // The width is the other columns at their one-line widths plus the name's minimum, less
        // 10. The one-line heading no longer fits, so column 2 is expected to give way first by
        // splitting its heading.
        t->resize(others + nameColumnWidth() - 10, 300);
        // QTRY polls the event loop, because the refit only happens once the resize has been
        // processed.
        QTRY_VERIFY(t->model()->headerData(2, Qt::Horizontal).toString().contains(QLatin1Char('\n')));
        QVERIFY(head->sectionSize(2) < wide);
        QVERIFY(sum(t.get()) <= t->viewport()->width());
        QVERIFY(head->sectionSize(1) >= nameColumnWidth());

        // 300 pixels is too narrow even with the heading split. Column 1 drops to exactly its
        // minimum, and the sum exceeds the viewport.
        t->resize(300, 300);
        QTRY_COMPARE(head->sectionSize(1), nameColumnWidth());
        QVERIFY(sum(t.get()) > t->viewport()->width()); // the sideways scroll
        QVERIFY(head->sectionSize(3) >= buttons);

        // Wide again: the heading is one line again.
        t->resize(1200, 300);
        // Widening again must undo the split. A heading stays split only while the room is short.
        QTRY_COMPARE(sum(t.get()), t->viewport()->width());
        QVERIFY(!t->model()->headerData(2, Qt::Horizontal).toString().contains(QLatin1Char('\n')));
    }

    // The kit's row buttons measure with their style sheets, and the cell widget sits
    // inside the item's padding and border: the column holds them whole.
    void holdsTheKitsRowButtons()
    {
        // The style sheet gives the view a rounded border and gives each item a left padding and a
        // bottom border. Those add to what the cell widget itself asks for.
        QTableWidget t(2, 2);
        t.setHorizontalHeaderLabels({QStringLiteral("RAYON"), QStringLiteral("ACTIONS")});
        t.verticalHeader()->hide();
        t.setStyleSheet(QStringLiteral("QTableWidget { border: 1px solid grey; border-radius: 10px; }"
                                       "QTableWidget::item { border-bottom: 1px solid grey; padding-left: 10px; }"));
        for (int r = 0; r < 2; ++r) {
            t.setItem(r, 0, new QTableWidgetItem(QStringLiteral("ANTIBIOTIQUES")));
            // _actionButton builds the kit's styled buttons, whose size comes from their style
            // sheets rather than from a plain QPushButton hint.
            QPushButton *edit = _actionButton(Icons::Icon::Edit, QStringLiteral("Modifier"), Theme::blue, nullptr);
            QPushButton *del = _actionButton(Icons::Icon::Trash, QStringLiteral("Supprimer"), Theme::danger, nullptr);
            t.setIndexWidget(t.model()->index(r, 1),
                             rowActionsCell(Qt::white, {edit, del}, QMargins(8, 6, 8, 6), true));
        }
        t.resize(900, 200);
        // keepFitted is given 0 as a second argument here, while fitsTheViewport passes none.
        Columns::keepFitted(&t, 0);
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        QWidget *cell = t.indexWidget(t.model()->index(0, 1));
        const auto buttons = cell->findChildren<QPushButton *>();
        // The last button's right edge must fall inside the cell. The check polls because the
        // cell's layout settles after it is shown.
        QTRY_VERIFY(buttons.last()->geometry().right() < cell->width());
        QVERIFY(t.horizontalHeader()->sectionSize(1) >= cell->sizeHint().width());
    }
};

// Q_OBJECT is declared in this .cpp, so the .moc include after this line is needed to compile the
// moc output.
MIRVOLA_TEST_MAIN(TestColumnFit)
#include "tst_column_fit.moc"
