/*
 * Builds documents with the Pdf layout API and checks the bytes the writer renders by reading them
 * back. The helpers in the anonymous namespace assemble the shared pieces: a green title band, a
 * footer drawing "Page n / m", and a product table whose rows can be rebuilt as text. They also
 * rasterise a page and measure how much two rasters differ. Each test renders a Document and saves
 * it through TestEnv so that the file-based tools can open it. It then compares page counts, page
 * sizes, extracted text, the font listing or pixels. Which producer wrote a file is told from its
 * Producer entry, so each test can check which route its text took.
 */
#include "platform/pdf/pdf_layout.h"
#include "platform/pdf/pdf_writer.h"
#include "support/test_main.h"

#include "support/fixture.h"
#include "support/pdf_text.h"

#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QPainterPath>
#include <QPdfDocument>
#include <QProcess>
#include <QRawFont>
#include <QtTest>

using namespace Pdf;

// Documents written by our writer, read back by Qt Pdf (pages, sizes, pictures), pdftotext
// (texts) and pdffonts (the embedded subsets); and the route through Qt's engine taken by
// a document with a character the embedded face lacks.

namespace {
// Returns the saved file's path, because pdftotext, pdffonts and QPdfDocument read files rather
// than bytes in memory.
QString saveWritten(const QByteArray &bytes, const QString &name)
{
    return TestEnv::saveDocument(bytes, name);
}

// Our writer signs the documents it writes; Qt's engine signs with its own name.
bool writtenByOurs(const QByteArray &bytes)
{
    // The Producer value is matched as these exact raw bytes anywhere in the file, with the value
    // written as a hex string, so any other spelling of the same entry would not match.
    return bytes.contains("/Producer <feff004d006900720076006f006c0061>");
}

// Reserves 14 points at the foot of each page. The callback gets a 1-based page number and the
// page total, as readBack shows by expecting "Page p+1 / pages" for index p. It draws a thin rule
// along the area's top and the right-aligned label 3 points below it.
Footer writerPageNumbers()
{
    return Footer{14, [](Context &ctx, const QRectF &area, int page, int count) {
                      ctx.line(area.topLeft(), area.topRight(), QColor(0xE2, 0xE5, 0xE9), 0.7);
                      ctx.drawText(QStringLiteral("Page %1 / %2").arg(page).arg(count),
                                   TextStyle{8, false, Qt::black, 0, Align::Right}, area.adjusted(0, 3, 0, 0));
                  }};
}

// Row r reads "r", "PRODUIT NUMERO r 500 mg", r % 90 and "En stock", so readBack can rebuild each
// extracted line. For example, row 95 has quantity 5. The extra text is appended to row 1's
// designation only. With repeatHead set, the head row is expected on every page.
std::shared_ptr<Table> productTable(int rows, const QString &extra = {})
{
    TableStyle style;
    style.repeatHead = true;
    style.headFill = QColor(0xF0, 0xF2, 0xF5);
    style.zebraFill = QColor(0xFA, 0xFB, 0xFC);
    style.lineColor = QColor(0xE2, 0xE5, 0xE9);
    style.innerWidth = 0.5;
    style.outerWidth = 0.7;
    const TextStyle head{7.5, true, QColor(0x6B, 0x72, 0x80), 0.3};
    auto table = std::make_shared<Table>(std::vector<Column>{{40, 0}, {0, 2}, {70, 0}, {90, 0}},
                                         std::vector<Cell>{{QStringLiteral("N°"), head, {}},
                                                           {QStringLiteral("DÉSIGNATION"), head, {}},
                                                           {QStringLiteral("QTÉ"), head, {}},
                                                           {QStringLiteral("ÉTAT"), head, {}}},
                                         style);
    table->reserve(rows);
    const TextStyle body{8.5, false, QColor(0x1F, 0x2A, 0x24)};
    const TextStyle right{8.5, true, QColor(0x1F, 0x2A, 0x24), 0, Align::Right};
    const TextStyle badge{8, true, QColor(0x09, 0x65, 0x0C), 0, Align::Center};
    for (int r = 1; r <= rows; ++r)
        table->addRow({{QString::number(r), body, {}},
                       {QStringLiteral("PRODUIT NUMERO %1 500 mg%2").arg(r).arg(r == 1 ? extra : QString()), body, {}},
                       {QString::number(r % 90), right, {}},
                       {QStringLiteral("En stock"), badge, QColor(0xEA, 0xF8, 0xEC)}});
    return table;
}

// Wraps a white, bold, centred title in a rounded box filled with a green gradient. readBack
// expects its text on every page, because the band is used as the header.
BlockPtr titleBand()
{
    BoxStyle band;
    band.padding = QMarginsF(14, 10, 14, 10);
    band.fill = QColor(0x09, 0x65, 0x0C);
    band.gradientEnd = QColor(0x0D, 0xAA, 0x1F);
    band.radius = 8;
    return box(text(QStringLiteral("PHARMACIE DU NIGER"), TextStyle{14, true, Qt::white, 0, Align::Center}), band);
}

// Converts points to pixels at dpi / 72. An A4 portrait page, about 595 points wide, becomes about
// 1240 pixels wide at 150 dpi. A file that fails to load gives a null image, which the caller's
// isNull check rejects.
QImage renderPage(const QString &path, int page, qreal dpi)
{
    QPdfDocument doc;
    if (doc.load(path) != QPdfDocument::Error::None)
        return {};
    const QSizeF pt = doc.pagePointSize(page);
    return doc.render(page, (pt * dpi / 72).toSize()).convertToFormat(QImage::Format_RGB32);
}

// Share of pixels of the region differing by more than a trace of anti-aliasing.
double differing(const QImage &a, const QImage &b, const QRect &region)
{
    // A pixel counts as off when any channel differs by more than 48 out of 255. The result is a
    // share, so 0.002 means 2 pixels in 1000. An empty region returns 1, which makes a "small
    // difference" check fail rather than pass.
    int off = 0, all = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int d = qMax(qAbs(qRed(p) - qRed(q)), qMax(qAbs(qGreen(p) - qGreen(q)), qAbs(qBlue(p) - qBlue(q))));
            off += d > 48;
            ++all;
        }
    return all ? double(off) / all : 1;
}
} // namespace

// QTest runs each private slot as a test function. Each _data slot supplies the rows for the slot
// of the same name without the suffix.
class TestPdfWriter : public QObject
{
    Q_OBJECT

private slots:
    void readBack_data();
    void readBack();
    void subsetKeepsTheDrawnGlyphs();
    void fontsAStrictReaderAccepts();
    void looksAsQtsEngineDrewIt();
    void textsOfEveryScript_data();
    void textsOfEveryScript();
};

void TestPdfWriter::readBack_data()
{
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pages");
    // An empty table still gives one page, holding the header, the head row and the total. The 182
    // pages for 4000 rows follow from the current row height and page layout.
    QTest::newRow("empty table, portrait") << false << 0 << 1;
    QTest::newRow("a few rows, landscape") << true << 12 << 1;
    QTest::newRow("very large table, portrait") << false << 4000 << 182;
}

void TestPdfWriter::readBack()
{
    QFETCH(bool, landscape);
    QFETCH(int, rows);
    QFETCH(int, pages);
    PageSetup setup;
    setup.orientation = landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    Document doc(setup);
    doc.setTitle(QStringLiteral("Liste des produits"));
    doc.setHeader(column({titleBand(), gap(10)}));
    doc.setFooter(writerPageNumbers());
    doc.add(productTable(rows));
    doc.add(text(QStringLiteral("Total produits : %1").arg(rows), TextStyle{10, true}));
    const QByteArray bytes = doc.render();
    QVERIFY(writtenByOurs(bytes));
    // The data tag becomes part of the file name: "a few rows, landscape" turns into
    // "a-few-rows-landscape".
    const QString tag = QString::fromLatin1(QTest::currentDataTag())
                            .remove(QLatin1Char(','))
                            .replace(QLatin1Char(' '), QLatin1Char('-'));
    const QString path = saveWritten(bytes, QStringLiteral("writer-%1.pdf").arg(tag));

    // The layout's own page count and the count read back from the file must both equal the
    // expected value.
    QCOMPARE(doc.pageCount(), pages);
    QCOMPARE(PdfText::pageCount(path), pages);
    const QSizeF a4 = landscape ? QSizeF(kA4Height, kA4Width) : QSizeF(kA4Width, kA4Height);
    // Only the first and last pages are measured, and for a one-page document both are page 0. The
    // 1-point tolerance absorbs rounding of A4's fractional size.
    for (int p : {0, pages - 1}) {
        const QSizeF size = PdfText::pageSize(path, p);
        QVERIFY2(qAbs(size.width() - a4.width()) < 1 && qAbs(size.height() - a4.height()) < 1,
                 qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
    }
    const QStringList texts = PdfText::pages(path);
    QCOMPARE(texts.size(), pages);
    for (int p = 0; p < pages; ++p) {
        // pdftotext joins the head cells with single spaces, so this finds the repeated head row
        // on each page.
        QVERIFY2(texts[p].contains(QStringLiteral("N° DÉSIGNATION QTÉ ÉTAT")), qPrintable(texts[p]));
        QVERIFY(texts[p].contains(QStringLiteral("PHARMACIE DU NIGER")));
        QVERIFY(texts[p].contains(QStringLiteral("Page %1 / %2").arg(p + 1).arg(pages)));
    }
    // Every row once, in order, with its cells on its own line.
    const QString all = texts.join(QLatin1Char('\n'));
    // The variable at moves past each match, so a missing row, or a row found before the previous
    // one, fails. indexOf returns -1 when the line is absent, which is below at.
    qsizetype at = 0;
    for (int r = 1; r <= rows; ++r) {
        // The quantity is r % 90, so row 90 reads "90 PRODUIT NUMERO 90 500 mg 0 En stock".
        const QString line = QStringLiteral("%1 PRODUIT NUMERO %1 500 mg %2 En stock").arg(r).arg(r % 90);
        const qsizetype found = all.indexOf(line, at);
        QVERIFY2(found >= at, qPrintable(line));
        at = found + line.size();
    }
    QVERIFY(texts.last().contains(QStringLiteral("Total produits : %1").arg(rows)));
    // Qt Pdf finds the same words.
    QPdfDocument reader;
    QCOMPARE(reader.load(path), QPdfDocument::Error::None);
    QCOMPARE(reader.metaData(QPdfDocument::MetaDataField::Title).toString(), QStringLiteral("Liste des produits"));
    // The test never sets Creator, so this value comes from the Document itself.
    QCOMPARE(reader.metaData(QPdfDocument::MetaDataField::Creator).toString(), QStringLiteral("Mirvola"));
    // Qt Pdf counts pages from 0, so pages - 1 is the last page.
    QVERIFY(reader.getAllText(pages - 1).text().contains(QStringLiteral("Total produits : %1").arg(rows)));
}

void TestPdfWriter::subsetKeepsTheDrawnGlyphs()
{
    // The subset keeps glyph numbers: the drawn glyphs and their components keep their
    // outlines, the others are empty, and the file's checksum is whole.
    QFile file(QStringLiteral(":/fonts/LiberationSans-Regular.ttf"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Both faces are loaded at size 100 without hinting, so their pathForGlyph outlines can
    // compare equal.
    const QRawFont face(file.readAll(), 100, QFont::PreferNoHinting);
    QVERIFY(face.isValid());
    const QString drawn = QStringLiteral("Éé1 ");
    const QList<quint32> glyphs = face.glyphIndexesForString(drawn);
    // The table maps each glyph index to the character drawn with it, and 0 to glyphs that are not
    // drawn. It is sized by the byte length of hmtx, which is at least the glyph count because
    // every glyph has metrics there.
    std::vector<char16_t> unicode(size_t(face.fontTable("hmtx").size()), 0);
    for (int i = 0; i < drawn.size(); ++i)
        unicode[glyphs[i]] = drawn[i].unicode();
    const QByteArray subset = Writer::subsetTrueType(face, unicode);
    QVERIFY(!subset.isEmpty());
    // Four drawn glyphs must shrink the face to under a quarter of the original file.
    QVERIFY(subset.size() < file.size() / 4);

    quint32 sum = 0;
    // Sums the file as big-endian 32-bit words, wrapping modulo 2^32. The loop stops at the last
    // whole word, which is why the size must also be a multiple of 4.
    for (qsizetype i = 0; i + 3 < subset.size(); i += 4)
        sum += (quint32(quint8(subset[i])) << 24) | (quint32(quint8(subset[i + 1])) << 16) |
               (quint32(quint8(subset[i + 2])) << 8) | quint8(subset[i + 3]);
    QCOMPARE(subset.size() % 4, 0);
    // When head's checkSumAdjustment is right, the word sum of a TrueType file equals this
    // constant, which the format fixes.
    QCOMPARE(sum, 0xB1B0AFBAu);

    const QRawFont small(subset, 100, QFont::PreferNoHinting);
    QVERIFY(small.isValid());
    // The subset's own character map returns the same indexes, so no glyph was renumbered.
    QCOMPARE(small.glyphIndexesForString(drawn), glyphs); // its character map: the drawn characters
    for (const quint32 g : glyphs)
        QCOMPARE(small.pathForGlyph(g), face.pathForGlyph(g));
    QVERIFY(!small.pathForGlyph(glyphs[0]).isEmpty());
    // W is not in the drawn string, so its glyph has an outline in the full face but must be empty
    // in the subset.
    const quint32 other = face.glyphIndexesForString(QStringLiteral("W")).value(0);
    QVERIFY(other != 0 && !face.pathForGlyph(other).isEmpty());
    QVERIFY(small.pathForGlyph(other).isEmpty());
}

void TestPdfWriter::fontsAStrictReaderAccepts()
{
    Document doc;
    doc.setHeader(titleBand());
    doc.add(productTable(30));
    const QString path = saveWritten(doc.render(), QStringLiteral("writer-fonts.pdf"));
    QProcess fonts;
    // pdffonts must be on PATH. If it cannot start, waitForFinished returns false and the test
    // fails there.
    fonts.start(QStringLiteral("pdffonts"), {path});
    QVERIFY(fonts.waitForFinished(60000));
    QCOMPARE(fonts.exitCode(), 0);
    const QString listing = QString::fromUtf8(fonts.readAllStandardOutput());
    QVERIFY2(fonts.readAllStandardError().isEmpty(), qPrintable(listing));
    // pdffonts prints a column header and a dashed rule first, so mid(2) leaves one line per font.
    const QStringList lines = listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    QCOMPARE(lines.size(), 2); // regular and bold, each once
    for (const QString &line : lines) {
        // name, type, encoding, then emb / sub / uni: yes, yes, yes
        QVERIFY2(line.contains(QRegularExpression(QStringLiteral("^[A-Z]{6}\\+LiberationSans(-Bold)? +CID TrueType +"
                                                                 "Identity-H +yes +yes +yes "))),
                 qPrintable(listing));
    }
}

void TestPdfWriter::looksAsQtsEngineDrewIt()
{
    // The same page through our writer and, with a character our face lacks far below the
    // compared part, through Qt's engine: the band, the table and its texts look the same.
    const auto page = [](bool withFallback) {
        Document doc;
        doc.setHeader(column({titleBand(), gap(10)}));
        doc.add(productTable(14));
        doc.add(gap(200));
        // The character U+6F22 is outside the embedded face, so only the withFallback document
        // leaves our writer. The plain "Fin" keeps both renders on the same layout above it.
        doc.add(text(withFallback ? QString::fromUtf16(u"Fin \u6F22") : QStringLiteral("Fin"), TextStyle{9}));
        return doc.render();
    };
    const QByteArray ours = page(false), qts = page(true);
    QVERIFY(writtenByOurs(ours));
    QVERIFY(!writtenByOurs(qts));
    const QString a = saveWritten(ours, QStringLiteral("writer-look-ours.pdf"));
    const QString b = saveWritten(qts, QStringLiteral("writer-look-qt.pdf"));
    const qreal dpi = 150;
    const QImage ia = renderPage(a, 0, dpi), ib = renderPage(b, 0, dpi);
    QVERIFY(!ia.isNull() && ia.size() == ib.size());
    // The PNGs are saved before the comparison, so they exist even when it fails.
    ia.save(TestEnv::documentPath(QStringLiteral("writer-look-ours.png")));
    ib.save(TestEnv::documentPath(QStringLiteral("writer-look-qt.png")));
    // From the page's top to under the table (the header band, 15 rows).
    const QRect region(0, 0, ia.width(), int(360 * dpi / 72));
    const double off = differing(ia, ib, region);
    QVERIFY2(off < 0.002, qPrintable(QString::number(off)));
    // And something is drawn there: the comparison is not of two blank pages.
    QImage blank(ia.size(), QImage::Format_RGB32);
    blank.fill(Qt::white);
    // At least 2% of the region in our render must differ from white.
    QVERIFY(differing(ia, blank, region) > 0.02);
}

void TestPdfWriter::textsOfEveryScript_data()
{
    QTest::addColumn<QString>("line");
    // The ours column says which producer must write the file. Rows marked true use only
    // characters the embedded face covers. Rows marked false contain one it lacks.
    QTest::addColumn<bool>("ours");
    QTest::newRow("French accents and signs")
        << QStringLiteral("Désignation « Qté » : 1 500 GNF — Téléphone, œuvre, ÉÀÇ") << true;
    QTest::newRow("Latin beyond the first 256") << QString::fromUtf16(u"Łódź Őrség € ‰") << true;
    QTest::newRow("kerned pairs and letter spacing") << QStringLiteral("AVATAR To WAVE, Yves") << true;
    QTest::newRow("Chinese: Qt's engine and its fallback") << QString::fromUtf16(u"Avant \u6F22\u5B57 après") << false;
    QTest::newRow("Arabic: Qt's engine") << QString::fromUtf16(u"Prix \u0633\u0639\u0631") << false;
}

void TestPdfWriter::textsOfEveryScript()
{
    QFETCH(QString, line);
    QFETCH(bool, ours);
    Document doc;
    doc.setFooter(writerPageNumbers());
    doc.add(text(line, TextStyle{12}));
    // The second copy has another size, weight and alignment, so extraction must yield the same
    // string from a different style too.
    doc.add(text(line, TextStyle{9, true, Qt::black, 0.6, Align::Right}));
    const QByteArray bytes = doc.render();
    QCOMPARE(writtenByOurs(bytes), ours);
    // The first character of the tag becomes its character code, so "French accents and signs"
    // starts the name with 70. The line length is appended after it, keeping the file names apart.
    const QString tag = QString::number(QTest::currentDataTag()[0]);
    const QString path = saveWritten(bytes, QStringLiteral("writer-script-%1%2.pdf").arg(tag).arg(line.size()));
    QCOMPARE(PdfText::pageCount(path), 1);
    const QString all = PdfText::all(path);
    if (ours) {
        // Extracted as written, twice, spaces included.
        QCOMPARE(all.count(line), 2);
    } else {
        // The words of the embedded face print around the others (which print in what
        // face the machine has for them).
        for (const QString &word : line.split(QLatin1Char(' ')))
            if (word.front().unicode() < 0x250)
                QVERIFY2(all.count(word) == 2, qPrintable(all));
    }
    // The footer numbering holds on both routes.
    QVERIFY(all.contains(QStringLiteral("Page 1 / 1")));
}

MIRVOLA_TEST_MAIN(TestPdfWriter)
#include "tst_pdf_writer.moc"
