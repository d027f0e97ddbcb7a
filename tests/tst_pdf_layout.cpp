#include "platform/pdf/pdf_layout.h"

#include "support/fixture.h"
#include "support/pdf_text.h"

#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QtTest>

using namespace Pdf;

namespace {
QString save(const QByteArray &bytes, const QString &name)
{
    const QString path = TestEnv::documentPath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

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
};

void TestPdfLayout::tableFlow_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("linesPerRow");
    QTest::addColumn<bool>("repeatHead");
    QTest::addColumn<int>("pages");
    QTest::newRow("empty table: head only") << 0 << 1 << false << 1;
    QTest::newRow("rows taller than a page stand alone") << 3 << 120 << true << 3;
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
    const QString tag = QString::fromLatin1(QTest::currentDataTag())
                            .replace(QRegularExpression(QStringLiteral("[^a-z]+")), QStringLiteral("-"));
    const QString path = save(doc.render(), QStringLiteral("layout-%1.pdf").arg(tag));
    QCOMPARE(doc.pageCount(), pages);
    const QStringList texts = PdfText::pages(path);
    QCOMPARE(texts.size(), pages);
    for (int i = 0; i < pages; ++i) {
        QVERIFY(texts[i].contains(QStringLiteral("p%1/%2").arg(i + 1).arg(pages)));
        QCOMPARE(texts[i].contains(QStringLiteral("HEADA")), i == 0 || repeatHead);
    }
}

void TestPdfLayout::spacesAreWordGaps()
{
    QCOMPARE(normaliseSpaces(QString::fromUtf16(u"1\u202F234\u00A0567\t8")), QStringLiteral("1 234 567 8"));
    Document doc;
    doc.add(text(QString::fromUtf16(u"Montant\u202F1\u202F500"), TextStyle{12}));
    const QString path = save(doc.render(), QStringLiteral("layout-spaces.pdf"));
    QVERIFY(PdfText::all(path).contains(QStringLiteral("Montant 1 500")));
}

void TestPdfLayout::charactersOutsideTheFace()
{
    // A character the embedded face lacks goes through Qt's fallback; the rest of the line still prints.
    Document doc;
    doc.add(
        text(QString::fromUtf16(u"Avant \u6F22\u5B57 après Łódź €"), TextStyle{12, false, Qt::black, 0, Align::Right}));
    const QString path = save(doc.render(), QStringLiteral("layout-fallback.pdf"));
    QCOMPARE(doc.pageCount(), 1);
    const QString t = PdfText::all(path);
    QVERIFY2(t.contains(QStringLiteral("Avant")) && t.contains(QStringLiteral("après Łódź €")), qPrintable(t));
}

QTEST_MAIN(TestPdfLayout)
#include "tst_pdf_layout.moc"
