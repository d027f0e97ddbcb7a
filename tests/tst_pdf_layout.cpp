/*
 * Exercises the Pdf layout engine directly: a Document collects blocks such as text and Table,
 * render returns the PDF bytes, and pageCount is read afterwards. The tests cover how table rows
 * flow over pages, whether the head repeats, how rows taller than the space left or than a whole
 * page are placed and cut, how special spaces become plain ones, how characters missing from the
 * embedded face fall back to Qt, and whether Context::width matches Qt's own shaping. Each PDF is
 * saved under a name of its own and read back as text per page.
 */
#include "platform/pdf/pdf_layout.h"
#include "support/test_main.h"

#include "support/fixture.h"
#include "support/pdf_text.h"

#include <QBuffer>
#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <QRegularExpression>
#include <QtTest>

using namespace Pdf;

namespace {
QString save(const QByteArray &bytes, const QString &name)
{
    return TestEnv::saveDocument(bytes, name);
}

// The footer callback draws p<page>/<count> in 8 pt into the area it is handed; tests look for
// that string to check numbering and that nothing prints below it.
Footer pageNumbers()
{
    return Footer{12, [](Context &ctx, const QRectF &area, int page, int count) {
                      ctx.drawText(QStringLiteral("p%1/%2").arg(page).arg(count), TextStyle{8}, area);
                  }};
}
} // namespace

class TestPdfLayout : public QObject
{
    Q_OBJECT

private slots:
    void tableFlow_data();
    void tableFlow();
    void spacesAreWordGaps();
    void charactersOutsideTheFace();
    void widthsAsQtShapesThem_data();
    void widthsAsQtShapesThem();
    void tableCellsKeepTheirTexts();
    void rowsNeverRunPastTheirPage();
};

void TestPdfLayout::tableFlow_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("linesPerRow");
    QTest::addColumn<bool>("repeatHead");
    QTest::addColumn<int>("pages");
    // An empty table still renders one page carrying its head.
    QTest::newRow("empty table: head only") << 0 << 1 << false << 1;
    // Three rows of 120 lines each, every one taller than a page, so each row takes a page of its
    // own.
    QTest::newRow("rows taller than a page stand alone") << 3 << 120 << true << 3;
    // Two hundred one-line rows need eight pages, each starting with the head again.
    QTest::newRow("many short rows, head repeated") << 200 << 1 << true << 8;
}

void TestPdfLayout::tableFlow()
{
    QFETCH(int, rows);
    QFETCH(int, linesPerRow);
    QFETCH(bool, repeatHead);
    QFETCH(int, pages);

    Document doc;
    doc.setFooter(pageNumbers());
    TableStyle style;
    style.repeatHead = repeatHead;
    auto table = std::make_shared<Table>(std::vector<Column>{{80, 0}, {0, 1}},
                                         std::vector<Cell>{{QStringLiteral("HEADA"), TextStyle{9, true}, {}},
                                                           {QStringLiteral("HEADB"), TextStyle{9, true}, {}}},
                                         style);
    QStringList text;
    for (int i = 0; i < linesPerRow; ++i)
        text << QStringLiteral("ligne");
    for (int r = 0; r < rows; ++r)
        table->addRow({{QString::number(r + 1), TextStyle{}, {}}, {text.join('\n'), TextStyle{}, {}}});
    doc.add(table);
    // Every run of characters other than lowercase letters becomes a dash, so "empty table: head
    // only" is saved as layout-empty-table-head-only.pdf.
    const QString tag = QString::fromLatin1(QTest::currentDataTag())
                            .replace(QRegularExpression(QStringLiteral("[^a-z]+")), QStringLiteral("-"));
    const QString path = save(doc.render(), QStringLiteral("layout-%1.pdf").arg(tag));
    // The count kept by the document is compared first, then the pages actually found in the file,
    // so both must agree.
    QCOMPARE(doc.pageCount(), pages);
    const QStringList texts = PdfText::pages(path);
    QCOMPARE(texts.size(), pages);
    for (int i = 0; i < pages; ++i) {
        QVERIFY(texts[i].contains(QStringLiteral("p%1/%2").arg(i + 1).arg(pages)));
        // The head shows on page one always and on later pages only when repeatHead is set.
        QCOMPARE(texts[i].contains(QStringLiteral("HEADA")), i == 0 || repeatHead);
    }
}

void TestPdfLayout::spacesAreWordGaps()
{
    // Narrow no-break space U+202F, no-break space U+00A0 and tab each become one plain space.
    QCOMPARE(normaliseSpaces(QString::fromUtf16(u"1\u202F234\u00A0567\t8")), QStringLiteral("1 234 567 8"));
    Document doc;
    // Drawn text goes through the same normalising: its narrow no-break spaces come back from the
    // PDF as plain spaces.
    doc.add(text(QString::fromUtf16(u"Montant\u202F1\u202F500"), TextStyle{12}));
    const QString path = save(doc.render(), QStringLiteral("layout-spaces.pdf"));
    QVERIFY(PdfText::all(path).contains(QStringLiteral("Montant 1 500")));
}

void TestPdfLayout::charactersOutsideTheFace()
{
    // A character the embedded face lacks goes through Qt's fallback; the rest of the line still prints.
    Document doc;
    // Right-aligned, so the line's width has to be measured with the two Han characters included.
    doc.add(
        text(QString::fromUtf16(u"Avant \u6F22\u5B57 après Łódź €"), TextStyle{12, false, Qt::black, 0, Align::Right}));
    const QString path = save(doc.render(), QStringLiteral("layout-fallback.pdf"));
    QCOMPARE(doc.pageCount(), 1);
    const QString t = PdfText::all(path);
    // The text around the fallback characters must extract intact, including the accented Latin
    // letters and the euro sign.
    QVERIFY2(t.contains(QStringLiteral("Avant")) && t.contains(QStringLiteral("après Łódź €")), qPrintable(t));
}

void TestPdfLayout::widthsAsQtShapesThem_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("bold");
    QTest::newRow("kerned pairs") << QStringLiteral("AVATAR To WAVE, Yves") << false;
    QTest::newRow("kerned pairs, bold") << QStringLiteral("AVATAR To WAVE, Yves") << true;
    QTest::newRow("digits and capitals") << QStringLiteral("PRODUIT NUMERO 12345 500 mg") << false;
    QTest::newRow("accents and signs") << QStringLiteral("Téléphone : +224 — Désignation «N°»") << true;
    QTest::newRow("outside the first 256") << QString::fromUtf16(u"Łódź € œuvre") << false;
    QTest::newRow("not in the face: Qt's fallback") << QString::fromUtf16(u"Avant \u6F22\u5B57 après") << false;
    QTest::newRow("empty") << QString() << false;
}

void TestPdfLayout::widthsAsQtShapesThem()
{
    // Widths come from advances per character and kerning per pair: the sum must be the kerned
    // advances of the whole line in the embedded face (Qt's shaping where the face lacks a
    // character), or aligned and wrapped text would move.
    QFETCH(QString, text);
    QFETCH(bool, bold);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // Qt measures in the writer's device units at this resolution; dividing by ctx.scale() below
    // puts the expected width in the units ctx.width returns.
    writer.setResolution(1200);
    Context ctx(&writer);
    for (const qreal size : {8.5, 9.0, 12.0}) {
        const TextStyle style{size, bold};
        // The raw font is resolved for the writer's device from the same QFont the context uses
        // for this style.
        const QRawFont raw = QRawFont::fromFont(QFont(ctx.font(style), &writer));
        QVERIFY(raw.familyName().contains(QLatin1String("Liberation")));
        const QList<quint32> glyphs = raw.glyphIndexesForString(text);
        qreal expected = 0;
        // Glyph index 0 means the face has no glyph for some character; then the reference is Qt's
        // metrics, which use font fallback, instead of the face's own advances.
        if (glyphs.contains(0)) {
            expected = QFontMetricsF(ctx.font(style), &writer).horizontalAdvance(text);
        } else {
            // KernedAdvances folds pair kerning into each glyph's advance, so the sum is the
            // kerned width of the whole line.
            for (const QPointF &a : raw.advancesForGlyphIndexes(glyphs, QRawFont::KernedAdvances))
                expected += a.x();
        }
        expected /= ctx.scale();
        // A 1e-9 tolerance demands the same sum, not a close estimate; the empty string must
        // measure exactly 0.
        QVERIFY2(
            qAbs(ctx.width(text, style) - expected) < 1e-9,
            qPrintable(QStringLiteral("%1 pt: %2 against %3").arg(size).arg(ctx.width(text, style)).arg(expected)));
        // Asked again, from what the first measure kept.
        QVERIFY(qAbs(ctx.width(text, style) - expected) < 1e-9);
    }
}

void TestPdfLayout::tableCellsKeepTheirTexts()
{
    // Cells of every kind side by side in one table: as given, with spaces to make plain,
    // wrapped in a narrow column, in a badge, empty; each prints its own text in its place.
    Document doc;
    TableStyle style;
    style.repeatHead = true;
    auto table = std::make_shared<Table>(std::vector<Column>{{40, 0}, {70, 0}, {0, 1}, {60, 0}},
                                         std::vector<Cell>{{QStringLiteral("N"), TextStyle{9, true}, {}},
                                                           {QStringLiteral("COURT"), TextStyle{9, true}, {}},
                                                           {QStringLiteral("TEXTE"), TextStyle{9, true}, {}},
                                                           {QStringLiteral("ETAT"), TextStyle{9, true}, {}}},
                                         style);
    const TextStyle body{9};
    for (int r = 1; r <= 60; ++r) {
        // The amount is not grouped: row 33 gives 1, a narrow no-break space, 33000, a no-break
        // space and F, read back as "1 33000 F".
        table->addRow({{QString::number(r), body, {}},
                       {QString::fromUtf16(u"1\u202F%1\u00A0F").arg(r * 1000), body, {}},
                       {r == 7 ? QString() : QStringLiteral("texte %1").arg(r), body, {}},
                       {QString::fromUtf16(u"ok\u00A0%1").arg(r), TextStyle{8, true, Qt::darkGreen, 0, Align::Center},
                        QColor(0xEA, 0xF8, 0xEC)}});
    }
    auto narrow = std::make_shared<Table>(std::vector<Column>{{60, 0}},
                                          std::vector<Cell>{{QStringLiteral("LONG"), TextStyle{9, true}, {}}}, style);
    narrow->addRow({{QStringLiteral("alpha beta gamma delta epsilon"), body, {}}});
    doc.add(table);
    doc.add(narrow);
    const QString path = save(doc.render(), QStringLiteral("layout-cells.pdf"));
    // Sixty rows do not fit one page, so the checks below span a page break.
    QVERIFY(doc.pageCount() >= 2);
    const QString all = PdfText::all(path);
    for (int r : {1, 7, 33, 60}) {
        QVERIFY2(all.contains(QStringLiteral("1 %1 F").arg(r * 1000)), qPrintable(QString::number(r)));
        QVERIFY2(all.contains(QStringLiteral("ok %1").arg(r)), qPrintable(QString::number(r)));
    }
    QVERIFY(all.contains(QStringLiteral("texte 6")) && all.contains(QStringLiteral("texte 8")));
    // Row 7's empty cell prints nothing, while rows 6 and 8 show their neighbours were not shifted
    // into it.
    QVERIFY(!all.contains(QStringLiteral("texte 7")));
    // The narrow column wraps its cell word by word: each word on a line of its own or two.
    for (const char *word : {"alpha", "beta", "gamma", "delta", "epsilon"})
        QVERIFY2(all.contains(QLatin1String(word)), word);
    // The narrow column cannot hold the phrase on one line, so it must never appear whole.
    QVERIFY(!all.contains(QStringLiteral("alpha beta gamma delta epsilon")));
}

void TestPdfLayout::rowsNeverRunPastTheirPage()
{
    // Rows of 30 and 50 lines (the second fits a page, not what the first leaves), one of
    // 200 lines (taller than a page) and one of a line, each line named by its row.
    Document doc;
    doc.setFooter(pageNumbers());
    auto table = std::make_shared<Table>(std::vector<Column>{{80, 0}, {0, 1}},
                                         std::vector<Cell>{{QStringLiteral("HEADA"), TextStyle{9, true}, {}},
                                                           {QStringLiteral("HEADB"), TextStyle{9, true}, {}}},
                                         TableStyle{});
    const QList<int> linesOf = {30, 50, 200, 1};
    for (int r = 0; r < linesOf.size(); ++r) {
        QStringList text;
        for (int i = 1; i <= linesOf[r]; ++i)
            text << QStringLiteral("L%1x%2").arg(r + 1).arg(i, 3, 10, QLatin1Char('0'));
        table->addRow({{QString::number(r + 1), TextStyle{}, {}}, {text.join('\n'), TextStyle{}, {}}});
    }
    doc.add(table);
    const QString path = save(doc.render(), QStringLiteral("layout-rows-past-page.pdf"));
    // Rows 1 and 2 take a page each, row 3 fills page three and is cut, and row 4 goes to page
    // four: four pages.
    QCOMPARE(doc.pageCount(), 4);
    const QStringList texts = PdfText::pages(path);
    QCOMPARE(texts.size(), 4);
    for (int i = 0; i < texts.size(); ++i) {
        // Nothing under the footer: it is the page's last line.
        QStringList lines = PdfText::lines(texts[i]);
        // Blank entries are removed first so trailing empty text cannot hide what really comes
        // last.
        lines.removeAll(QString());
        QCOMPARE(lines.value(lines.size() - 1).trimmed(), QStringLiteral("p%1/4").arg(i + 1));
    }
    // Each row whole on its page; the second on a page of its own rather than split.
    QVERIFY(texts[0].contains(QStringLiteral("L1x001")) && texts[0].contains(QStringLiteral("L1x030")));
    QVERIFY(!texts[0].contains(QStringLiteral("L2x")));
    QVERIFY(texts[1].contains(QStringLiteral("L2x001")) && texts[1].contains(QStringLiteral("L2x050")));
    QVERIFY(!texts[1].contains(QStringLiteral("L3x")));
    // The row taller than a page is cut at its end, its last line shown elided.
    QVERIFY(texts[2].contains(QStringLiteral("L3x001")));
    QVERIFY(!texts[2].contains(QStringLiteral("L3x200")));
    // Captures the number of the elided line: were it L3x064…, the capture is 064 and the next
    // check makes sure L3x065 is absent, so the elided line is the last of row 3 on that page.
    const QRegularExpression elided(QStringLiteral("L3x(\\d{3})\u2026"));
    const QRegularExpressionMatch m = elided.match(texts[2]);
    QVERIFY2(m.hasMatch(), qPrintable(texts[2].right(300)));
    QVERIFY(!texts[2].contains(QStringLiteral("L3x%1").arg(m.captured(1).toInt() + 1, 3, 10, QLatin1Char('0'))));
    // What did not fit of row 3 is dropped, not continued on page four.
    QVERIFY(!texts[3].contains(QStringLiteral("L3x")));
    QVERIFY(texts[3].contains(QStringLiteral("L4x001")));
}

MIRVOLA_TEST_MAIN(TestPdfLayout)
#include "tst_pdf_layout.moc"
