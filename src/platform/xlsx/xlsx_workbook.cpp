#include "platform/xlsx/xlsx_workbook.h"

#include "platform/memory_trim.h"
#include "platform/parallel_ranges.h"
#include "platform/xlsx/zip_writer.h"

#include <QStringEncoder>
#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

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
// The fewest rows worth a thread of their own: below, starting it costs about
// what it saves.
constexpr qint64 kRangeRows = 2048;
// The most a cell other than a text takes, its place and markup included.
constexpr qsizetype kCellRoom = 96;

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
const char kSheetTail[] = "</sheetData></worksheet>";

// Column letters, A for 0; `out` holds at least 3.
int columnLetters(char *out, qint64 col)
{
    char letters[8];
    int n = 0;
    for (qint64 c = col + 1; c > 0 && n < 8; c = (c - 1) / 26)
        letters[n++] = char('A' + (c - 1) % 26);
    for (int i = 0; i < n; ++i)
        out[i] = letters[n - 1 - i];
    return n;
}

void appendColumn(QByteArray &out, qint64 col)
{
    char letters[8];
    out.append(letters, columnLetters(letters, col));
}

void appendNumber(QByteArray &out, qint64 value)
{
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr - buf);
}

bool isHexDigit(char16_t c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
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
        } else if (c == '_' && i + 5 < n && (s[i + 1] == 'x' || s[i + 1] == 'X') && isHexDigit(char16_t(s[i + 2])) &&
                   isHexDigit(char16_t(s[i + 3])) && isHexDigit(char16_t(s[i + 4])) && isHexDigit(char16_t(s[i + 5]))) {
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

// The rows of one range of the sheet, from a given row: their XML is built a
// chunk at a time in a buffer of its own and handed to a compressor, so that a
// range holds its compressed bytes, never its whole XML.
struct XlsxRowWriter::Part
{
    explicit Part(qint64 firstRow = 0)
        : row(firstRow)
    {
    }

    // A range's part: its buffer large enough to get pages of its own (only the
    // first chunk's are touched), as the compressor's are. glibc keeps resident
    // what an idle thread's arena grew to, even once trimmed.
    static std::unique_ptr<Part> range(qint64 firstRow)
    {
        auto part = std::make_unique<Part>(firstRow);
        part->room(std::max<qsizetype>(kRowsChunk, qsizetype(MemoryTrim::kApartBytes)));
        part->stream = std::make_unique<DeflateStream>(true);
        return part;
    }

    qint64 row;
    qint64 col = 0;
    qint64 maxCol = -1;
    bool rowOpen = false;
    // The open row's number, written in each of its cells.
    char rowNumber[24];
    int rowNumberSize = 0;

    // Rows that never fill a chunk are stored as they are: a compressor's set-up
    // would cost more than it saves. A range of a long list has one from the start.
    std::unique_ptr<DeflateStream> stream;
    std::unique_ptr<char[]> buf;
    qsizetype capacity = 0;
    qsizetype used = 0;

    QByteArray utf8;
    QByteArray escaped;
    QStringEncoder encoder{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};

    // Room for `n` more bytes; the buffer grows only for a long text.
    char *room(qsizetype n)
    {
        if (used + n > capacity) {
            const qsizetype wanted = std::max(used + n, kRowsChunk + (kRowsChunk >> 2));
            auto grown = std::make_unique_for_overwrite<char[]>(size_t(wanted));
            if (used > 0)
                std::memcpy(grown.get(), buf.get(), size_t(used));
            buf = std::move(grown);
            capacity = wanted;
        }
        return buf.get() + used;
    }

    // A cell past the sheet's last row or column is refused before anything of
    // it is written, even an empty one.
    void checkPlace() const
    {
        if (col >= kMaxCols)
            tooWide();
        if (row >= kMaxRows)
            tooLong();
    }

    static char *put(char *p, const char *s, size_t n)
    {
        std::memcpy(p, s, n);
        return p + n;
    }

    // `p` has room for the row's and the cell's openings.
    char *startCell(char *p, const char *type, size_t typeSize)
    {
        if (!rowOpen) {
            rowNumberSize = int(std::to_chars(rowNumber, rowNumber + sizeof rowNumber, row + 1).ptr - rowNumber);
            p = put(p, "<row r=\"", 8);
            p = put(p, rowNumber, size_t(rowNumberSize));
            p = put(p, "\">", 2);
            rowOpen = true;
        }
        p = put(p, "<c r=\"", 6);
        if (col < 26)
            *p++ = char('A' + col);
        else
            p += columnLetters(p, col);
        p = put(p, rowNumber, size_t(rowNumberSize));
        *p++ = '"';
        p = put(p, type, typeSize);
        *p++ = '>';
        maxCol = std::max(maxCol, col);
        return p;
    }

    // The text's UTF-8 as XML character data straight from its UTF-16, for the
    // usual texts; false, with nothing kept, for one that needs the format's
    // escapes or holds a pair (the general route writes those).
    static bool plainText(char *&out, QStringView s)
    {
        char *p = out;
        const char16_t *u = s.utf16();
        const qsizetype n = s.size();
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t c = u[i];
            if (c < 0x80) {
                if (c >= 0x20 && c != '&' && c != '<' && c != '>' && c != '_') {
                    *p++ = char(c);
                } else if (c == '&') {
                    p = put(p, "&amp;", 5);
                } else if (c == '<') {
                    p = put(p, "&lt;", 4);
                } else if (c == '>') {
                    p = put(p, "&gt;", 4);
                } else if (c == '\t' || c == '\n') {
                    *p++ = char(c);
                } else if (c == '_') {
                    if (i + 5 < n && (u[i + 1] == 'x' || u[i + 1] == 'X') && isHexDigit(u[i + 2]) &&
                        isHexDigit(u[i + 3]) && isHexDigit(u[i + 4]) && isHexDigit(u[i + 5]))
                        return false;
                    *p++ = '_';
                } else {
                    return false;
                }
            } else if (c < 0x800) {
                *p++ = char(0xC0 | (c >> 6));
                *p++ = char(0x80 | (c & 0x3F));
            } else if ((c >= 0xD800 && c <= 0xDFFF) || c >= 0xFFFE) {
                return false;
            } else {
                *p++ = char(0xE0 | (c >> 12));
                *p++ = char(0x80 | ((c >> 6) & 0x3F));
                *p++ = char(0x80 | (c & 0x3F));
            }
        }
        out = p;
        return true;
    }

    void text(const QString &value)
    {
        checkPlace();
        if (!value.isEmpty()) {
            QStringView cell(value);
            if (cell.size() > kMaxCellChars) {
                cell = cell.left(kMaxCellChars);
                // Never half of a pair: its high half alone would show as U+FFFD.
                if (cell.back().isHighSurrogate() && value.at(kMaxCellChars).isLowSurrogate())
                    cell.chop(1);
            }
            // Spaces at either end are kept only when said so.
            const bool edges = cell.front().isSpace() || cell.back().isSpace();
            static const char open[] = "<is><t>";
            static const char openKept[] = "<is><t xml:space=\"preserve\">";
            static const char close[] = "</t></is></c>";
            static const char type[] = " t=\"inlineStr\"";
            // A unit is at most 5 bytes here (&amp;).
            char *p = room(kCellRoom + qsizetype(sizeof openKept) + 5 * cell.size());
            p = startCell(p, type, sizeof type - 1);
            p = edges ? put(p, openKept, sizeof openKept - 1) : put(p, open, sizeof open - 1);
            if (!plainText(p, cell)) {
                utf8.resize(encoder.requiredSpace(cell.size()));
                const char *end = encoder.appendToBuffer(utf8.data(), cell);
                escaped.resize(0);
                appendEscaped(escaped, utf8.constData(), end - utf8.constData());
                const qsizetype at = p - buf.get();
                used = at;
                p = room(escaped.size() + qsizetype(sizeof close));
                p = put(p, escaped.constData(), size_t(escaped.size()));
            }
            p = put(p, close, sizeof close - 1);
            used = p - buf.get();
        }
        ++col;
    }

    void integer(qint64 value) { number(value); }

    void decimal(double value)
    {
        // The shortest text that reads back as the same double; none for what is no number.
        number(std::isfinite(value) ? value : 0.0);
    }

    template <class Number> void number(Number value)
    {
        checkPlace();
        char *p = startCell(room(kCellRoom), "", 0);
        p = put(p, "<v>", 3);
        p = std::to_chars(p, p + 32, value).ptr;
        p = put(p, "</v></c>", 8);
        used = p - buf.get();
        ++col;
    }

    void endRow()
    {
        // An empty row past the last one is refused too: the next row would be.
        if (!rowOpen && row >= kMaxRows)
            tooLong();
        if (rowOpen) {
            char *p = room(6);
            put(p, "</row>", 6);
            used += 6;
        }
        rowOpen = false;
        if (used >= kRowsChunk) {
            if (!stream)
                stream = std::make_unique<DeflateStream>(true);
            stream->write(QByteArrayView(buf.get(), used));
            used = 0;
        }
        ++row;
        col = 0;
    }

    // The rows written here, then `tail`, as a stream ended (on a byte boundary
    // unless `last`); none when there is nothing to end.
    std::unique_ptr<DeflateStream> close(QByteArrayView tail, bool last)
    {
        std::unique_ptr<DeflateStream> s = std::move(stream);
        if (!s && used == 0 && tail.isEmpty())
            return nullptr;
        if (!s)
            s = std::make_unique<DeflateStream>(false);
        s->write(QByteArrayView(buf.get(), used));
        s->write(tail);
        s->end(last);
        used = 0;
        return s;
    }

    // Takes on where `other` stopped, its rows written before.
    void continueFrom(const Part &other)
    {
        if (&other == this)
            return;
        row = other.row;
        col = other.col;
        rowOpen = other.rowOpen;
        maxCol = std::max(maxCol, other.maxCol);
        std::memcpy(rowNumber, other.rowNumber, sizeof rowNumber);
        rowNumberSize = other.rowNumberSize;
    }
};

void XlsxRowWriter::text(const QString &value)
{
    d->text(value);
}

void XlsxRowWriter::integer(qint64 value)
{
    d->integer(value);
}

void XlsxRowWriter::decimal(double value)
{
    d->decimal(value);
}

struct XlsxSheetWriter::State
{
    ZipWriter zip;
    QByteArray sheetName;
    // The rows written here; those of ranges written before, in order, as ended streams.
    XlsxRowWriter::Part part;
    std::vector<std::unique_ptr<DeflateStream>> written;
    bool finished = false;

    void take(XlsxRowWriter::Part &range)
    {
        if (std::unique_ptr<DeflateStream> s = range.close({}, false))
            written.push_back(std::move(s));
        part.continueFrom(range);
    }
};

XlsxSheetWriter::XlsxSheetWriter(const QString &sheetName)
    : d(std::make_unique<State>())
{
    if (!validSheetName(sheetName))
        throw std::runtime_error("Feuille impossible à créer");
    const QByteArray name = sheetName.toUtf8();
    appendEscaped(d->sheetName, name.constData(), name.size());
}

XlsxSheetWriter::~XlsxSheetWriter() = default;

void XlsxSheetWriter::text(const QString &value)
{
    d->part.text(value);
}

void XlsxSheetWriter::integer(qint64 value)
{
    d->part.integer(value);
}

void XlsxSheetWriter::decimal(double value)
{
    d->part.decimal(value);
}

void XlsxSheetWriter::endRow()
{
    d->part.endRow();
}

void XlsxSheetWriter::textRow(const QStringList &values)
{
    for (const QString &v : values)
        text(v);
    endRow();
}

void XlsxSheetWriter::rows(qint64 count, const RowFunction &row, int ranges)
{
    using Part = XlsxRowWriter::Part;
    if (d->part.rowOpen)
        d->part.endRow();
    if (count <= 0)
        return;
    const qint64 n = std::clamp<qint64>(ranges > 0 ? ranges : ParallelRanges::count(count, kRangeRows), 1, count);
    if (n == 1) {
        XlsxRowWriter cells(d->part);
        for (qint64 i = 0; i < count; ++i) {
            row(i, cells);
            d->part.endRow();
        }
        return;
    }

    // Contiguous ranges, each with its rows' numbers; what each one writes is
    // joined after the rows before it, in order.
    d->take(d->part);
    const qint64 firstRow = d->part.row;
    const auto first = [count, n](qint64 k) { return ParallelRanges::first(count, n, k); };
    std::vector<std::unique_ptr<Part>> parts;
    parts.reserve(size_t(n));
    for (qint64 k = 0; k < n; ++k)
        parts.push_back(Part::range(firstRow + first(k)));
    // Ranges after a failed one stop early: what they wrote is dropped anyway.
    std::atomic<qint64> failedAt{n};
    // The sheet as row after row would have left it: the ranges before the first
    // failure, and that one up to its failure.
    const auto join = [&] {
        const qint64 failed = failedAt.load();
        for (qint64 k = 0; k < n; ++k) {
            Part &part = *parts[size_t(k)];
            if (k == failed) {
                d->take(part);
                return;
            }
            if (part.stream)
                d->written.push_back(std::move(part.stream));
            d->part.continueFrom(part);
        }
    };
    try {
        ParallelRanges::run(n, [&](qint64 k) {
            try {
                Part &part = *parts[size_t(k)];
                XlsxRowWriter cells(part);
                for (qint64 i = first(k), end = first(k + 1); i < end; ++i) {
                    if (failedAt.load(std::memory_order_relaxed) < k)
                        return;
                    row(i, cells);
                    part.endRow();
                }
                // The compressor's last bytes and its end, in this thread too.
                part.stream = part.close({}, false);
            } catch (...) {
                qint64 at = failedAt.load();
                while (k < at && !failedAt.compare_exchange_weak(at, k)) {
                }
                throw;
            }
        });
    } catch (...) {
        join();
        throw;
    }
    join();
}

QByteArray XlsxSheetWriter::finish()
{
    if (d->finished)
        throw std::runtime_error("Classeur déjà fermé");
    d->finished = true;
    XlsxRowWriter::Part &part = d->part;
    if (part.rowOpen)
        part.endRow();

    QByteArray head(kSheetHead);
    head.append("<dimension ref=\"A1");
    if (part.maxCol >= 0 && part.row > 0) {
        head.append(':');
        appendColumn(head, part.maxCol);
        appendNumber(head, part.row);
    }
    head.append("\"/><sheetData>");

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
    // The head, which holds the dimension, is made last and put before the rows.
    DeflateStream headStream(false);
    headStream.write(head);
    headStream.end(false);
    const std::unique_ptr<DeflateStream> tail = part.close(QByteArrayView(kSheetTail), true);
    std::vector<const DeflateStream *> streams{&headStream};
    for (const std::unique_ptr<DeflateStream> &s : d->written)
        streams.push_back(s.get());
    streams.push_back(tail.get());
    zip.addDeflated("xl/worksheets/sheet1.xml", streams);
    d->written.clear();
    return zip.finish();
}
