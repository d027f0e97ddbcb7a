/*
 * Builds a PDF file by hand from drawing calls. Each page runs beginPage, then fill, line, path,
 * gradient and text calls, then endPage. Those calls append operators to the page's content
 * stream, and endPage compresses it and writes the page object. Coordinates arrive in device units
 * and are written as hundredths of a point, with y flipped against the page height. Colour, line
 * width, font and spacing are cached per page, so a repeated value writes no operator. Text is
 * drawn by glyph index, and each glyph drawn records the character it prints. finish then subsets
 * each face to those glyphs and writes the font objects, shadings, shared resources, page tree,
 * catalog, info and cross-reference table, using offsets that beginObject recorded.
 */
#include "platform/pdf/pdf_writer.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <zlib.h>

namespace Pdf {

namespace {

// Content streams are most of a large document's bytes: the fastest level is within a
// few per cent of the default's size at a third of its time.
constexpr int kDeflateLevel = 1;

// Reads a big-endian 16-bit value, as font tables store them. A read past the end gives 0, so a
// short or missing table yields zeros instead of reading out of range.
quint16 be16(const QByteArray &b, qsizetype at)
{
    if (at + 2 > b.size())
        return 0;
    return quint16((quint8(b[at]) << 8) | quint8(b[at + 1]));
}

// Two 16-bit halves, each bounds-checked on its own.
quint32 be32(const QByteArray &b, qsizetype at)
{
    return (quint32(be16(b, at)) << 16) | be16(b, at + 2);
}

// Appends in big-endian order, as the font tables and the cmap built below need.
void putBe16(QByteArray &b, quint16 v)
{
    b.append(char(v >> 8));
    b.append(char(v & 0xFF));
}

void putBe32(QByteArray &b, quint32 v)
{
    putBe16(b, quint16(v >> 16));
    putBe16(b, quint16(v & 0xFFFF));
}

// Overwrites bytes in place with no bounds check: at + 2 must lie inside b.
void set16(QByteArray &b, qsizetype at, quint16 v)
{
    b[at] = char(v >> 8);
    b[at + 1] = char(v & 0xFF);
}

void set32(QByteArray &b, qsizetype at, quint32 v)
{
    set16(b, at, quint16(v >> 16));
    set16(b, at + 2, quint16(v & 0xFFFF));
}

// The TrueType table checksum: the sum of big-endian 32-bit words, wrapping modulo 2^32, with a
// last partial word padded with zero bytes.
quint32 checksum(const QByteArray &b)
{
    quint32 sum = 0;
    for (qsizetype i = 0; i < b.size(); i += 4) {
        quint32 v = 0;
        for (int k = 0; k < 4; ++k)
            v = (v << 8) | (i + k < b.size() ? quint8(b[i + k]) : 0);
        sum += v;
    }
    return sum;
}

const char kHex[] = "0123456789abcdef";

// Appends the low 16 bits of v as four lowercase hex digits, the form that glyph codes and UTF-16
// units take in strings and CMaps.
void hex4(QByteArray &out, quint32 v)
{
    const char s[4] = {kHex[(v >> 12) & 15], kHex[(v >> 8) & 15], kHex[(v >> 4) & 15], kHex[v & 15]};
    out.append(s, 4);
}

// A number with `decimals` implied decimals, trailing zeros dropped, then a space.
void number(QByteArray &out, qint64 v, int decimals)
{
    // Built backwards from the end of buf: the trailing space first, then the fraction, the point,
    // the integer digits and the sign. For example, v = 1250 with 2 decimals gives "12.5 ", and v
    // = -7 gives "-0.07 ".
    char buf[32];
    char *end = buf + sizeof buf;
    char *p = end;
    *--p = ' ';
    const bool negative = v < 0;
    quint64 u = negative ? quint64(-v) : quint64(v);
    quint64 scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    quint64 frac = u % scale;
    u /= scale;
    if (frac) {
        int digits = decimals;
        while (frac % 10 == 0) {
            frac /= 10;
            --digits;
        }
        for (int i = 0; i < digits; ++i) {
            *--p = char('0' + frac % 10);
            frac /= 10;
        }
        *--p = '.';
    }
    do {
        *--p = char('0' + u % 10);
        u /= 10;
    } while (u);
    if (negative)
        *--p = '-';
    out.append(p, end - p);
}

void colour(QByteArray &out, const QColor &c)
{
    // Each channel becomes a fraction with three decimals, rounded to nearest: 128 gives (128000 +
    // 127) / 255 = 502, written "0.502 ", and 255 gives "1 ". Only rgb() is read, so alpha is not
    // written.
    const QRgb rgb = c.rgb();
    for (const int v : {qRed(rgb), qGreen(rgb), qBlue(rgb)})
        number(out, (v * 1000 + 127) / 255, 3);
}

QByteArray utf16Hex(const QString &s)
{
    // A PDF text string in hex: the byte-order mark FEFF, then each UTF-16 code unit, so any title
    // is written without regard to encoding.
    QByteArray out("<feff");
    for (const QChar c : s)
        hex4(out, c.unicode());
    out.append('>');
    return out;
}

// The PostScript name of a face: its family without spaces, then its style unless regular.
QByteArray postScriptName(const QRawFont &raw)
{
    // Only ASCII letters and digits are kept, so the name needs no escaping. A face with none of
    // them gives "Font".
    QByteArray name;
    for (const QChar c : raw.familyName())
        if (c.isLetterOrNumber() && c.unicode() < 128)
            name.append(char(c.unicode()));
    const QString style = raw.styleName();
    if (!style.isEmpty() && style.compare(QLatin1String("Regular"), Qt::CaseInsensitive) != 0) {
        name.append('-');
        for (const QChar c : style)
            if (c.isLetterOrNumber() && c.unicode() < 128)
                name.append(char(c.unicode()));
    }
    return name.isEmpty() ? QByteArray("Font") : name;
}

} // namespace

// One compressor for the document: setting one up costs more than a small page's stream.
struct Writer::Deflater
{
    z_stream z{};
    bool ready = false;
    // ready stays false when zlib fails to set up. Every call then returns an empty array, and
    // writeStream stores the data uncompressed.
    Deflater() { ready = deflateInit(&z, kDeflateLevel) == Z_OK; }
    ~Deflater()
    {
        if (ready)
            deflateEnd(&z);
    }
    QByteArray operator()(const QByteArray &data)
    {
        // deflateReset lets one z_stream serve every stream while keeping its allocation.
        if (!ready || deflateReset(&z) != Z_OK)
            return {};
        // deflateBound gives the most the compressed data can take, so one deflate with Z_FINISH
        // ends the stream. Any result other than Z_STREAM_END counts as failure.
        QByteArray out(qsizetype(deflateBound(&z, uLong(data.size()))), Qt::Uninitialized);
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
        z.avail_in = uInt(data.size());
        z.next_out = reinterpret_cast<Bytef *>(out.data());
        z.avail_out = uInt(out.size());
        if (deflate(&z, Z_FINISH) != Z_STREAM_END)
            return {};
        // total_out counts only this stream, because of the reset.
        out.resize(qsizetype(z.total_out));
        return out;
    }
};

struct Writer::Face
{
    // The face's number names it as /F<number>, id is its reserved Type0 object, and advances are
    // read from hmtx. Those advances drive both the pen tracking in textLine and the W array.
    QRawFont raw;
    QByteArray key;
    int number = 0;
    int id = 0; // the Type0 font's object
    int unitsPerEm = 1000;
    std::vector<quint16> advances; // font units, by glyph
    std::vector<char16_t> unicode; // what each drawn glyph prints, 0 when not drawn
    // Glyphs past the table take the last advance, and a face with no metrics gives 0. width
    // rounds to three decimals: with 2048 units per em, an advance of 1139 gives 556.152, the
    // value writeFace writes, so the pen textLine predicts is the reader's.
    qreal advance(quint32 g) const
    {
        if (advances.empty())
            return 0;
        return g < advances.size() ? advances[g] : advances.back();
    }
    // The advance in thousandths of an em as the widths array spells it.
    qreal width(quint32 g) const { return std::round(advance(g) * 1000.0 * 1000 / unitsPerEm) / 1000; }
};

// m_unit turns one device unit into hundredths of a point: 7200 hundredths per inch over dpi, so
// at 1200 dpi a device unit is 6. The catalog, page tree and resources are reserved here and
// written only in finish, once every page and face is known.
Writer::Writer(int dpi)
    : m_unit(7200.0 / dpi)
    , m_deflate(std::make_unique<Deflater>())
{
    m_out.reserve(1 << 16);
    // The header, then a comment line of high bytes, the usual way to mark a PDF file as binary.
    m_out.append("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
    newObject(); // 1: catalog
    m_pagesId = newObject();
    m_resourcesId = newObject();
}

Writer::~Writer() = default;

int Writer::newObject()
{
    // An object's number is its index in m_offsets. -1 means not written yet.
    m_offsets.push_back(-1);
    return int(m_offsets.size()) - 1;
}

void Writer::beginObject(int id)
{
    // Records the byte offset the xref will point at, so it must run right before the object's
    // text is appended.
    m_offsets[size_t(id)] = m_out.size();
    m_out.append(QByteArray::number(id));
    m_out.append(" 0 obj\n");
}

void Writer::writeStream(int id, const QByteArray &data, bool deflate, const QByteArray &extra)
{
    // A failed compression shows as an empty result for non-empty data. The stream is then written
    // raw without /Filter.
    const QByteArray packed = deflate ? (*m_deflate)(data) : QByteArray();
    const bool packedOk = deflate && (!packed.isEmpty() || data.isEmpty());
    const QByteArray &body = packedOk ? packed : data;
    beginObject(id);
    m_out.append("<< /Length ");
    m_out.append(QByteArray::number(body.size()));
    if (packedOk)
        m_out.append(" /Filter /FlateDecode");
    // extra carries further dictionary entries with a leading space, such as /Length1.
    m_out.append(extra);
    m_out.append(" >>\nstream\n");
    m_out.append(body);
    m_out.append("\nendstream\nendobj\n");
}

int Writer::face(const QRawFont &raw)
{
    // Faces are shared by family, style name, weight and style: asking again for the same face
    // returns its number and adds nothing.
    const QByteArray key = (raw.familyName() + QLatin1Char('/') + raw.styleName() + QLatin1Char('/') +
                            QString::number(int(raw.weight())) + QLatin1Char('/') + QString::number(int(raw.style())))
                               .toUtf8();
    for (const auto &f : m_faces)
        if (f->key == key)
            return f->number;
    auto f = std::make_unique<Face>();
    f->raw = raw;
    f->key = key;
    f->number = int(m_faces.size());
    // The Type0 object number is fixed now, so pages can use /F<number> at once; its body is
    // written in finish.
    f->id = newObject();
    const QByteArray head = raw.fontTable("head"), hhea = raw.fontTable("hhea"), hmtx = raw.fontTable("hmtx"),
                     maxp = raw.fontTable("maxp");
    // unitsPerEm sits at head offset 18. It is kept at 16 or more, so later divisions stay finite
    // when the table is missing.
    f->unitsPerEm = qMax<int>(16, be16(head, 18));
    const int glyphs = be16(maxp, 4);
    // numberOfHMetrics sits at hhea offset 34 and is capped by what hmtx holds, at 4 bytes per
    // long metric. numGlyphs sits at maxp offset 4.
    const int metrics = qMin<int>(be16(hhea, 34), int(hmtx.size() / 4));
    f->advances.resize(size_t(qMax(glyphs, metrics)));
    quint16 last = 0;
    // Glyphs after the last long metric repeat its advance, as TrueType defines. The vector has
    // the larger of the two counts, so any glyph of the face can be looked up.
    for (int g = 0; g < int(f->advances.size()); ++g) {
        if (g < metrics)
            last = be16(hmtx, qsizetype(g) * 4);
        f->advances[size_t(g)] = last;
    }
    // Every entry starts at 0: a glyph counts as drawn only once textLine records a character for
    // it.
    f->unicode.assign(f->advances.size(), 0);
    m_faces.push_back(std::move(f));
    return m_faces.back()->number;
}

void Writer::append(const char *s)
{
    m_content.append(s, qsizetype(std::strlen(s)));
}

// Content numbers are hundredths of a point: 1234 writes "12.34 ".
void Writer::num(qint64 hundredths)
{
    number(m_content, hundredths, 2);
}

void Writer::beginPage(const QSizeF &points)
{
    m_pageSize = points;
    // The page height in hundredths flips y, since PDF's origin is bottom-left and the caller's is
    // top-left.
    m_pageHeight = llround(points.height() * 100);
    m_content.clear();
    m_content.reserve(1 << 16);
    // The caches describe the state of one content stream, so each new page resets them and the
    // first use writes its operator. -1 never matches a real width or font. A spacing of 0 matches
    // PDF's default, so no Tc is needed until spacing differs.
    m_fillSet = m_strokeSet = false;
    m_lineWidth = -1;
    m_font = -1;
    m_fontSize = -1;
    m_charSpacing = 0;
    // Box borders join as Qt's pens do.
    append("2 j\n");
}

void Writer::endPage()
{
    // The content stream is numbered and written first, then the page object that refers to it.
    const int content = newObject();
    writeStream(content, m_content, true);
    const int page = newObject();
    beginObject(page);
    m_out.append("<< /Type /Page /Parent ");
    m_out.append(QByteArray::number(m_pagesId));
    m_out.append(" 0 R /MediaBox [0 0 ");
    QByteArray box;
    // number leaves a space after each value; trimmed removes the last one before the closing
    // bracket.
    number(box, llround(m_pageSize.width() * 100), 2);
    number(box, m_pageHeight, 2);
    m_out.append(box.trimmed());
    m_out.append("] /Resources ");
    m_out.append(QByteArray::number(m_resourcesId));
    m_out.append(" 0 R /Contents ");
    m_out.append(QByteArray::number(content));
    m_out.append(" 0 R >>\nendobj\n");
    m_pages.push_back(page);
    // squeeze gives back the page buffer's memory between pages.
    m_content.clear();
    m_content.squeeze();
}

void Writer::setFill(const QColor &c)
{
    const QRgb rgb = c.rgb();
    // A colour equal to the current fill writes nothing. The comparison is on rgb(), so colours
    // that differ only in alpha count as equal.
    if (m_fillSet && rgb == m_fill)
        return;
    m_fill = rgb;
    m_fillSet = true;
    colour(m_content, c);
    append("rg\n");
}

void Writer::setStroke(const QColor &c)
{
    const QRgb rgb = c.rgb();
    if (m_strokeSet && rgb == m_stroke)
        return;
    m_stroke = rgb;
    m_strokeSet = true;
    colour(m_content, c);
    append("RG\n");
}

void Writer::fillRects(const QRectF *rects, qsizetype count, const QColor &fill)
{
    if (count <= 0)
        return;
    setFill(fill);
    // Each edge is rounded on its own, and width and height come from the rounded edges, so
    // rectangles that share an edge share it exactly. With m_unit 6, left 100 and right 250 become
    // 600 and 1500, written "6 " and width "9 ". y is the bottom edge flipped against the page
    // height.
    for (qsizetype i = 0; i < count; ++i) {
        const QRectF &r = rects[i];
        const qint64 left = llround(r.left() * m_unit), right = llround(r.right() * m_unit);
        const qint64 top = llround(r.top() * m_unit), bottom = llround(r.bottom() * m_unit);
        num(left);
        num(m_pageHeight - bottom);
        num(right - left);
        num(bottom - top);
        append("re\n");
    }
    // All rectangles form one path, filled once.
    append("f\n");
}

void Writer::lines(const QLineF *lines, qsizetype count, const QColor &color, qreal width)
{
    if (count <= 0)
        return;
    setStroke(color);
    const qint64 w = llround(width * m_unit);
    // The width is scaled like coordinates and written only when it changes within the page.
    if (w != m_lineWidth) {
        m_lineWidth = w;
        num(w);
        append("w\n");
    }
    // All segments go into one path, stroked once.
    for (qsizetype i = 0; i < count; ++i) {
        x(lines[i].x1());
        y(lines[i].y1());
        append("m ");
        x(lines[i].x2());
        y(lines[i].y2());
        append("l\n");
    }
    append("S\n");
}

void Writer::pathOps(const QPainterPath &path)
{
    // open tracks a subpath begun by a move. Such a subpath is closed with h before the next move
    // and at the end, so every subpath is closed.
    bool open = false;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            if (open)
                append("h\n");
            x(e.x);
            y(e.y);
            append("m\n");
            open = true;
            break;
        case QPainterPath::LineToElement:
            x(e.x);
            y(e.y);
            append("l\n");
            break;
        // Qt stores a cubic as a CurveToElement holding the first control point, then two
        // CurveToDataElement entries holding the second control point and the end. All three are
        // written as one c, and the data entries are skipped. A curve lacking its two data entries
        // is dropped.
        case QPainterPath::CurveToElement:
            if (i + 2 < path.elementCount()) {
                const QPainterPath::Element c2 = path.elementAt(i + 1), to = path.elementAt(i + 2);
                x(e.x);
                y(e.y);
                x(c2.x);
                y(c2.y);
                x(to.x);
                y(to.y);
                append("c\n");
                i += 2;
            }
            break;
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    if (open)
        append("h\n");
}

void Writer::path(const QPainterPath &path, const QColor &fill, const QColor &stroke, qreal width)
{
    const bool fills = fill.isValid();
    const bool strokes = stroke.isValid() && width > 0;
    if (path.isEmpty() || (!fills && !strokes))
        return;
    if (fills)
        setFill(fill);
    if (strokes) {
        setStroke(stroke);
        const qint64 w = llround(width * m_unit);
        if (w != m_lineWidth) {
            m_lineWidth = w;
            num(w);
            append("w\n");
        }
    }
    pathOps(path);
    // Fills use the even-odd rule (f*, or B* when also stroked), so holes in a path stay empty.
    append(fills && strokes ? "B*\n" : fills ? "f*\n" : "S\n");
}

void Writer::gradient(const QPainterPath &path, qreal x0, qreal x1, const QColor &from, const QColor &to)
{
    if (path.isEmpty())
        return;
    // Each gradient gets its own shading object, used as /Sh<id> and listed in the resources by
    // finish. Both y coordinates are equal, so the axis is horizontal from x0 to x1, and /Extend
    // continues the end colours past both ends.
    const int id = newObject();
    QByteArray d("<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [");
    const qint64 y0 = m_pageHeight;
    number(d, llround(x0 * m_unit), 2);
    number(d, y0, 2);
    number(d, llround(x1 * m_unit), 2);
    number(d, y0, 2);
    d.append("] /Function << /FunctionType 2 /Domain [0 1] /C0 [");
    colour(d, from);
    d.append("] /C1 [");
    colour(d, to);
    d.append("] /N 1 >> /Extend [true true] >>");
    m_shadings.emplace_back(id, d);
    // The path becomes the clip (W n) inside q/Q, so the clip ends with the shading. Nothing
    // cached is changed inside, so the caches stay true after Q.
    append("q\n");
    pathOps(path);
    append("W n /Sh");
    m_content.append(QByteArray::number(id));
    append(" sh\nQ\n");
}

void Writer::beginText(int face, qreal pixelSize, qreal spacing, const QColor &color)
{
    // The face and size are kept for textLine until endText.
    m_textFace = m_faces[size_t(face)].get();
    m_textSize = pixelSize;
    setFill(color);
    append("BT\n");
    // pixelSize is in device units: with m_unit 6, a size of 150 gives 150 × 6 / 100 = 9 points.
    // Tf and Tc belong to text state that outlives ET, so they are written only when they change
    // within the page.
    const qreal points = pixelSize * m_unit / 100;
    if (m_font != face || m_fontSize != points) {
        m_font = face;
        m_fontSize = points;
        m_content.append("/F");
        m_content.append(QByteArray::number(face));
        m_content.append(' ');
        num(llround(points * 100));
        append("Tf\n");
    }
    const qint64 tc = llround(spacing * m_unit);
    if (tc != m_charSpacing) {
        m_charSpacing = tc;
        num(tc);
        append("Tc\n");
    }
    // The spacing as written, after rounding, so textLine predicts the pen as the reader will.
    m_textSpacing = qreal(tc) / m_unit;
    // BT resets the text matrix, so the first Td in the block is measured from the origin.
    m_lineX = m_lineY = 0;
}

void Writer::textLine(qreal baseline, const quint32 *glyphs, const char16_t *chars, const qreal *pens, qsizetype count)
{
    if (!m_textFace || count <= 0)
        return;
    Face &f = *m_textFace;
    // Td moves relative to the previous line start, hence the differences from m_lineX and
    // m_lineY.
    const qint64 lx = llround(pens[0] * m_unit), ly = m_pageHeight - llround(baseline * m_unit);
    num(lx - m_lineX);
    num(ly - m_lineY);
    append("Td\n");
    m_lineX = lx;
    m_lineY = ly;
    // The pen the reader will be at, in device units, from the face's advances as the
    // widths array spells them; a glyph the layout placed half a device unit away or more
    // is moved there, so the drift never grows.
    m_adjust.resize(size_t(count));
    bool adjusted = false;
    qreal pen = qreal(lx) / m_unit;
    for (qsizetype i = 0; i < count; ++i) {
        // The first character seen for a glyph is what that glyph prints in the subset's cmap and
        // in the ToUnicode map. Later characters for the same glyph are ignored.
        const quint32 g = glyphs[i];
        if (g < f.unicode.size() && f.unicode[g] == 0)
            f.unicode[g] = chars[i];
        qint64 adjust = 0;
        // A TJ number moves the next glyph left by thousandths of the font size, so a glyph wanted
        // further right gets a negative one. With size 150 and diff 0.8, adjust = round(-800 /
        // 150) = -5, the pen moves 0.75, and 0.05 remains. A diff under 0.5 writes nothing.
        if (i > 0) {
            const qreal diff = pens[i] - pen;
            if (std::abs(diff) >= 0.5) {
                adjust = llround(-diff * 1000 / m_textSize);
                pen -= qreal(adjust) * m_textSize / 1000;
                adjusted = adjusted || adjust != 0;
            }
        }
        m_adjust[size_t(i)] = adjust;
        // The advance as the reader computes it: the width-array value scaled to the size, plus
        // the character spacing.
        pen += f.width(g) * m_textSize / 1000 + m_textSpacing;
    }
    // With no adjustment the line is one Tj of hex codes. Otherwise it is a TJ array that closes
    // the hex string before each adjustment and opens a new one after it.
    if (adjusted)
        m_content.append('[');
    m_content.append('<');
    for (qsizetype i = 0; i < count; ++i) {
        if (m_adjust[size_t(i)] != 0) {
            m_content.append("> ");
            number(m_content, m_adjust[size_t(i)], 0);
            m_content.append('<');
        }
        // Identity-H codes are two bytes, equal to the glyph index.
        hex4(m_content, glyphs[i]);
    }
    append(adjusted ? ">] TJ\n" : "> Tj\n");
}

void Writer::endText()
{
    // Clearing the face makes textLine write nothing until the next beginText.
    append("ET\n");
    m_textFace = nullptr;
}

QByteArray Writer::subsetTrueType(const QRawFont &raw, const std::vector<char16_t> &unicode)
{
    const QByteArray head = raw.fontTable("head"), maxp = raw.fontTable("maxp"), hhea = raw.fontTable("hhea"),
                     hmtx = raw.fontTable("hmtx"), loca = raw.fontTable("loca"), glyf = raw.fontTable("glyf");
    // The subset needs head up to indexToLocFormat, maxp's glyph count, hhea's metric count and
    // the outlines. If any is lacking, the result is empty.
    if (head.size() < 54 || maxp.size() < 6 || hhea.size() < 36 || glyf.isEmpty() || loca.isEmpty())
        return {};
    const int glyphs = be16(maxp, 4);
    // indexToLocFormat sits at head offset 50: 1 means 32-bit offsets, otherwise 16-bit offsets
    // stored halved.
    const bool longLoca = be16(head, 50) == 1;
    const auto offset = [&](int g) -> quint32 {
        return longLoca ? be32(loca, qsizetype(g) * 4) : quint32(be16(loca, qsizetype(g) * 2)) * 2;
    };

    // Used glyphs, .notdef and every component of a composite.
    std::vector<bool> keep(size_t(glyphs), false);
    // This is a depth-first walk over composites. want marks a glyph once and queues it, so a
    // component shared by many composites is visited only once.
    std::vector<int> stack;
    const auto want = [&](int g) {
        if (g >= 0 && g < glyphs && !keep[size_t(g)]) {
            keep[size_t(g)] = true;
            stack.push_back(g);
        }
    };
    want(0);
    for (size_t g = 0; g < unicode.size(); ++g)
        if (unicode[g])
            want(int(g));
    while (!stack.empty()) {
        const int g = stack.back();
        stack.pop_back();
        const quint32 start = offset(g), end = offset(g + 1);
        // Glyphs with an empty or too-short outline, or one past the end of glyf, are kept as they
        // are.
        if (end <= start + 10 || end > quint32(glyf.size()))
            continue;
        // A negative numberOfContours marks a composite glyph.
        if (qint16(be16(glyf, start)) >= 0)
            continue; // simple outline
        // Components follow the 10-byte header: flags and glyph index, then arguments of 4 bytes
        // under flag 0x1 or 2 otherwise, then a scale of 2, 4 or 8 bytes under flag 0x8, 0x40 or
        // 0x80. Flag 0x20 says another component follows, and the loop also stops at the glyph's
        // end.
        qsizetype at = qsizetype(start) + 10;
        for (;;) {
            const quint16 flags = be16(glyf, at);
            want(be16(glyf, at + 2));
            at += 4 + ((flags & 0x1) ? 4 : 2);
            if (flags & 0x8)
                at += 2;
            else if (flags & 0x40)
                at += 4;
            else if (flags & 0x80)
                at += 8;
            if (!(flags & 0x20) || at >= qsizetype(end))
                break;
        }
    }

    QByteArray newGlyf, newLoca;
    newLoca.reserve(qsizetype(glyphs + 1) * 4);
    // Every glyph keeps its index, and dropped glyphs get an empty outline (equal consecutive
    // offsets). Glyph numbers in the content streams and CIDToGIDMap /Identity therefore stay
    // valid.
    for (int g = 0; g < glyphs; ++g) {
        putBe32(newLoca, quint32(newGlyf.size()));
        if (!keep[size_t(g)])
            continue;
        const quint32 start = offset(g), end = qMin<quint32>(offset(g + 1), quint32(glyf.size()));
        if (end > start)
            newGlyf.append(glyf.constData() + start, qsizetype(end - start));
        // Each outline is padded to 4 bytes. Offsets are always 32-bit, hence head's format is set
        // to 1 below.
        while (newGlyf.size() % 4)
            newGlyf.append('\0');
    }
    putBe32(newLoca, quint32(newGlyf.size()));

    // Metrics of the glyphs not kept are zero: the reader takes widths from the PDF.
    QByteArray newHmtx = hmtx;
    const int metrics = be16(hhea, 34);
    for (int g = 0; g < glyphs; ++g) {
        if (keep[size_t(g)])
            continue;
        // The first numberOfHMetrics glyphs have 4-byte entries (advance and side bearing); later
        // glyphs have only a 2-byte side bearing.
        const qsizetype at = g < metrics ? qsizetype(g) * 4 : qsizetype(metrics) * 4 + qsizetype(g - metrics) * 2;
        const qsizetype len = g < metrics ? 4 : 2;
        if (at + len <= newHmtx.size())
            std::memset(newHmtx.data() + at, 0, size_t(len));
    }

    QByteArray newHead = head;
    // checkSumAdjustment is zeroed so the whole-font checksum can be summed, and it is filled in
    // at the end.
    set32(newHead, 8, 0);
    set16(newHead, 50, 1);

    // A character map of the drawn characters, one segment each.
    std::map<char16_t, quint16> chars;
    // std::map keeps characters sorted, as format 4 needs. A character printed by two glyphs maps
    // to the lower-numbered one. 0xFFFF is left out because it is the closing segment.
    for (size_t g = 0; g < unicode.size(); ++g)
        if (unicode[g] && unicode[g] != 0xFFFF)
            chars.emplace(unicode[g], quint16(g));
    // The length is 16 + 8 per segment: a 14-byte header, a reserved pad and four 2-byte arrays.
    // With 5 segments, power is 4 and log 2, so searchRange is 8, entrySelector 2 and rangeShift
    // 2.
    const int segments = int(chars.size()) + 1;
    QByteArray sub;
    putBe16(sub, 4);
    putBe16(sub, quint16(16 + segments * 8));
    putBe16(sub, 0);
    putBe16(sub, quint16(segments * 2));
    int power = 1, log = 0;
    while (power * 2 <= segments) {
        power *= 2;
        ++log;
    }
    putBe16(sub, quint16(power * 2));
    putBe16(sub, quint16(log));
    putBe16(sub, quint16(segments * 2 - power * 2));
    for (const auto &[c, g] : chars)
        putBe16(sub, c);
    putBe16(sub, 0xFFFF);
    putBe16(sub, 0);
    for (const auto &[c, g] : chars)
        putBe16(sub, c);
    putBe16(sub, 0xFFFF);
    // idDelta g - c wraps modulo 65536 to give the glyph. The closing segment's delta of 1 maps
    // 0xFFFF to glyph 0, and every idRangeOffset is 0.
    for (const auto &[c, g] : chars)
        putBe16(sub, quint16(g - c));
    putBe16(sub, 1);
    for (int i = 0; i < segments; ++i)
        putBe16(sub, 0);
    QByteArray cmap;
    // The cmap header: version 0 and one subtable for platform 3, encoding 1, at offset 12.
    putBe16(cmap, 0);
    putBe16(cmap, 1);
    putBe16(cmap, 3);
    putBe16(cmap, 1);
    putBe32(cmap, 12);
    cmap.append(sub);

    // Only the 32-byte post header is kept, with its version set to 3.0, which carries no glyph
    // names.
    QByteArray post = raw.fontTable("post").left(32);
    if (post.size() == 32)
        set32(post, 0, 0x00030000);
    else
        post.clear();

    // std::map orders the directory by tag, as TrueType needs; the order is bytewise, so "OS/2"
    // comes before lowercase tags. Hinting tables and OS/2 are copied unchanged when present.
    std::map<QByteArray, QByteArray> tables{{"head", newHead}, {"hhea", hhea},    {"maxp", maxp}, {"hmtx", newHmtx},
                                            {"loca", newLoca}, {"glyf", newGlyf}, {"cmap", cmap}};
    for (const char *tag : {"cvt ", "fpgm", "prep", "OS/2"}) {
        const QByteArray t = raw.fontTable(tag);
        if (!t.isEmpty())
            tables.emplace(QByteArray(tag), t);
    }
    if (!post.isEmpty())
        tables.emplace(QByteArray("post"), post);

    QByteArray font;
    const int n = int(tables.size());
    // The search fields work as in the cmap but in 16-byte records: with 9 tables, searchRange is
    // 128, entrySelector 3 and rangeShift 16.
    int p2 = 1, lg = 0;
    while (p2 * 2 <= n) {
        p2 *= 2;
        ++lg;
    }
    putBe32(font, 0x00010000);
    putBe16(font, quint16(n));
    putBe16(font, quint16(p2 * 16));
    putBe16(font, quint16(lg));
    putBe16(font, quint16(n * 16 - p2 * 16));
    quint32 at = quint32(12 + n * 16);
    QByteArray body;
    qsizetype headAt = -1;
    // Offsets count from the file's start, past the 12-byte header and n directory records, and
    // each table is padded to 4 bytes.
    for (const auto &[tag, data] : tables) {
        font.append(tag.left(4));
        putBe32(font, checksum(data));
        putBe32(font, at + quint32(body.size()));
        putBe32(font, quint32(data.size()));
        if (tag == "head")
            headAt = qsizetype(at) + body.size();
        body.append(data);
        while (body.size() % 4)
            body.append('\0');
    }
    font.append(body);
    // The adjustment is 0xB1B0AFBA minus the checksum of the whole font, taken while the field is
    // still 0.
    if (headAt >= 0)
        set32(font, headAt + 8, 0xB1B0AFBAu - checksum(font));
    return font;
}

void Writer::writeFace(Face &f)
{
    // used lists the glyphs textLine recorded, in ascending order, which the W runs and the bfchar
    // entries rely on.
    std::vector<quint32> used;
    for (size_t g = 0; g < f.unicode.size(); ++g)
        if (f.unicode[g])
            used.push_back(quint32(g));
    const QByteArray head = f.raw.fontTable("head"), hhea = f.raw.fontTable("hhea"), os2 = f.raw.fontTable("OS/2");
    const qreal em = 1000.0 / f.unitsPerEm;
    const auto scaled = [&](qint16 v) { return QByteArray::number(qRound(v * em)); };

    // The subset's tag names the glyphs it holds.
    QCryptographicHash hash(QCryptographicHash::Md5);
    // Six letters from the MD5 of the glyph list, then '+', form the subset prefix, so the same
    // glyphs always give the same tag.
    for (const quint32 g : used)
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(&g), sizeof g));
    const QByteArray digest = hash.result();
    QByteArray name;
    for (int i = 0; i < 6; ++i)
        name.append(char('A' + quint8(digest[i]) % 26));
    name.append('+');
    name.append(postScriptName(f.raw));

    // The CIDFont, descriptor, font file and ToUnicode map are reserved first, so the Type0
    // dictionary can name them.
    const int cid = newObject(), descriptor = newObject(), file = newObject(), toUnicode = newObject();

    beginObject(f.id);
    m_out.append("<< /Type /Font /Subtype /Type0 /BaseFont /" + name + " /Encoding /Identity-H /DescendantFonts [" +
                 QByteArray::number(cid) + " 0 R] /ToUnicode " + QByteArray::number(toUnicode) + " 0 R >>\nendobj\n");

    QByteArray widths;
    // Consecutive glyph numbers share one entry: used glyphs 3, 4, 5 and 9 give "3 [w3 w4 w5] 9
    // [w9]". The values match Face::width, and chop drops the trailing space that number leaves.
    for (size_t i = 0; i < used.size();) {
        size_t j = i;
        widths.append(QByteArray::number(used[i]) + " [");
        while (j < used.size() && (j == i || used[j] == used[j - 1] + 1)) {
            number(widths, llround(f.advance(used[j]) * 1000.0 * 1000 / f.unitsPerEm), 3);
            ++j;
        }
        widths.chop(1);
        widths.append("] ");
        i = j;
    }
    beginObject(cid);
    m_out.append("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name +
                 " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor " +
                 QByteArray::number(descriptor) + " 0 R /CIDToGIDMap /Identity /W [" + widths.trimmed() +
                 "] >>\nendobj\n");

    // The cap height comes from OS/2 version 2 or later, at offset 88; otherwise hhea's ascender
    // is used.
    const qint16 capHeight = os2.size() >= 90 && be16(os2, 0) >= 2 ? qint16(be16(os2, 88)) : qint16(be16(hhea, 4));
    const bool bold = f.raw.weight() >= QFont::DemiBold;
    beginObject(descriptor);
    // FontBBox comes from head's xMin, yMin, xMax and yMax at offsets 36 to 42, scaled to 1000
    // units per em like every metric here. Flags 4 marks the font as symbolic.
    m_out.append("<< /Type /FontDescriptor /FontName /" + name + " /Flags 4 /FontBBox [" +
                 scaled(qint16(be16(head, 36))) + ' ' + scaled(qint16(be16(head, 38))) + ' ' +
                 scaled(qint16(be16(head, 40))) + ' ' + scaled(qint16(be16(head, 42))) + "] /ItalicAngle 0 /Ascent " +
                 scaled(qint16(be16(hhea, 4))) + " /Descent " + scaled(qint16(be16(hhea, 6))) + " /CapHeight " +
                 scaled(capHeight) + " /StemV " + (bold ? "120" : "80") + " /FontFile2 " + QByteArray::number(file) +
                 " 0 R >>\nendobj\n");

    const QByteArray subset = subsetTrueType(f.raw, f.unicode);
    // Length1 is the font's uncompressed size.
    writeStream(file, subset, true, " /Length1 " + QByteArray::number(subset.size()));

    QByteArray cmap("/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                    "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                    "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                    "1 begincodespacerange\n<0000> <ffff>\nendcodespacerange\n");
    // bfchar blocks hold at most 100 entries, each mapping a two-byte glyph code to the character
    // recorded for it.
    for (size_t i = 0; i < used.size(); i += 100) {
        const size_t end = qMin(used.size(), i + 100);
        cmap.append(QByteArray::number(qulonglong(end - i)) + " beginbfchar\n");
        for (size_t k = i; k < end; ++k) {
            cmap.append('<');
            hex4(cmap, used[k]);
            cmap.append("> <");
            hex4(cmap, f.unicode[used[k]]);
            cmap.append(">\n");
        }
        cmap.append("endbfchar\n");
    }
    cmap.append("endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n");
    writeStream(toUnicode, cmap, true);
}

QByteArray Writer::finish()
{
    // Faces are written last, once every page has drawn its glyphs, so each subset holds the
    // glyphs that were used.
    for (const auto &f : m_faces)
        writeFace(*f);
    for (const auto &[id, dict] : m_shadings) {
        beginObject(id);
        m_out.append(dict);
        m_out.append("\nendobj\n");
    }

    // One resource dictionary serves every page, listing each face as /F<number> and each shading
    // as /Sh<id>.
    beginObject(m_resourcesId);
    m_out.append("<< /ProcSet [/PDF /Text]");
    if (!m_faces.empty()) {
        m_out.append(" /Font <<");
        for (const auto &f : m_faces)
            m_out.append(" /F" + QByteArray::number(f->number) + ' ' + QByteArray::number(f->id) + " 0 R");
        m_out.append(" >>");
    }
    if (!m_shadings.empty()) {
        m_out.append(" /Shading <<");
        for (const auto &[id, dict] : m_shadings)
            m_out.append(" /Sh" + QByteArray::number(id) + ' ' + QByteArray::number(id) + " 0 R");
        m_out.append(" >>");
    }
    m_out.append(" >>\nendobj\n");

    beginObject(m_pagesId);
    m_out.append("<< /Type /Pages /Kids [");
    for (size_t i = 0; i < m_pages.size(); ++i) {
        if (i)
            m_out.append(' ');
        m_out.append(QByteArray::number(m_pages[i]) + " 0 R");
    }
    m_out.append("] /Count " + QByteArray::number(qulonglong(m_pages.size())) + " >>\nendobj\n");

    // The catalog takes object 1, which the trailer's /Root names.
    beginObject(1);
    m_out.append("<< /Type /Catalog /Pages " + QByteArray::number(m_pagesId) + " 0 R >>\nendobj\n");

    const int info = newObject();
    beginObject(info);
    m_out.append("<<");
    if (!m_title.isEmpty())
        m_out.append(" /Title " + utf16Hex(m_title));
    if (!m_creator.isEmpty())
        m_out.append(" /Creator " + utf16Hex(m_creator));
    m_out.append(" /Producer " + utf16Hex(m_creator.isEmpty() ? QStringLiteral("Mirvola") : m_creator));
    // The creation time is in UTC, marked Z.
    m_out.append(" /CreationDate (D:" +
                 QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + "Z)");
    m_out.append(" >>\nendobj\n");

    const qint64 xref = m_out.size();
    // Object 0 heads the free list. Every entry is exactly 20 bytes: a ten-digit offset, a
    // five-digit generation, n, a space and a newline.
    m_out.append("xref\n0 " + QByteArray::number(qulonglong(m_offsets.size())) + "\n0000000000 65535 f \n");
    char entry[] = "0000000000 00000 n \n";
    for (size_t i = 1; i < m_offsets.size(); ++i) {
        // An object never begun keeps -1 and is listed at offset 0.
        quint64 at = quint64(qMax<qint64>(0, m_offsets[i]));
        for (int d = 9; d >= 0; --d, at /= 10)
            entry[d] = char('0' + at % 10);
        m_out.append(entry, 20);
    }
    m_out.append("trailer\n<< /Size " + QByteArray::number(qulonglong(m_offsets.size())) + " /Root 1 0 R /Info " +
                 QByteArray::number(info) + " 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n");
    // The buffer is moved out, so the document is handed over whole without a copy.
    return std::move(m_out);
}

} // namespace Pdf
