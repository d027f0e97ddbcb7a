// The workbook writer on its own: what any text or number becomes once a real
// reader (openpyxl) opens the file, and the zip around it.
#include "documents/product_sheet.h"
#include "platform/xlsx/xlsx_workbook.h"
#include "platform/xlsx/zip_writer.h"
#include "support/test_main.h"
#include "support/xlsx_read.h"
#include <limits>

#include <QStandardPaths>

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

QJsonArray sheetCell(const char *type, const QJsonValue &value)
{
    return QJsonArray{QString::fromLatin1(type), value};
}

// The sheet's XML as a zip reader inflates it, its checksum checked.
QByteArray sheetXml(const QByteArray &bytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return {};
    f.close();
    QProcess p;
    p.start(QStringLiteral(MIRVOLA_PYTHON),
            {QStringLiteral("-c"),
             QStringLiteral("import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); assert z.testzip() is None; "
                            "sys.stdout.buffer.write(z.read('xl/worksheets/sheet1.xml'))"),
             path});
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput();
}

// Row i of the ranges' sheets: its number, a text of one kind or another (plain,
// markup, escapes, a pair, spaces at the ends, a control, none), a decimal, and,
// one row in 500, a column past Z.
const QStringList &rangeTexts()
{
    static const QStringList texts{QStringLiteral("PRODUIT N°%1 COMPRIMÉS"),
                                   QStringLiteral("A&B <C> %1"),
                                   QStringLiteral("_x0041_ %1"),
                                   QStringLiteral("💊 %1 𝔸"),
                                   QStringLiteral("  DOLIPRANE %1 "),
                                   QStringLiteral("avant\x01%1"),
                                   QString()};
    return texts;
}

QString rangeText(qint64 i)
{
    const QString &t = rangeTexts().at(i % rangeTexts().size());
    return t.isEmpty() ? t : t.arg(i);
}

void rangeRow(qint64 i, XlsxRowWriter &cells)
{
    cells.integer(i + 1);
    cells.text(rangeText(i));
    cells.decimal(double(i) + 0.25);
    if (i % 500 == 7) {
        for (int c = 3; c < 26; ++c)
            cells.text(QString());
        cells.integer(-i);
    }
}

// The sheet of `count` rows between a header and a closing row, in `ranges` ranges.
QByteArray rangeSheet(qint64 count, int ranges)
{
    XlsxSheetWriter w(QStringLiteral("Produits"));
    w.textRow({QStringLiteral("N°"), QStringLiteral("DÉSIGNATIONS"), QStringLiteral("PRIX")});
    w.rows(count, rangeRow, ranges);
    w.text(QStringLiteral("FIN"));
    w.endRow();
    return w.finish();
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
        QTest::newRow("controls") << QStringLiteral("avant\x01\x0B\x1F"
                                                    "après");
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
        QCOMPARE(book.value("rows").toArray(), (QJsonArray{QJsonArray{sheetCell("str", text)}}));
    }

    // Excel holds at most 32,767 characters in a cell, counted in UTF-16 units as its
    // LEN counts them: a longer text is cut there, never a file Excel refuses, and
    // never between the halves of a pair (a lone half shows as U+FFFD).
    void longTextIsCutAtTheCellLimit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kept");
        const QString pill = QStringLiteral("💊"); // two units
        const auto a = [](int n) { return QString(n, QLatin1Char('A')); };
        QTest::newRow("basic plane") << a(40000) << a(32767);
        QTest::newRow("pair across the limit") << a(32766) + pill + QStringLiteral("B") << a(32766);
        QTest::newRow("pair ending on the limit") << a(32765) + pill + QStringLiteral("BB") << a(32765) + pill;
        QTest::newRow("pair filling the limit, nothing more") << a(32765) + pill << a(32765) + pill;
        QTest::newRow("pairs only") << pill.repeated(20000) << pill.repeated(16383);
        QTest::newRow("accents") << QStringLiteral("é").repeated(40000) << QStringLiteral("é").repeated(32767);
    }
    void longTextIsCutAtTheCellLimit()
    {
        QFETCH(QString, text);
        QFETCH(QString, kept);
        XlsxSheetWriter w(QStringLiteral("Produits"));
        w.text(text);
        w.endRow();
        const QJsonArray rows = readBack(w.finish()).value("rows").toArray();
        const QString got = rows.at(0).toArray().at(0).toArray().at(1).toString();
        QCOMPARE(got.size(), kept.size());
        QVERIFY(got == kept);
        QVERIFY(!got.contains(QChar(QChar::ReplacementCharacter)));
    }

    // Excel's sheet ends at row 1,048,576 and column XFD: a cell there is written, a
    // cell past it of any kind, even an empty text or an empty row, is refused with a
    // message for the user, before anything of it is written.
    void sheetLimits_data()
    {
        QTest::addColumn<qint64>("row"); // 0-based place of the cell
        QTest::addColumn<qint64>("col");
        QTest::addColumn<QString>("kind");    // text, empty, integer, decimal, row (an empty row)
        QTest::addColumn<QString>("refusal"); // empty: written
        const QString rows = QStringLiteral("Feuille trop longue : Excel n'ouvre pas plus de 1 048 576 lignes");
        const QString cols =
            QStringLiteral("Feuille trop large : Excel n'ouvre pas plus de 16 384 colonnes (jusqu'à XFD)");
        QTest::newRow("last row, last column") << 1048575LL << 16383LL << "text" << QString();
        QTest::newRow("last row, a number") << 1048575LL << 0LL << "decimal" << QString();
        QTest::newRow("text past the last row") << 1048576LL << 0LL << "text" << rows;
        QTest::newRow("number past the last row") << 1048576LL << 3LL << "integer" << rows;
        QTest::newRow("empty row past the last") << 1048576LL << 0LL << "row" << rows;
        QTest::newRow("text past XFD") << 0LL << 16384LL << "text" << cols;
        QTest::newRow("empty text past XFD") << 0LL << 16384LL << "empty" << cols;
        QTest::newRow("decimal past XFD") << 7LL << 16384LL << "decimal" << cols;
    }
    void sheetLimits()
    {
        QFETCH(qint64, row);
        QFETCH(qint64, col);
        QFETCH(QString, kind);
        QFETCH(QString, refusal);
        XlsxSheetWriter w(QStringLiteral("Produits"));
        for (qint64 r = 0; r < row; ++r)
            w.endRow();
        QString thrown;
        try {
            for (qint64 c = 0; c < col; ++c)
                w.text(QString());
            if (kind == u"text")
                w.text(QStringLiteral("DOLIPRANE"));
            else if (kind == u"empty")
                w.text(QString());
            else if (kind == u"integer")
                w.integer(12);
            else if (kind == u"decimal")
                w.decimal(1500.5);
            else
                w.endRow();
        } catch (const std::runtime_error &e) {
            thrown = QString::fromUtf8(e.what());
        }
        QCOMPARE(thrown, refusal);
        if (!refusal.isEmpty())
            return;
        w.endRow();
        // The cell read back in its place, the sheet's dimension reaching it.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("limite.xlsx"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(w.finish());
        f.close();
        QProcess p;
        p.start(QStringLiteral(MIRVOLA_PYTHON),
                {QStringLiteral("-c"),
                 QStringLiteral("import sys, openpyxl\n"
                                "ws = openpyxl.load_workbook(sys.argv[1], read_only=True).active\n"
                                "last = [(c.coordinate, c.value) for r in ws.iter_rows(min_row=ws.max_row) for c in r "
                                "if c.value is not None]\n"
                                "print(ws.calculate_dimension(), last)"),
                 path});
        QVERIFY(p.waitForFinished(120000));
        QCOMPARE(p.exitCode(), 0);
        const QString place = col == 16383 ? QStringLiteral("XFD1048576") : QStringLiteral("A1048576");
        const QString value = kind == u"text" ? QStringLiteral("'DOLIPRANE'") : QStringLiteral("1500.5");
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).trimmed(),
                 QStringLiteral("A1:%1 [('%1', %2)]").arg(place, value));
    }

    // An export opened by a second, stricter reader than openpyxl: Gnumeric's
    // ssconvert, which reports any element out of its place, reads every cell with
    // its type and text (texts as a spreadsheet shows them). Without Gnumeric the
    // check is skipped, except on CI.
    void strictReaderOpensAnExport()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("ssconvert")).isEmpty()) {
            if (qEnvironmentVariableIsSet("CI"))
                QFAIL("ssconvert (package gnumeric) is missing; scripts/setup installs it");
            QSKIP("ssconvert (package gnumeric) is not installed");
        }
        const QString pill = QStringLiteral("💊");
        const QStringList designations{
            QStringLiteral("A&B <C> \"D\" 'E'"),
            QStringLiteral("ligne 1\nligne 2\tfin"),
            QStringLiteral("_x0041_ reste écrit ainsi"),
            QStringLiteral("  DOLIPRANE  "),
            pill + QStringLiteral(" PARACÉTAMOL 𝔸"),
            QStringLiteral("دواء 500"), // without bidi marks: Gnumeric drops them on reading
            QString(32766, QLatin1Char('A')) + pill + QStringLiteral("B"), // cut before the pair
        };
        QJsonArray products;
        for (int i = 0; i < designations.size(); ++i)
            products.append(QJsonObject{{"id", i + 1},
                                        {"designation", designations[i]},
                                        {"quantite", 12},
                                        {"prix_public", 1500},
                                        {"prix_cession", 1000.5},
                                        {"date_peremption", "2027-06-30"},
                                        {"rayon", QJsonObject{{"id", 1}, {"rayons", "ANTALGIQUES"}}}});
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("liste_produits.xlsx"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(ProductSheet::build(ProductSheet::Kind::Products, products));
        f.close();
        QProcess p;
        p.start(QStringLiteral(MIRVOLA_PYTHON), {QStringLiteral("-c"), QStringLiteral(R"(
import gzip, json, os, re, subprocess, sys, xml.etree.ElementTree as ET
def shown(v):  # the format's _xHHHH_ escapes, which Gnumeric leaves as written
    return re.sub(r'_x([0-9A-Fa-f]{4})_', lambda m: chr(int(m.group(1), 16)), v)
out = os.path.join(os.path.dirname(sys.argv[1]), 'lu.gnumeric')
r = subprocess.run(['ssconvert', sys.argv[1], out], capture_output=True, text=True)
gnm = '{http://www.gnumeric.org/v10.dtd}'
root = ET.fromstring(gzip.open(out).read()) if r.returncode == 0 else ET.Element('x')
sheets = list(root.iter(gnm + 'Sheet'))
cells = [[int(c.get('Row')), int(c.get('Col')), int(c.get('ValueType')), shown(c.text or '')]
         for c in sheets[0].iter(gnm + 'Cell')] if sheets else []
print(json.dumps({'rc': r.returncode, 'stderr': r.stderr, 'sheets': [s.find(gnm + 'Name').text for s in sheets],
                  'cells': cells}))
)"),
                                                 path});
        QVERIFY(p.waitForFinished(120000));
        QCOMPARE(p.exitCode(), 0);
        const QJsonObject read = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
        QCOMPARE(read.value("rc").toInt(), 0);
        QCOMPARE(read.value("stderr").toString(), QString());
        QCOMPARE(read.value("sheets").toArray(), QJsonArray{"Produits"});
        // Gnumeric's value types: 40 a number, 60 a text.
        QJsonArray expected;
        const QStringList headers = ProductSheet::headers(ProductSheet::Kind::Products);
        for (int c = 0; c < headers.size(); ++c)
            expected.append(QJsonArray{0, c, 60, headers[c]});
        for (int i = 0; i < designations.size(); ++i) {
            const int r = i + 1;
            const QString shown = i + 1 == designations.size() ? QString(32766, QLatin1Char('A')) : designations[i];
            for (const QJsonArray &cell :
                 {QJsonArray{r, 0, 40, QString::number(r)}, QJsonArray{r, 1, 60, "ANTALGIQUES"},
                  QJsonArray{r, 2, 60, shown}, QJsonArray{r, 3, 40, "12"}, QJsonArray{r, 4, 40, "1500"},
                  QJsonArray{r, 5, 40, "1000.5"}, QJsonArray{r, 6, 60, "2027-06-30"}})
                expected.append(cell);
        }
        const QJsonArray cells = read.value("cells").toArray();
        QCOMPARE(cells.size(), expected.size());
        for (int i = 0; i < cells.size(); ++i)
            QCOMPARE(cells.at(i).toArray(), expected.at(i).toArray());
    }

    // A long list's rows written in ranges at once read back as the same cells, in
    // the same XML, as row after row: sizes around the point where ranges start, from
    // none and one row to ranges past a 64 KiB piece each, with the writer's own
    // choice and forced counts (more than the rows, too).
    void rangesReadBackAsRowAfterRow_data()
    {
        QTest::addColumn<qint64>("count");
        // Below 4,096 rows the writer keeps one range; 12,000 rows in 3 are past 64 KiB each.
        for (const qint64 count : {0, 1, 2, 7, 4095, 4096, 4097, 12000})
            QTest::addRow("%lld rows", static_cast<long long>(count)) << count;
    }
    void rangesReadBackAsRowAfterRow()
    {
        QFETCH(qint64, count);
        const QByteArray single = rangeSheet(count, 1);
        const QJsonObject book = readBack(single);
        QCOMPARE(book.value("bad"), QJsonValue(QJsonValue::Null));
        const QJsonArray rows = book.value("rows").toArray();
        QCOMPARE(rows.size(), count + 2);
        const bool wide = count > 7;
        QCOMPARE(book.value("dimension").toString(), QStringLiteral("A1:%1%2").arg(wide ? "AA" : "C").arg(count + 2));
        for (qint64 i = 0; i < count; ++i) {
            const QJsonArray row = rows.at(i + 1).toArray();
            const QString text = rangeText(i);
            QCOMPARE(row.at(0), sheetCell("int", i + 1));
            QCOMPARE(row.at(1), text.isEmpty() ? sheetCell("NoneType", QJsonValue::Null) : sheetCell("str", text));
            QCOMPARE(row.at(2), sheetCell("float", double(i) + 0.25));
            QCOMPARE(row.size(), qsizetype(i % 500 == 7 ? 27 : wide ? 27 : 3));
            if (i % 500 == 7)
                QCOMPARE(row.at(26), sheetCell("int", -i));
        }
        QCOMPARE(rows.at(count + 1).toArray().at(0), sheetCell("str", QStringLiteral("FIN")));

        const QByteArray xml = sheetXml(single);
        QVERIFY(!xml.isEmpty());
        // The writer's own choice read back whole; forced counts, the same XML.
        QCOMPARE(readBack(rangeSheet(count, 0)).value("rows").toArray(), rows);
        for (const int ranges : {0, 2, 3, 8})
            QCOMPARE(sheetXml(rangeSheet(count, ranges)), xml);
        if (count <= 7) // more ranges than rows: one row each
            QCOMPARE(sheetXml(rangeSheet(count, 100)), xml);
    }

    // The second, stricter reader opens a sheet whose ranges were joined, with the
    // same cells as row after row.
    void strictReaderOpensRanges()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("ssconvert")).isEmpty()) {
            if (qEnvironmentVariableIsSet("CI"))
                QFAIL("ssconvert (package gnumeric) is missing; scripts/setup installs it");
            QSKIP("ssconvert (package gnumeric) is not installed");
        }
        QTemporaryDir dir;
        QStringList csv;
        for (const int ranges : {1, 3}) {
            const QString book = dir.filePath(QStringLiteral("plages%1.xlsx").arg(ranges));
            const QString out = dir.filePath(QStringLiteral("plages%1.csv").arg(ranges));
            QFile f(book);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(rangeSheet(4097, ranges));
            f.close();
            QProcess p;
            p.start(QStringLiteral("ssconvert"), {book, out});
            QVERIFY(p.waitForFinished(120000));
            QCOMPARE(p.exitCode(), 0);
            QCOMPARE(p.readAllStandardError(), QByteArray());
            QFile read(out);
            QVERIFY(read.open(QIODevice::ReadOnly));
            csv << QString::fromUtf8(read.readAll());
        }
        const QStringList lines = csv[0].split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 4097 + 2);
        // Each line as wide as the sheet: 27 columns, to AA.
        QCOMPARE(lines.at(1), QStringLiteral("1,\"PRODUIT N°0 COMPRIMÉS\",0.25") + QString(24, QLatin1Char(',')));
        QCOMPARE(lines.last(), QStringLiteral("FIN") + QString(26, QLatin1Char(',')));
        QCOMPARE(csv[1], csv[0]);
    }

    // A failure inside a range, whether past the sheet's last row or column or thrown
    // by the row's own code, reaches the caller as the same error, with the same
    // message, as row after row, the first one in row order when ranges fail apart;
    // the sheet then holds what row after row would have written.
    void rangeFailuresAsRowAfterRow_data()
    {
        QTest::addColumn<qint64>("before"); // empty rows written first
        QTest::addColumn<qint64>("count");
        QTest::addColumn<qint64>("wideAt");  // the row given a cell past XFD; -1: none
        QTest::addColumn<qint64>("throwAt"); // the row whose code throws; -1: none
        QTest::addColumn<QString>("refusal");
        const QString rows = QStringLiteral("Feuille trop longue : Excel n'ouvre pas plus de 1 048 576 lignes");
        const QString cols =
            QStringLiteral("Feuille trop large : Excel n'ouvre pas plus de 16 384 colonnes (jusqu'à XFD)");
        const QString own = QStringLiteral("Réponse illisible : prix_public");
        QTest::newRow("past the last row, in the second range") << 1048570LL << 20LL << -1LL << -1LL << rows;
        QTest::newRow("past XFD, in the last range") << 0LL << 4000LL << 3500LL << -1LL << cols;
        QTest::newRow("the row's own error, in a middle range") << 0LL << 4000LL << -1LL << 1500LL << own;
        QTest::newRow("two ranges failing: the earlier row") << 0LL << 4000LL << 3900LL << 1200LL << own;
        QTest::newRow("two ranges failing: past XFD first") << 0LL << 4000LL << 1100LL << 3100LL << cols;
    }
    void rangeFailuresAsRowAfterRow()
    {
        QFETCH(qint64, before);
        QFETCH(qint64, count);
        QFETCH(qint64, wideAt);
        QFETCH(qint64, throwAt);
        QFETCH(QString, refusal);
        QByteArray xml;
        for (const int ranges : {1, 4}) {
            XlsxSheetWriter w(QStringLiteral("Produits"));
            for (qint64 r = 0; r < before; ++r)
                w.endRow();
            QString thrown;
            try {
                w.rows(
                    count,
                    [&](qint64 i, XlsxRowWriter &cells) {
                        cells.integer(i);
                        if (i == throwAt)
                            throw std::runtime_error(refusal.toStdString());
                        if (i == wideAt)
                            for (int c = 1; c <= 16384; ++c)
                                cells.text(QString());
                        cells.text(QStringLiteral("ligne %1").arg(i));
                    },
                    ranges);
            } catch (const std::runtime_error &e) {
                thrown = QString::fromUtf8(e.what());
            }
            QCOMPARE(thrown, refusal);
            const QByteArray sheet = sheetXml(w.finish());
            QVERIFY(sheet.endsWith("</sheetData></worksheet>"));
            if (ranges == 1)
                xml = sheet;
            else
                QCOMPARE(sheet, xml);
        }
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
        const QJsonArray expected{
            sheetCell("int", 0),     sheetCell("int", -42),      sheetCell("int", 9007199254740991LL),
            sheetCell("float", 0.1), sheetCell("float", 1000.5), sheetCell("float", -7.25),
            sheetCell("int", 1e20),  sheetCell("float", 1e-7),   sheetCell("int", 0),
            sheetCell("int", 0)};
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
        QCOMPARE(first.at(0), sheetCell("str", QStringLiteral("N°")));
        QCOMPARE(first.at(1), sheetCell("NoneType", QJsonValue::Null));
        QCOMPARE(first.at(2), sheetCell("str", QStringLiteral("DÉSIGNATIONS")));
        for (const QJsonValue &c : rows.at(1).toArray())
            QCOMPARE(c.toArray().at(0), QJsonValue(QStringLiteral("NoneType")));
        QCOMPARE(rows.at(2).toArray().at(26), sheetCell("int", 26));
        QCOMPARE(rows.at(2 + many).toArray().at(1),
                 sheetCell("str", QStringLiteral("PRODUIT PHARMACEUTIQUE N°%1").arg(many - 1)));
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
        for (const QString &name : {QString(), QStringLiteral("a/b"), QStringLiteral("x[1]"),
                                    QString(32, QLatin1Char('a')), QStringLiteral("'cité'")}) {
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
        body.write(QByteArrayView());
        body.end(true);
        ZipWriter zip;
        zip.addDeflated("data.txt", {&head, &body});
        zip.add("petit.txt", QByteArrayView("ab"));
        // Stored blocks ahead of a compressed stream, and a stored stream alone.
        DeflateStream plainHead(false), plainOnly(false);
        plainHead.write(QByteArray(70000, 'x')); // more than one stored block holds
        // An empty piece, stored or compressed, keeps the checksum of what came before.
        plainHead.write(QByteArrayView());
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

MIRVOLA_TEST_GUILESS_MAIN(TestXlsxWriter)
#include "tst_xlsx_writer.moc"
