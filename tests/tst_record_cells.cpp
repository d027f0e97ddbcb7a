// What a list's plain cells paint, at every width around their text's: the text
// whole while it fits, and cut with "…" once it does not, exactly as the cut text
// itself would be painted.
#include "core/widgets/kit/column_fit.h"
#include "core/widgets/kit/record_table.h"
#include "core/widgets/theme.h"
#include "support/test_main.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QJsonObject>
#include <QTest>

namespace {

const QString kName = QStringLiteral("AMOXICILLINE + ACIDE CLAVULANIQUE 1G SACHETS");

struct Painted
{
    QImage image;
    int inner = 0; // the cell's width inside its padding
};

// A one-column list ("Nom" takes the width) of one row, `width` wide, painted.
Painted paintRow(const QString &text, int width)
{
    Kit::RecordTable table({Kit::ListColumn::textColumn(
        QStringLiteral("Nom"), 0, [](const QJsonObject &r) { return r.value(QStringLiteral("nom")).toString(); })});
    table.setRows({QJsonObject{{QStringLiteral("nom"), text}}});
    table.resize(width, 200);
    table.show();
    if (!QTest::qWaitForWindowExposed(&table))
        return {};
    return {table.grab().toImage(), table.columnWidth(0) - 2 * Kit::TableLook().cellPadding};
}

} // namespace

class TestRecordCells : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Theme::apply(*qApp); }

    void textIsCutOnlyWhenItDoesNotFit()
    {
        const QFontMetrics fm(Theme::font(Kit::TableLook().bodySize, QFont::Normal));
        const int textWidth = fm.horizontalAdvance(kName);
        const int padding = 2 * Kit::TableLook().cellPadding;
        // Widths from well below the text's to past its need, one pixel apart
        // around the point where it starts to fit.
        QList<int> widths;
        for (int w = textWidth + padding - 6; w <= textWidth + padding + 6; ++w)
            widths << w;
        // A deep cut: half the text, though never under the name column's least width,
        // below which the column keeps that width (or the widest shorter name) and the
        // table scrolls instead of cutting further.
        widths << qMax(textWidth / 2, Kit::nameColumnWidth() + 8) << textWidth + padding + 60;
        int cut = 0;
        int whole = 0;
        for (const int width : widths) {
            const Painted painted = paintRow(kName, width);
            QVERIFY(!painted.image.isNull());
            const QString shown = fm.elidedText(kName, Qt::ElideRight, painted.inner);
            (shown == kName ? whole : cut) += 1;
            const Painted expected = paintRow(shown, width);
            QCOMPARE(expected.inner, painted.inner);
            QVERIFY2(painted.image == expected.image,
                     qPrintable(QStringLiteral("width %1: not painted as \"%2\"").arg(width).arg(shown)));
        }
        // Both sides of the edge were seen.
        QVERIFY(cut > 0);
        QVERIFY(whole > 0);
    }
};

MIRVOLA_TEST_MAIN(TestRecordCells)
#include "tst_record_cells.moc"
