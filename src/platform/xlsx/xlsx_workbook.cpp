#include "platform/xlsx/xlsx_workbook.h"

#include "platform/xlsx/zip_writer.h"

#include <QStringEncoder>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace {

// Excel keeps at most this many characters in a cell, counted in UTF-16 units
// as its LEN does; a longer text is cut there rather than making a file Excel
// refuses to open.
constexpr qsizetype kMaxCellChars = 32767;
// The sheet's size in Excel: rows 1 to 1,048,576, columns A to XFD.
constexpr qint64 kMaxRows = 1048576;
constexpr qint64 kMaxCols = 16384;
// Rows handed to the compressor at a time: small enough to stay in the cache.
constexpr qsizetype kRowsChunk = 1 << 16;

const char kContentTypes[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\n"
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
    R"(<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
    R"(<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>)"
    R"(<Override PartName="/docProps/app.xml" ContentType="application/vnd.openxmlformats-officedocument.extended-properties+xml"/>)"
    R"(</Types>)";

const char kRootRels[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\n"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
    R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties" Target="docProps/app.xml"/>)"
    R"(</Relationships>)";

const char kApp[] = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                    "\n"
                    R"(<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/extended-properties">)"
                    R"(<Application>Mirvola</Application></Properties>)";

const char kWorkbookRels[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\n"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
    R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
    R"(</Relationships>)";

const char kStyles[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\n"
    R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
    R"(<fonts count="1"><font><sz val="11"/><name val="Calibri"/><family val="2"/></font></fonts>)"
    R"(<fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills>)"
    R"(<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>)"
    R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)"
    R"(<cellXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/></cellXfs>)"
    R"(<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles>)"
    R"(</styleSheet>)";

const char kSheetHead[] = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                          "\n"
                          R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
                          R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)";

void appendColumn(QByteArray &out, qint64 col)
{
    char letters[8];
    int n = 0;
    for (qint64 c = col + 1; c > 0 && n < 8; c = (c - 1) / 26)
        letters[n++] = char('A' + (c - 1) % 26);
    while (n > 0)
        out.append(letters[--n]);
}

void appendNumber(QByteArray &out, qint64 value)
{
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr - buf);
}

// Text as XML character data. Characters XML cannot carry (controls, U+FFFE,
// U+FFFF) take the workbook format's _xHHHH_ form, which spreadsheets decode,
// and a literal text of that form is escaped itself.
void appendEscaped(QByteArray &out, const char *s, qsizetype n)
{
    const auto hex4 = [&out](unsigned v) {
        static const char digits[] = "0123456789ABCDEF";
        out.append("_x", 2);
        for (int shift = 12; shift >= 0; shift -= 4)
            out.append(digits[(v >> shift) & 0xF]);
        out.append('_');
    };
    const auto isHex = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    };
    qsizetype plain = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const char *replacement = nullptr;
        int skip = 1;
        bool control = false;
        bool underscore = false;
        unsigned code = 0;
        if (c == '&')
            replacement = "&amp;";
        else if (c == '<')
            replacement = "&lt;";
        else if (c == '>')
            replacement = "&gt;";
        // A carriage return too: XML readers would turn it into a line feed.
        else if (c < 0x20 && c != '\t' && c != '\n') {
            control = true;
            code = c;
        } else if (c == 0xEF && i + 2 < n && static_cast<unsigned char>(s[i + 1]) == 0xBF &&
                   (static_cast<unsigned char>(s[i + 2]) == 0xBE || static_cast<unsigned char>(s[i + 2]) == 0xBF)) {
            control = true;
            code = static_cast<unsigned char>(s[i + 2]) == 0xBE ? 0xFFFE : 0xFFFF;
            skip = 3;
        } else if (c == '_' && i + 5 < n && (s[i + 1] == 'x' || s[i + 1] == 'X') && isHex(s[i + 2]) &&
                   isHex(s[i + 3]) && isHex(s[i + 4]) && isHex(s[i + 5])) {
            // Whatever follows: the next character may itself come out as an
            // escape, whose "_" would close this one.
            underscore = true;
        } else {
            continue;
        }
        out.append(s + plain, i - plain);
        if (replacement)
            out.append(replacement);
        else if (control)
            hex4(code);
        else if (underscore)
            hex4('_');
        i += skip - 1;
        plain = i + 1;
    }
    out.append(s + plain, n - plain);
}

[[noreturn]] void tooLong()
{
    throw std::runtime_error("Feuille trop longue : Excel n'ouvre pas plus de 1 048 576 lignes");
}

[[noreturn]] void tooWide()
{
    throw std::runtime_error("Feuille trop large : Excel n'ouvre pas plus de 16 384 colonnes (jusqu'à XFD)");
}

bool validSheetName(const QString &name)
{
    if (name.isEmpty() || name.size() > 31 || name.startsWith(QLatin1Char('\'')) || name.endsWith(QLatin1Char('\'')))
        return false;
    for (const QChar c : name)
        if (QStringLiteral("[]:*?/\\").contains(c))
            return false;
    return true;
}

} // namespace

struct XlsxSheetWriter::State
{
    ZipWriter zip;
    QByteArray sheetName;
    // The rows go to the compressor as they come, a few of them at a time; the
    // sheet's head, which holds the dimension, is made at the end and put before
    // them. A sheet that never fills a chunk is stored as it is: a compressor's
    // set-up would cost more than it saves.
    std::optional<DeflateStream> body;
    QByteArray rows;
    qint64 row = 0;
    qint64 col = 0;
    qint64 maxCol = -1;
    bool rowOpen = false;
    bool finished = false;
    QByteArray utf8;
    QStringEncoder encoder{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};

    // A cell past the sheet's last row or column is refused before anything of
    // it is written, even an empty one.
    void checkPlace() const
    {
        if (col >= kMaxCols)
            tooWide();
        if (row >= kMaxRows)
            tooLong();
    }

    void startCell(const char *type)
    {
        if (!rowOpen) {
            rows.append("<row r=\"", 8);
            appendNumber(rows, row + 1);
            rows.append("\">", 2);
            rowOpen = true;
        }
        rows.append("<c r=\"", 6);
        appendColumn(rows, col);
        appendNumber(rows, row + 1);
        rows.append('"');
        if (type)
            rows.append(type);
        rows.append('>');
        maxCol = std::max(maxCol, col);
    }
};

XlsxSheetWriter::XlsxSheetWriter(const QString &sheetName)
    : d(std::make_unique<State>())
{
    if (!validSheetName(sheetName))
        throw std::runtime_error("Feuille impossible à créer");
    const QByteArray name = sheetName.toUtf8();
    appendEscaped(d->sheetName, name.constData(), name.size());
    d->rows.reserve(4096);
}

XlsxSheetWriter::~XlsxSheetWriter() = default;

void XlsxSheetWriter::text(const QString &value)
{
    d->checkPlace();
    if (!value.isEmpty()) {
        QStringView cell(value);
        if (cell.size() > kMaxCellChars) {
            cell = cell.left(kMaxCellChars);
            // Never half of a pair: its high half alone would show as U+FFFD.
            if (cell.back().isHighSurrogate() && value.at(kMaxCellChars).isLowSurrogate())
                cell.chop(1);
        }
        d->utf8.resize(d->encoder.requiredSpace(cell.size()));
        const char *end = d->encoder.appendToBuffer(d->utf8.data(), cell);
        const qsizetype n = end - d->utf8.constData();
        d->startCell(" t=\"inlineStr\"");
        // Spaces at either end are kept only when said so.
        const bool edges = cell.front().isSpace() || cell.back().isSpace();
        d->rows.append(edges ? "<is><t xml:space=\"preserve\">" : "<is><t>");
        appendEscaped(d->rows, d->utf8.constData(), n);
        d->rows.append("</t></is></c>", 13);
    }
    ++d->col;
}

void XlsxSheetWriter::integer(qint64 value)
{
    d->checkPlace();
    d->startCell(nullptr);
    d->rows.append("<v>", 3);
    appendNumber(d->rows, value);
    d->rows.append("</v></c>", 8);
    ++d->col;
}

void XlsxSheetWriter::decimal(double value)
{
    if (!std::isfinite(value))
        value = 0.0;
    d->checkPlace();
    d->startCell(nullptr);
    d->rows.append("<v>", 3);
    // The shortest text that reads back as the same double.
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    d->rows.append(buf, r.ptr - buf);
    d->rows.append("</v></c>", 8);
    ++d->col;
}

void XlsxSheetWriter::endRow()
{
    // An empty row past the last one is refused too: the next row would be.
    if (!d->rowOpen && d->row >= kMaxRows)
        tooLong();
    if (d->rowOpen)
        d->rows.append("</row>", 6);
    d->rowOpen = false;
    if (d->rows.size() >= kRowsChunk) {
        if (!d->body) {
            d->body.emplace(true);
            d->body->write("<sheetData>");
        }
        d->body->write(d->rows);
        d->rows.resize(0);
    }
    ++d->row;
    d->col = 0;
}

void XlsxSheetWriter::textRow(const QStringList &values)
{
    for (const QString &v : values)
        text(v);
    endRow();
}

QByteArray XlsxSheetWriter::finish()
{
    if (d->finished)
        throw std::runtime_error("Classeur déjà fermé");
    d->finished = true;
    if (d->rowOpen)
        endRow();

    QByteArray dimension("<dimension ref=\"A1");
    if (d->maxCol >= 0 && d->row > 0) {
        dimension.append(':');
        appendColumn(dimension, d->maxCol);
        appendNumber(dimension, d->row);
    }
    dimension.append("\"/>");

    QByteArray workbook(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                        "\n"
                        R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
                        R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
                        R"(<sheets><sheet name=")");
    workbook.append(d->sheetName);
    workbook.append(R"(" sheetId="1" r:id="rId1"/></sheets></workbook>)");

    ZipWriter &zip = d->zip;
    zip.add("[Content_Types].xml", QByteArrayView(kContentTypes));
    zip.add("_rels/.rels", QByteArrayView(kRootRels));
    zip.add("docProps/app.xml", QByteArrayView(kApp));
    zip.add("xl/workbook.xml", workbook);
    zip.add("xl/_rels/workbook.xml.rels", QByteArrayView(kWorkbookRels));
    zip.add("xl/styles.xml", QByteArrayView(kStyles));
    DeflateStream small(false);
    DeflateStream &body = d->body ? *d->body : small;
    if (!d->body)
        small.write("<sheetData>");
    body.write(d->rows);
    d->rows.clear();
    body.write("</sheetData></worksheet>");
    body.end(true);
    DeflateStream head(false);
    head.write(kSheetHead);
    head.write(dimension);
    head.end(false);
    zip.addDeflated("xl/worksheets/sheet1.xml", {&head, &body});
    return zip.finish();
}
