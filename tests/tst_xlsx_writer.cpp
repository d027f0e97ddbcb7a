// The workbook writer on its own: what any text or number becomes once a real
// reader (openpyxl) opens the file, and the zip around it.
#include "platform/xlsx/xlsx_workbook.h"
#include "platform/xlsx/zip_writer.h"
#include "support/xlsx_read.h"
#include <limits>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <stdexcept>

namespace {

QJsonObject readBack(const QByteArray &bytes)
{
    static QTemporaryDir dir;
    static int n = 0;
    const QString path = dir.filePath(QStringLiteral("book%1.xlsx").arg(++n));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return {};
    f.close();
    return XlsxRead::book(path);
}

QJsonArray cell(const char *type, const QJsonValue &value)
{
    return QJsonArray{QString::fromLatin1(type), value};
}

} // namespace

class TestXlsxWriter : public QObject
{
    Q_OBJECT

private slots:
    // Every text comes back as it was written: markup characters, characters XML
    // cannot carry, text that looks like the format's own escapes, spaces at the
    // ends, letters outside the basic plane and right-to-left marks.
    void textsReadBackAsWritten_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("markup") << QStringLiteral("A&B <C> \"D\" 'E'");
        QTest::newRow("controls") << QStringLiteral("avant\x01\x0B\x1F" "après");
        QTest::newRow("line breaks and tab") << QStringLiteral("ligne 1\nligne 2\r\n\tfin");
        QTest::newRow("escape look-alike") << QStringLiteral("_x0041_ et _X004a_ et _x00_");
        QTest::newRow("look-alike closed by an escape") << QStringLiteral("_xeeee\x01 et _x0041\x0B");
        QTest::newRow("non-characters") << (QStringLiteral("a") + QChar(0xFFFE) + QChar(0xFFFF) + QStringLiteral("b"));
        QTest::newRow("spaces at the ends") << QStringLiteral("  DOLIPRANE  ");
        QTest::newRow("outside the basic plane") << QStringLiteral("💊 PARACÉTAMOL 𝔸");
        QTest::newRow("right to left") << QStringLiteral("\u202Eدواء\u202C 500");
    }
    void textsReadBackAsWritten()
    {
        QFETCH(QString, text);
        XlsxSheetWriter w(QStringLiteral("Produits"));
        w.text(text);
        w.endRow();
        const QJsonObject book = readBack(w.finish());
        QCOMPARE(book.value("bad"), QJsonValue(QJsonValue::Null));
        QCOMPARE(book.value("rows").toArray(), (QJsonArray{QJsonArray{cell("str", text)}}));
    }

    // Excel holds at most 32,767 characters in a cell: a longer text is cut there,
    // never a file Excel refuses.
    void longTextIsCutAtTheCellLimit()
    {
        XlsxSheetWriter w(QStringLiteral("Produits"));
        w.text(QString(40000, QLatin1Char('A')));
        w.endRow();
        const QJsonArray rows = readBack(w.finish()).value("rows").toArray();
        QCOMPARE(rows.at(0).toArray().at(0).toArray().at(1).toString().size(), 32767);
    }

    void numbersReadBack()
    {
        XlsxSheetWriter w(QStringLiteral("Produits"));
        w.integer(0);
        w.integer(-42);
        w.integer(9007199254740991LL); // the largest whole number a double holds exactly
        w.decimal(0.1);
        w.decimal(1000.5);
        w.decimal(-7.25);
        w.decimal(1e20);
        w.decimal(1e-7);
        w.decimal(std::numeric_limits<double>::quiet_NaN()); // unreadable: 0
        w.decimal(std::numeric_limits<double>::infinity());
        w.endRow();
        const QJsonArray row = readBack(w.finish()).value("rows").toArray().at(0).toArray();
        const QJsonArray expected{cell("int", 0),     cell("int", -42),    cell("int", 9007199254740991LL),
                                  cell("float", 0.1), cell("float", 1000.5), cell("float", -7.25),
                                  cell("int", 1e20),  cell("float", 1e-7), cell("int", 0),
                                  cell("int", 0)};
        QCOMPARE(row.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            const QJsonArray got = row.at(i).toArray();
            // 1e20 reads back as a whole number, as openpyxl gives it.
            QCOMPARE(got.at(1).toDouble(), expected.at(i).toArray().at(1).toDouble());
            if (i != 6)
                QCOMPARE(got.at(0).toString(), expected.at(i).toArray().at(0).toString());
        }
    }

    // Gaps, empty rows, columns past Z and many rows: each cell lands where it was
    // written, the sheet's dimension spans them all, and the archive checks out.
    void placesAndDimension()
    {
        XlsxSheetWriter w(QStringLiteral("Produits"));
        w.textRow({QStringLiteral("N°"), QString(), QStringLiteral("DÉSIGNATIONS")});
        w.endRow(); // an empty row
        for (int c = 0; c < 27; ++c)
            w.integer(c);
        w.endRow();
        // Enough rows that the sheet reaches the compressor in several pieces.
        const int many = 20000;
        for (int r = 0; r < many; ++r) {
            w.integer(r);
            w.text(QStringLiteral("PRODUIT PHARMACEUTIQUE N°%1").arg(r));
            w.endRow();
        }
        const QJsonObject book = readBack(w.finish());
        QCOMPARE(book.value("bad"), QJsonValue(QJsonValue::Null));
        QCOMPARE(book.value("sheets").toArray(), QJsonArray{"Produits"});
        QCOMPARE(book.value("dimension").toString(), QStringLiteral("A1:AA%1").arg(3 + many));
        QVERIFY(book.value("entries").toArray().contains(QStringLiteral("xl/worksheets/sheet1.xml")));
        const QJsonArray rows = book.value("rows").toArray();
        QCOMPARE(rows.size(), 3 + many);
        const QJsonArray first = rows.at(0).toArray();
        QCOMPARE(first.at(0), cell("str", QStringLiteral("N°")));
        QCOMPARE(first.at(1), cell("NoneType", QJsonValue::Null));
        QCOMPARE(first.at(2), cell("str", QStringLiteral("DÉSIGNATIONS")));
        for (const QJsonValue &c : rows.at(1).toArray())
            QCOMPARE(c.toArray().at(0), QJsonValue(QStringLiteral("NoneType")));
        QCOMPARE(rows.at(2).toArray().at(26), cell("int", 26));
        QCOMPARE(rows.at(2 + many).toArray().at(1),
                 cell("str", QStringLiteral("PRODUIT PHARMACEUTIQUE N°%1").arg(many - 1)));
    }

    void emptySheetOpens()
    {
        XlsxSheetWriter w(QStringLiteral("Produits"));
        const QJsonObject book = readBack(w.finish());
        QCOMPARE(book.value("sheets").toArray(), QJsonArray{"Produits"});
        QCOMPARE(book.value("rows").toArray(), QJsonArray{});
    }

    // Names Excel refuses are refused before anything is written; a workbook is
    // finished once.
    void refusals()
    {
        for (const QString &name : {QString(), QStringLiteral("a/b"), QStringLiteral("x[1]"), QString(32, QLatin1Char('a')),
                                    QStringLiteral("'cité'")}) {
            bool thrown = false;
            try {
                XlsxSheetWriter w(name);
            } catch (const std::runtime_error &) {
                thrown = true;
            }
            QVERIFY2(thrown, qPrintable(name));
        }
        XlsxSheetWriter w(QStringLiteral("Ventes & retours"));
        const QJsonObject book = readBack(w.finish());
        QCOMPARE(book.value("sheets").toArray(), QJsonArray{QStringLiteral("Ventes & retours")});
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, w.finish());
    }

    // Streams joined in one entry read back as the data in order (the sheet's head is
    // compressed after its rows and put before them).
    void joinedStreams()
    {
        DeflateStream head, body;
        head.write("en-tête|");
        head.end(false);
        QByteArray big;
        for (int i = 0; i < 100000; ++i)
            big += QByteArray::number(i) + ',';
        body.write(big);
        body.write("|fin");
        body.end(true);
        ZipWriter zip;
        zip.addDeflated("data.txt", {&head, &body});
        zip.add("petit.txt", QByteArrayView("ab"));
        // Stored blocks ahead of a compressed stream, and a stored stream alone.
        DeflateStream plainHead(false), plainOnly(false);
        plainHead.write(QByteArray(70000, 'x')); // more than one stored block holds
        plainHead.end(false);
        plainOnly.write("seul");
        plainOnly.end(true);
        DeflateStream tail;
        tail.write("|suite");
        tail.end(true);
        zip.addDeflated("mixte.txt", {&plainHead, &tail});
        zip.addDeflated("seul.txt", {&plainOnly});
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.zip"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(zip.finish());
        f.close();
        QProcess p;
        p.start(QStringLiteral(MIRVOLA_PYTHON),
                {QStringLiteral("-c"),
                 QStringLiteral("import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); assert z.testzip() is None; "
                                "sys.stdout.buffer.write(b'#'.join(z.read(n) for n in "
                                "('data.txt', 'petit.txt', 'mixte.txt', 'seul.txt')))"),
                 path});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(p.readAllStandardOutput(),
                 QByteArray("en-tête|") + big + "|fin#ab#" + QByteArray(70000, 'x') + "|suite#seul");
    }
};

QTEST_GUILESS_MAIN(TestXlsxWriter)
#include "tst_xlsx_writer.moc"
