// The kit table on its own: painted cells (text, chips, two lines), row actions
// as light buttons that the mouse and the keyboard both reach, the one column
// rule, the height that follows the rows or a table that scrolls, and the look options.
#include "core/widgets/kit/amounts.h"
#include "core/widgets/kit/buttons.h"
#include "core/widgets/kit/column_fit.h"
#include "core/widgets/kit/lazy_cells.h"
#include "core/widgets/kit/record_table.h"
#include "support/test_main.h"

#include <QApplication>
#include <QHeaderView>
#include <QJsonObject>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <limits>
#include <memory>

using namespace Kit;

namespace {

QList<QJsonObject> records(int count)
{
    QList<QJsonObject> out;
    for (int i = 1; i <= count; ++i)
        out << QJsonObject{{"id", i},
                           {"designation", QStringLiteral("PRODUIT %1").arg(i)},
                           {"reste", i % 2 ? 500.0 * i : 0.0},
                           {"date", QStringLiteral("2026-12-%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0'))},
                           {"rembourse", i % 3 == 0}};
    return out;
}

} // namespace

class TestRecordTable : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> window;
    QPointer<RecordTable> table;
    QList<int> ran; // the ids whose action ran
    QList<int> removed;

    QList<ListColumn> columns()
    {
        return {
            ListColumn::number(),
            ListColumn::textColumn("DESIGNATION", 0,
                                   [](const QJsonObject &r) { return r.value("designation").toString(); }),
            ListColumn::cellColumn("DATE", 150,
                                   [](const ListRow &row) {
                                       ListCell cell(row.record.value("date").toString(), Theme::textDark,
                                                     QFont::DemiBold);
                                       if (row.record.value("rembourse").toBool())
                                           cell.below.push_back(ListCell::chip(
                                               "réglé", Theme::darkGreen, withOpacity(Theme::brand, 0.1), 11.5,
                                               QFont::Bold, 10, QMargins(8, 2, 10, 2), "repaidChip"));
                                       return cell;
                                   }),
            ListColumn::cellColumn(
                "RESTE", 150,
                [](const ListRow &row) {
                    const double reste = row.record.value("reste").toDouble();
                    return ListCell::amountChip(_formatMoney(reste), resteColour(reste), "resteChip");
                },
                Qt::AlignRight | Qt::AlignVCenter),
            ListColumn::actionsColumn("ACTIONS", 0,
                                      [this](const ListRow &row) {
                                          const int id = row.record.value("id").toInt();
                                          RowAction edit = RowAction::button("Modifier", Theme::blue, "modifierButton",
                                                                             [this, id] { ran << id; });
                                          RowAction remove = RowAction::fixed(FixedAction::Supprimer, "supprimerButton",
                                                                              [this, id] { removed << id; });
                                          // A page's own touch: row 2's delete is held while a request runs.
                                          remove.setup = [id](QPushButton *b) { b->setEnabled(id != 2); };
                                          return QList<RowAction>{edit, remove};
                                      }),
        };
    }

    void open(int rows, TableLook look = TableLook(), int width = 1100)
    {
        window = std::make_unique<QWidget>();
        window->resize(width, 700);
        auto *col = new QVBoxLayout(window.get());
        col->setContentsMargins(0, 0, 0, 0);
        if (look.followsRows) {
            // As the lists lay it out: the table as high as its rows in a scrolling page.
            auto *area = new QScrollArea(window.get());
            area->setWidgetResizable(true);
            auto *content = new QWidget;
            auto *inner = new QVBoxLayout(content);
            table = new RecordTable(columns(), look, content);
            inner->addWidget(table);
            inner->addStretch(1);
            area->setWidget(content);
            col->addWidget(area);
        } else {
            table = new RecordTable(columns(), look, window.get());
            col->addWidget(table);
        }
        table->setRows(records(rows));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

private slots:
    void init()
    {
        ran.clear();
        removed.clear();
    }
    void cleanup() { window.reset(); }

    // What each kind of cell shows, as text and as pieces a test or the layout check can find.
    void paintedCellsShowTheirTexts()
    {
        open(3);
        QCOMPARE(table->model()->rowCount(), 3);
        QCOMPARE(table->cellText(0, 0), QStringLiteral("1"));
        QCOMPARE(table->cellText(2, 1), QStringLiteral("PRODUIT 3"));
        // Row 3 is settled: its date comes with the chip under it.
        QCOMPARE(table->cellText(2, 2), QStringLiteral("2026-12-04\nréglé"));
        QCOMPARE(table->cellText(0, 2), QStringLiteral("2026-12-02"));
        const ListCell *chip = table->piece(2, 2, "repaidChip");
        QVERIFY(chip);
        QCOMPARE(chip->colour, Theme::darkGreen);
        QVERIFY(!table->piece(0, 2, "repaidChip"));
        QCOMPARE(table->piece(0, 3, "resteChip")->text, _formatMoney(500));
        QCOMPARE(table->piece(0, 3, "resteChip")->colour, resteColour(500));
        QCOMPARE(table->piece(1, 3, "resteChip")->colour, Theme::brand);
        QCOMPARE(table->cellText(0, 4), QStringLiteral("Modifier | Supprimer"));
        // Painted: no widget in a text cell; the pieces lie inside their cells.
        QVERIFY(!table->cellWidget(0, 1));
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                for (const QRect &piece : table->pieceRects(r, c))
                    QVERIFY(table->visualRect(table->model()->index(r, c)).contains(piece));
        QCOMPARE(table->pieceRects(2, 2).size(), 2);
        // The name column's whole text on hover.
        QCOMPARE(table->model()->index(1, 1).data(Qt::ToolTipRole).toString(), QStringLiteral("PRODUIT 2"));
    }

    void rowActionsRunFromMouseAndKeyboard()
    {
        open(4);
        QPushButton *edit = table->actionButton(1, "modifierButton");
        QVERIFY(edit);
        QCOMPARE(edit->text(), QStringLiteral("Modifier"));
        QTest::mouseClick(edit, Qt::LeftButton);
        QCOMPARE(ran, QList<int>{2});
        // The page's setup: row 2's delete disabled, a click does nothing.
        QPushButton *held = table->actionButton(1, "supprimerButton");
        QVERIFY(!held->isEnabled());
        QTest::mouseClick(held, Qt::LeftButton);
        QVERIFY(removed.isEmpty());
        // Tab reaches a row's buttons in order; Space presses the one focused.
        QPushButton *first = table->actionButton(0, "modifierButton");
        first->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(first->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), table->actionButton(0, "supprimerButton"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(removed, QList<int>{1});
        QVERIFY(!table->actionButton(0, "noSuchButton"));
    }

    // The buttons of a row: one light widget each, no style sheet, placed side by side in their cell.
    void actionButtonsAreLightAndInTheirCell()
    {
        open(5);
        const QRect cell = table->visualRect(table->model()->index(0, 4));
        QPushButton *edit = table->actionButton(0, "modifierButton");
        QPushButton *remove = table->actionButton(0, "supprimerButton");
        QVERIFY(edit->styleSheet().isEmpty());
        QVERIFY(!edit->layout());
        const QRect a(edit->mapTo(table->viewport(), QPoint()), edit->size());
        const QRect b(remove->mapTo(table->viewport(), QPoint()), remove->size());
        QVERIFY(cell.contains(a));
        QVERIFY(cell.contains(b));
        QVERIFY(a.right() < b.left());
        QCOMPARE(edit->height(), 38);
    }

    // The table as high as its rows (the page scrolls), up to `shownRows` rows past
    // which its rows scroll inside, or of its own height with its rows scrolling.
    void heightFollowsRowsOrScrolls_data()
    {
        QTest::addColumn<bool>("follows");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("shown");
        QTest::newRow("follows, 3 rows") << true << 3 << 0;
        QTest::newRow("follows, 40 rows") << true << 40 << 0;
        QTest::newRow("follows, 3 rows, 10 shown") << true << 3 << 10;
        QTest::newRow("follows, 10 rows, 10 shown") << true << 10 << 10;
        QTest::newRow("follows, 40 rows, 10 shown") << true << 40 << 10;
        QTest::newRow("scrolls, 40 rows") << false << 40 << 0;
    }
    void heightFollowsRowsOrScrolls()
    {
        QFETCH(bool, follows);
        QFETCH(int, rows);
        QFETCH(int, shown);
        TableLook look;
        look.followsRows = follows;
        look.rowHeight = 50;
        look.headerHeight = 40;
        look.shownRows = shown;
        open(rows, look);
        if (follows && shown > 0 && rows > shown) {
            QCOMPARE(table->height(), 40 + shown * 50);
            QVERIFY(table->verticalScrollBar()->isVisible());
            QCOMPARE(table->verticalScrollBar()->maximum(), (rows - shown) * 50);
            // The bar takes its width from the columns: none passes the view.
            QCOMPARE(table->columnsWidth(), table->viewport()->width());
            QVERIFY(!table->horizontalScrollBar()->isVisible());
            table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum());
            QVERIFY(table->viewport()->rect().contains(table->visualRect(table->model()->index(rows - 1, 1))));
            QTRY_VERIFY(table->actionButton(rows - 1, "modifierButton")->isVisible());
        } else if (follows) {
            QCOMPARE(table->height(), 40 + rows * 50);
            QCOMPARE(table->verticalScrollBar()->maximum(), 0);
            QVERIFY(!table->verticalScrollBar()->isVisible());
        } else {
            QVERIFY(table->height() < 40 + rows * 50);
            QTRY_VERIFY(table->verticalScrollBar()->maximum() > 0);
            // Rows far down get their buttons when scrolled to.
            table->setEagerRows(0);
            table->setRows(records(rows));
            table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum());
            auto lastRowHasButtons = [this, rows] {
                for (QPushButton *b : table->viewport()->findChildren<QPushButton *>())
                    if (table->rowAt(b->mapTo(table->viewport(), QPoint()).y()) == rows - 1)
                        return true;
                return false;
            };
            QTRY_VERIFY(lastRowHasButtons());
        }
    }

    // Following its rows up to a cap: past it, the table keeps the cap's height and scrolls the others.
    void heightFollowsRowsUpToACap_data()
    {
        QTest::addColumn<int>("rows");
        QTest::newRow("under the cap") << 3;
        QTest::newRow("at the cap") << 10;
        QTest::newRow("past the cap") << 40;
    }
    void heightFollowsRowsUpToACap()
    {
        QFETCH(int, rows);
        TableLook look;
        look.rowHeight = 50;
        look.headerHeight = 40;
        look.shownRows = 10;
        open(rows, look);
        QCOMPARE(table->height(), 40 + qMin(rows, 10) * 50);
        QCOMPARE(table->fittedHeight(), table->height());
        if (rows > 10) {
            QTRY_VERIFY(table->verticalScrollBar()->maximum() > 0);
            table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum());
            QTRY_VERIFY(table->actionButton(rows - 1, "modifierButton")->isVisible());
        } else {
            QCOMPARE(table->verticalScrollBar()->maximum(), 0);
        }
        // Fewer rows again: the table shrinks to them.
        table->setRows(records(2));
        QCOMPARE(table->height(), 40 + 2 * 50);
    }

    // A badge's text in the middle of a pill wider than it, or at its padding.
    void badgeTextCentred_data()
    {
        QTest::addColumn<bool>("centred");
        QTest::newRow("centred") << true;
        QTest::newRow("at the padding") << false;
    }
    void badgeTextCentred()
    {
        QFETCH(bool, centred);
        window = std::make_unique<QWidget>();
        window->resize(600, 300);
        auto *col = new QVBoxLayout(window.get());
        TableLook look;
        look.tint.reset();
        table =
            new RecordTable({ListColumn::textColumn("DESIGNATION", 0, [](const QJsonObject &) { return QString("A"); }),
                             ListColumn::cellColumn("QTÉ", 0,
                                                    [centred](const ListRow &) {
                                                        ListCell c =
                                                            ListCell::chip("1", Qt::black, Qt::white, 12.5, QFont::Bold,
                                                                           8, QMargins(10, 0, 10, 0), "badge");
                                                        c.minimum = QSize(80, 26);
                                                        c.centred = centred;
                                                        return c;
                                                    })},
                            look, window.get());
        col->addWidget(table);
        table->setRows(records(1));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const QList<QRect> pieces = table->pieceRects(0, 1);
        QCOMPARE(pieces.size(), 1);
        const QRect pill = pieces.first();
        QCOMPARE(pill.width(), 80);
        const QImage shot = table->viewport()->grab().toImage();
        const qreal dpr = shot.devicePixelRatio();
        int left = pill.right() + 1;
        int right = -1;
        for (int x = pill.left(); x <= pill.right(); ++x)
            for (int y = pill.top(); y <= pill.bottom(); ++y)
                if (shot.pixelColor(QPoint(x, y) * dpr).lightness() < 128) {
                    left = qMin(left, x);
                    right = qMax(right, x);
                }
        QVERIFY(right >= left);
        if (centred)
            QVERIFY2(qAbs((left + right) / 2 - pill.center().x()) <= 2,
                     qPrintable(QStringLiteral("text %1..%2 in a pill %3..%4")
                                    .arg(left)
                                    .arg(right)
                                    .arg(pill.left())
                                    .arg(pill.right())));
        else
            QVERIFY2(qAbs(left - (pill.left() + 10)) <= 2, qPrintable(QStringLiteral("text from %1").arg(left)));
    }

    // The one column rule: the name column takes what the others leave, the others what they need.
    void columnsShareTheWidth()
    {
        open(3);
        QHeaderView *head = table->horizontalHeader();
        int total = 0;
        for (int c = 0; c < head->count(); ++c)
            total += head->sectionSize(c);
        QCOMPARE(total, table->viewport()->width());
        QCOMPARE(table->columnsWidth(), total);
        QVERIFY(head->sectionSize(1) >= nameColumnWidth());
        // The actions column holds both buttons whole.
        const int buttons =
            table->actionButton(0, "modifierButton")->width() + table->actionButton(0, "supprimerButton")->width();
        QVERIFY(head->sectionSize(4) >= buttons + 2 * table->look().cellPadding);
    }

    // A column's least width holds whatever its cells need; the name column takes what is left.
    void columnLeastWidth()
    {
        window = std::make_unique<QWidget>();
        window->resize(800, 300);
        auto *col = new QVBoxLayout(window.get());
        col->setContentsMargins(0, 0, 0, 0);
        ListColumn prix = ListColumn::textColumn("PRIX", 0, [](const QJsonObject &) { return QString("500"); });
        prix.least = 130;
        ListColumn qte = ListColumn::textColumn("QTE", 0, [](const QJsonObject &) { return QString("2"); });
        table = new RecordTable(
            {ListColumn::textColumn("DESIGNATION", 0,
                                    [](const QJsonObject &r) { return r.value("designation").toString(); }),
             prix, qte},
            TableLook(), window.get());
        col->addWidget(table);
        table->setRows(records(2));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QHeaderView *head = table->horizontalHeader();
        QCOMPARE(head->sectionSize(1), 130);
        QVERIFY(head->sectionSize(2) < 130);
        QCOMPARE(head->sectionSize(0) + head->sectionSize(1) + head->sectionSize(2), table->viewport()->width());
    }

    // A cell longer than its column's cap elides there with its whole text on
    // hover; a link chip is as wide as its label's exact width, its number whole.
    void longCellsElideAtTheirCap()
    {
        window = std::make_unique<QWidget>();
        window->resize(1200, 300);
        auto *col = new QVBoxLayout(window.get());
        col->setContentsMargins(0, 0, 0, 0);
        const QString longShelf = QStringLiteral("GASTRO-ENTÉROLOGIE ET HÉPATOLOGIE PÉDIATRIQUES");
        ListColumn shelf =
            ListColumn::textColumn("RAYONS", 0, [](const QJsonObject &r) { return r.value("rayon").toString(); });
        shelf.cap = 150;
        table = new RecordTable(
            {ListColumn::textColumn("DESIGNATION", 0,
                                    [](const QJsonObject &r) { return r.value("designation").toString(); }),
             shelf,
             ListColumn::actionsColumn("FACTURES", 0,
                                       [](const ListRow &r) {
                                           return QList<RowAction>{RowAction::link(r.record.value("numero").toString(),
                                                                                   "factureButton", [] {})};
                                       })},
            TableLook(), window.get());
        col->addWidget(table);
        table->setRows({QJsonObject{{"designation", "A"}, {"rayon", longShelf}, {"numero", "FV-2026-0009"}},
                        QJsonObject{{"designation", "B"}, {"rayon", "DERMATOLOGIE"}, {"numero", "CA-2026-0013"}}});
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QCOMPARE(table->columnWidth(1), 150);
        QVERIFY(table->isCut(0, 1));
        QCOMPARE(table->toolTipOf(0, 1), longShelf);
        const QList<RecordTable::ShownPiece> shown = table->shownPieces(0, 1);
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown.first().shown.endsWith(QStringLiteral("\u2026")));
        // A shelf that fits is whole, with nothing to say on hover.
        QVERIFY(!table->isCut(1, 1));
        QCOMPARE(table->toolTipOf(1, 1), QString());
        for (int r = 0; r < 2; ++r) {
            auto *chip = qobject_cast<RowButton *>(table->actionButton(r, "factureButton"));
            QVERIFY(chip);
            QCOMPARE(chip->shownText(), chip->text());
            QVERIFY(QFontMetricsF(chip->font()).horizontalAdvance(chip->text()) <= chip->labelRoom());
            QVERIFY(chip->toolTip().isEmpty());
        }
        // A number longer than a link holds: elided at the link's cap, whole on hover.
        RowAction longLink = RowAction::link(QString(60, QLatin1Char('7')), "factureButton", [] {});
        RowButton longChip(longLink);
        QCOMPARE(longChip.width(), RowButton::linkCap());
        QVERIFY(longChip.shownText() != longChip.text());
        QCOMPARE(longChip.toolTip(), longLink.text);
    }

    // Short of room the padding tightens first, then a folding column goes under
    // the name, the actions staying in view; with room again, all comes back.
    // The names are long enough to need their column's least width.
    void shortOfRoomFoldsUnderTheName()
    {
        QList<QJsonObject> rows = records(3);
        for (QJsonObject &r : rows)
            r["designation"] = r["designation"].toString() + QStringLiteral(" AMOXICILLINE ACIDE CLAVULANIQUE");
        const QString first = rows.first()["designation"].toString();
        window = std::make_unique<QWidget>();
        window->resize(1100, 300);
        auto *col = new QVBoxLayout(window.get());
        col->setContentsMargins(0, 0, 0, 0);
        ListColumn shelf =
            ListColumn::textColumn("RAYONS", 0, [](const QJsonObject &) { return QString("ANTIPALUDÉENS"); });
        shelf.folds = true;
        QList<ListColumn> cols = columns();
        cols.insert(1, shelf);
        table = new RecordTable(cols, TableLook(), window.get());
        col->addWidget(table);
        table->setRows(rows);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QVERIFY(!table->isTight());
        QVERIFY(!table->isFolded());
        QCOMPARE(table->cellText(0, 2), first);
        // Narrower step by step: tight only, then folded.
        bool tightAlone = false;
        int width = 1100;
        while (!table->isFolded() && width > 400) {
            width -= 10;
            window->resize(width, 300);
            QTRY_COMPARE(table->width(), width);
            tightAlone = tightAlone || (table->isTight() && !table->isFolded());
        }
        QVERIFY(tightAlone);
        QVERIFY(table->isFolded());
        QVERIFY(table->isTight());
        QVERIFY(table->isColumnHidden(1));
        QCOMPARE(table->look().cellPadding, RecordTable::kTightPadding);
        QCOMPARE(table->cellText(0, 2), first + QStringLiteral("\nANTIPALUDÉENS"));
        QVERIFY2(table->columnsWidth() <= table->viewport()->width(),
                 qPrintable(QStringLiteral("%1 in %2").arg(table->columnsWidth()).arg(table->viewport()->width())));
        // Placed with the view's next layout of its cell widgets.
        QPushButton *remove = table->actionButton(0, "supprimerButton");
        QTRY_VERIFY(remove->mapTo(table->viewport(), QPoint(remove->width(), 0)).x() <= table->viewport()->width());
        // Narrower still: the name column gives up a third of its least width,
        // its longer names cut with their whole text on hover, before the table
        // scrolls sideways.
        QVERIFY(!table->isNameNarrowed());
        const int nameAtLeast = table->columnWidth(2);
        while (!table->isNameNarrowed() && width > 400) {
            width -= 10;
            window->resize(width, 300);
            QTRY_COMPARE(table->width(), width);
        }
        QVERIFY(table->isNameNarrowed());
        QVERIFY2(table->columnsWidth() <= table->viewport()->width(),
                 qPrintable(QStringLiteral("%1 in %2").arg(table->columnsWidth()).arg(table->viewport()->width())));
        QVERIFY(table->columnWidth(2) < nameAtLeast);
        QVERIFY(table->columnWidth(2) >= nameColumnWidth() * 2 / 3);
        table->setRows({QJsonObject{{"designation", QStringLiteral("AMOXICILLINE ACIDE CLAVULANIQUE 1G/125MG")}}});
        QTRY_VERIFY(table->isCut(0, 2));
        QVERIFY(table->toolTipOf(0, 2).startsWith(QStringLiteral("AMOXICILLINE ACIDE CLAVULANIQUE 1G/125MG")));
        table->setRows(rows);
        // Far too narrow for any of it: the names keep their room and the table scrolls.
        window->resize(450, 300);
        QTRY_COMPARE(table->width(), 450);
        QVERIFY(!table->isNameNarrowed());
        QVERIFY(table->columnWidth(2) >= nameColumnWidth());
        QVERIFY(table->columnsWidth() > table->viewport()->width());
        // Room again: as it was.
        window->resize(1100, 300);
        QTRY_COMPARE(table->width(), 1100);
        QVERIFY(!table->isNameNarrowed());
        QVERIFY(!table->isTight());
        QVERIFY(!table->isFolded());
        QVERIFY(!table->isColumnHidden(1));
        QCOMPARE(table->cellText(0, 2), first);
    }

    // A sale list's shape: its date folds under the client's name.
    static QList<ListColumn> saleColumns()
    {
        ListColumn date = ListColumn::textColumn("DATE", 0, [](const QJsonObject &r) { return r["date"].toString(); });
        date.folds = true;
        return {ListColumn::number(),
                date,
                ListColumn::textColumn("CLIENTS", 0, [](const QJsonObject &r) { return r["client"].toString(); }),
                ListColumn::money("MONTANT", 0, [](const QJsonObject &r) { return r["montant"].toDouble(); }),
                ListColumn::money("MONTANT NET", 0, [](const QJsonObject &r) { return r["montant"].toDouble(); }),
                ListColumn::actionsColumn("ACTIONS", 0, [](const ListRow &) {
                    return QList<RowAction>{RowAction::button("Valider", Theme::blue, "validerButton", [] {}),
                                            RowAction::button("Supprimer", Theme::danger, "supprimerButton", [] {})};
                })};
    }
    static QList<QJsonObject> sales(const QStringList &clients)
    {
        QList<QJsonObject> out;
        for (int i = 0; i < clients.size(); ++i)
            out << QJsonObject{{"id", i + 1},
                               {"date", QStringLiteral("2026-12-%1 10:30").arg(i + 10)},
                               {"client", clients.at(i)},
                               {"montant", 15000.0 * (i + 1)}};
        return out;
    }
    // The sale list as the pages lay it out: in a scrolling page of a window `width` wide.
    void openSales(const QList<QJsonObject> &rows, int width)
    {
        window = std::make_unique<QWidget>();
        window->resize(width, 500);
        auto *col = new QVBoxLayout(window.get());
        col->setContentsMargins(0, 0, 0, 0);
        auto *area = new QScrollArea(window.get());
        area->setFrameShape(QFrame::NoFrame);
        area->setWidgetResizable(true);
        auto *content = new QWidget;
        auto *inner = new QVBoxLayout(content);
        inner->setContentsMargins(0, 0, 0, 0);
        table = new RecordTable(saleColumns(), TableLook(), content);
        inner->addWidget(table);
        inner->addStretch(1);
        area->setWidget(content);
        col->addWidget(area);
        table->setRows(rows);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    // The table `width` pixels wide, the window following.
    void tableWidth(int width)
    {
        for (int i = 0; i < 4 && table->width() != width; ++i) {
            const int target = window->width() + width - table->width();
            window->resize(target, window->height());
            QTRY_COMPARE(window->width(), target);
            QCoreApplication::processEvents();
        }
        QCOMPARE(table->width(), width);
    }
    // What the columns other than the client's take, at rest, with the date a column.
    int othersWidth()
    {
        int others = 0;
        for (int c = 0; c < table->model()->columnCount(); ++c)
            if (c != 2 && !table->isColumnHidden(c))
                others += table->columnWidth(c);
        return others;
    }

    // Room for the rows shown with the date a column, at rest, and no more
    // than a few pixels: shorter than the name column's least width would ask.
    int snugWidth()
    {
        const int names = qMax(table->columnNeed(2), table->horizontalHeader()->sectionSizeHint(2));
        return othersWidth() + names + 6;
    }
    // Even with its padding tightened, the table would not hold the names at their least width.
    bool shortOfLeastWidth(int width)
    {
        const int tightened = 2 * (table->look().cellPadding - RecordTable::kTightPadding) * 6;
        return othersWidth() - tightened + nameColumnWidth() > width;
    }

    // A fold only when a row shown needs it, from the rows' measured widths: in a
    // table that short names fill, the date stays a column even though the
    // name column's least width would not fit; a long name, or a folded name
    // that is only spaces, is what decides.
    void foldsOnlyWhenARowNeedsIt_data()
    {
        QTest::addColumn<QStringList>("clients");
        QTest::addColumn<bool>("folded");
        const QString longName = QStringLiteral("ETABLISSEMENTS KOUYATE ET FRERES SARL CONAKRY");
        QTest::newRow("short names") << QStringList{"Awa Bah", "Ali Sow"} << false;
        QTest::newRow("counter sales: no client") << QStringList{"", ""} << false;
        QTest::newRow("counter sales: a name of spaces") << QStringList{" ", "   "} << false;
        QTest::newRow("one long name") << QStringList{"Awa Bah", longName} << true;
    }
    void foldsOnlyWhenARowNeedsIt()
    {
        QFETCH(QStringList, clients);
        QFETCH(bool, folded);
        // Measured with the short names, at rest.
        openSales(sales({"Awa Bah", "Ali Sow"}), 1600);
        QVERIFY(!table->isFolded() && !table->isTight());
        const int width = snugWidth();
        QVERIFY(shortOfLeastWidth(width));
        tableWidth(width);
        table->setRows(sales(clients));
        QCOMPARE(table->isFolded(), folded);
        QVERIFY(table->isColumnHidden(1) == folded);
        QVERIFY2(table->columnsWidth() <= table->viewport()->width(),
                 qPrintable(QStringLiteral("%1 in %2").arg(table->columnsWidth()).arg(table->viewport()->width())));
        if (!folded) {
            for (int r = 0; r < clients.size(); ++r)
                QVERIFY2(!table->isCut(r, 2), qPrintable(table->cellText(r, 2)));
            QCOMPARE(table->cellText(0, 1), QStringLiteral("2026-12-10 10:30"));
        }
    }

    // Folded, a text under a name reads as itself; under no name, or a name of
    // spaces, it would read as the name (a date under "CLIENTS"): it keeps the
    // label of its column.
    void foldedTextUnderNoNameKeepsItsLabel_data()
    {
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a client") << "Mamadou Bah"
                                  << "Mamadou Bah\n2026-12-10 10:30";
        QTest::newRow("no client") << ""
                                   << "Date : 2026-12-10 10:30";
        QTest::newRow("a space") << " "
                                 << "Date : 2026-12-10 10:30";
        QTest::newRow("spaces and a tab") << "  \t "
                                          << "Date : 2026-12-10 10:30";
    }
    void foldedTextUnderNoNameKeepsItsLabel()
    {
        QFETCH(QString, client);
        QFETCH(QString, shown);
        openSales(sales({"Awa Bah", "Ali Sow"}), 1600);
        tableWidth(snugWidth());
        // A long name on the second row folds the table at this width.
        table->setRows(sales({client, QStringLiteral("ETABLISSEMENTS KOUYATE ET FRERES SARL CONAKRY")}));
        QVERIFY(table->isFolded());
        QCOMPARE(table->cellText(0, 2), shown);
        // In the middle of the row, whole, as a line of its own.
        const QList<RecordTable::ShownPiece> pieces = table->shownPieces(0, 2);
        QCOMPARE(pieces.size(), client.trimmed().isEmpty() ? 1 : 2);
        QCOMPARE(pieces.last().shown, pieces.last().text);
        const QRect cell = table->visualRect(table->model()->index(0, 2));
        if (pieces.size() == 1)
            QVERIFY(qAbs(pieces.first().box.center().y() - cell.center().y()) <= 1);
    }

    // A list keeps its columns from page to page at one window width: folded on
    // a page whose rows need it, it stays folded on a page that would not need
    // it (the page's scroll bar coming or going changes nothing); at a new width
    // the rows shown decide anew.
    void foldKeptAcrossPagesAtOneWidth()
    {
        const QString longName = QStringLiteral("ETABLISSEMENTS KOUYATE ET FRERES SARL CONAKRY");
        QStringList first;
        for (int i = 0; i < 12; ++i)
            first << (i == 5 ? longName : QStringLiteral("Client %1").arg(i + 1));
        const QStringList second{"Awa Bah", "Ali Sow"};
        // The width at which the second page fits with its date as a column.
        openSales(sales(second), 1600);
        const int width = snugWidth();
        QVERIFY(shortOfLeastWidth(width));
        tableWidth(width);
        const int windowWidth = window->width();
        QVERIFY(!table->isFolded());
        table->setRows(sales(first), 1);
        QVERIFY(table->isFolded());
        // Twelve rows scroll the page: its bar narrows the table.
        QTRY_VERIFY(table->width() < width);
        table->setRows(sales(second), 2);
        QTRY_COMPARE(table->width(), width);
        QVERIFY(table->isFolded());
        QCOMPARE(table->cellText(0, 2), QStringLiteral("Awa Bah\n2026-12-10 10:30"));
        table->setRows(sales(first), 1);
        QVERIFY(table->isFolded());
        // Another width: the rows shown decide.
        table->setRows(sales(second), 2);
        window->resize(windowWidth + 40, window->height());
        QTRY_COMPARE(window->width(), windowWidth + 40);
        QTRY_VERIFY(!table->isFolded());
        QVERIFY(!table->isColumnHidden(1));
        window->resize(windowWidth, window->height());
        QTRY_COMPARE(table->width(), width);
        QVERIFY(!table->isFolded());
        table->setRows(sales(first), 1);
        QVERIFY(table->isFolded());
    }

    // A supplier's own long invoice number is whole while the table has room;
    // short of room even with the names narrowed, it elides at the short cap
    // with the whole number on hover, and comes whole again with room.
    void longNumbersShortenOnlyShortOfRoom()
    {
        window = std::make_unique<QWidget>();
        window->resize(1100, 300);
        auto *col = new QVBoxLayout(window.get());
        col->setContentsMargins(0, 0, 0, 0);
        // A number between the two caps in the font at hand.
        QString number = QStringLiteral("FA-LABOREX-");
        auto wholeWidth = [](const QString &text) {
            RowAction link = RowAction::link(text, "factureButton", [] {});
            link.cap = std::numeric_limits<int>::max();
            return RowButton::sizeFor(link).width();
        };
        while (wholeWidth(number) <= RowButton::shortLinkCap() + 8)
            number += QLatin1Char('0' + number.size() % 10);
        QVERIFY(wholeWidth(number) < RowButton::linkCap());
        QList<ListColumn> cols = columns();
        cols.insert(2, ListColumn::actionsColumn("FACTURE", 0, [number](const ListRow &) {
                        return QList<RowAction>{RowAction::link(number, "factureButton", [] {})};
                    }));
        table = new RecordTable(cols, TableLook(), window.get());
        col->addWidget(table);
        table->setRows(records(3));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        auto chip = [this] { return qobject_cast<RowButton *>(table->actionButton(0, "factureButton")); };
        QVERIFY(chip());
        QVERIFY(chip()->width() > RowButton::shortLinkCap());
        QCOMPARE(chip()->shownText(), number);
        QVERIFY(chip()->toolTip().isEmpty());
        int width = 1100;
        while (!table->isNameNarrowed() && width > 400) {
            width -= 10;
            window->resize(width, 300);
            QTRY_COMPARE(table->width(), width);
        }
        QVERIFY(table->isNameNarrowed());
        QCOMPARE(chip()->width(), RowButton::shortLinkCap());
        // The column gives back what the chip did.
        QCOMPARE(table->columnWidth(2), RowButton::shortLinkCap() + 2 * table->look().cellPadding);
        QVERIFY(chip()->shownText().endsWith(QStringLiteral("\u2026")));
        QCOMPARE(chip()->toolTip(), number);
        QVERIFY(table->columnsWidth() <= table->viewport()->width());
        window->resize(1100, 300);
        QTRY_COMPARE(table->width(), 1100);
        QVERIFY(!table->isNameNarrowed());
        QCOMPARE(chip()->shownText(), number);
        QVERIFY(chip()->toolTip().isEmpty());
    }

    // Far more rows than a screen: widgets only near the screen, text cells painted for all.
    void longTablesMakeFewWidgets()
    {
        open(20000);
        QVERIFY(table->viewport()->findChildren<QPushButton *>().size() <= 2 * (LazyCellWidgets::kEagerRows + 1));
        QCOMPARE(table->cellText(19999, 1), QStringLiteral("PRODUIT 20000"));
        QVERIFY(table->actionButton(19999, "modifierButton"));
    }

    // The look options reach what is painted: the rows' fill, a border, the header's colours.
    void lookReachesThePicture()
    {
        TableLook look;
        look.rowFill = [](int row) { return row == 1 ? QColor(Qt::yellow) : QColor(Qt::white); };
        look.border = QColor(Qt::red);
        look.radius = 0;
        look.headerFill = QColor(Qt::blue);
        open(3, look);
        const QImage shot = table->grab().toImage();
        const QRect second = table->visualRect(table->model()->index(1, 1));
        const QPoint inRow = table->viewport()->mapTo(table, second.topLeft() + QPoint(second.width() - 4, 4));
        QCOMPARE(shot.pixelColor(inRow), QColor(Qt::yellow));
        QCOMPARE(shot.pixelColor(table->width() / 2, 0), QColor(Qt::red));
        QCOMPARE(shot.pixelColor(table->width() - 4, 4), QColor(Qt::blue));
    }

    // A grid inside its border: a rule between the columns (the heading's too),
    // one under the heading, white room between the last row and the border.
    void gridInsideItsBorder()
    {
        TableLook look;
        look.tint.reset();
        look.line = QColor(Qt::green);
        look.columnLine = QColor(Qt::red);
        look.headerLine = QColor(Qt::magenta);
        look.headerFill = QColor(Qt::blue);
        look.border = QColor(Qt::black);
        look.radius = 0;
        look.roomBelow = 3;
        look.lineWidth = 1;
        look.rowHeight = 50;
        look.headerHeight = 40;
        open(3, look);
        QCOMPARE(table->height(), 40 + 3 * 50 + 3);
        QCOMPARE(table->columnsWidth(), table->viewport()->width());
        const QImage shot = table->grab().toImage();
        // The border all round, the bottom too, with white between it and the last row.
        for (const QPoint at : {QPoint(table->width() / 2, 0), QPoint(table->width() / 2, table->height() - 1),
                                QPoint(0, table->height() / 2), QPoint(table->width() - 1, table->height() / 2)})
            QVERIFY2(shot.pixelColor(at) == QColor(Qt::black),
                     qPrintable(QStringLiteral("(%1,%2) %3").arg(at.x()).arg(at.y()).arg(shot.pixelColor(at).name())));
        QCOMPARE(shot.pixelColor(table->width() / 2, 1), QColor(Qt::blue));
        QCOMPARE(shot.pixelColor(table->width() / 2, 39), QColor(Qt::magenta));
        QCOMPARE(shot.pixelColor(table->width() / 2, 40 + 3 * 50 - 1), QColor(Qt::green));
        for (int y = 40 + 3 * 50; y < table->height() - 1; ++y)
            QCOMPARE(shot.pixelColor(table->width() / 2, y), QColor(Qt::white));
        const QRect first = table->visualRect(table->model()->index(0, 1));
        const QPoint cellRight = table->viewport()->mapTo(table, QPoint(first.right(), first.center().y()));
        QCOMPARE(shot.pixelColor(cellRight), QColor(Qt::red));
        QCOMPARE(shot.pixelColor(cellRight - QPoint(2, 0)), QColor(Qt::white));
        const QPoint rowBottom = table->viewport()->mapTo(table, QPoint(first.center().x(), first.bottom()));
        QCOMPARE(shot.pixelColor(rowBottom), QColor(Qt::green));
        QCOMPARE(shot.pixelColor(rowBottom - QPoint(0, 1)), QColor(Qt::white));
        const int headRight =
            table->horizontalHeader()->sectionViewportPosition(1) + table->horizontalHeader()->sectionSize(1) - 1;
        QCOMPARE(shot.pixelColor(table->horizontalHeader()->mapTo(table, QPoint(headRight, 10))), QColor(Qt::red));
    }
};

MIRVOLA_TEST_MAIN(TestRecordTable)
#include "tst_record_table.moc"
