/*
 * Lays out and renders PDF documents from a tree of blocks and tables. Context measures and draws
 * text and shapes in points, which it scales by m_k to device units, sending each drawing either
 * to the package's own Writer or to a QPainter over QPdfWriter. Document::render first places
 * blocks and table row segments on pages, then paints each page. The own-writer route is tried
 * first; a NeedsQtEngine thrown during painting, from a glyph the embedded face lacks or a colour
 * that is not opaque, restarts the whole document through Qt's engine. Table stores its cells
 * compactly and caches its layout for one width in prepare().
 */
#include "platform/pdf/pdf_layout.h"

#include "platform/memory_trim.h"
#include "platform/pdf/pdf_writer.h"

#include <QBuffer>
#include <QFile>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace Pdf {

namespace {
// Thrown while painting through our writer when a text holds a character the embedded
// face lacks (or a colour is not opaque): the document is then written by Qt's engine.
struct NeedsQtEngine
{
};
} // namespace

// Tab, no-break space and the other Unicode spaces listed each become one plain space, so wrap()
// splits on them and their width comes from the space glyph. A text holding none of them is
// returned as given, without a replacing pass.
QString normaliseSpaces(const QString &text)
{
    const auto special = [](QChar c) {
        const char16_t u = c.unicode();
        return u == u'\t' || u == 0x00A0 || u == 0x1680 || (u >= 0x2000 && u <= 0x200A) || u == 0x202F || u == 0x205F ||
               u == 0x3000;
    };
    if (std::none_of(text.cbegin(), text.cend(), special))
        return text;
    QString out = text;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        if (u == u'\t' || u == 0x00A0 || u == 0x1680 || (u >= 0x2000 && u <= 0x200A) || u == 0x202F || u == 0x205F ||
            u == 0x3000)
            c = QLatin1Char(' ');
    }
    return out;
}

// Registers the bundled regular and bold faces once, through the static, and keeps the family name
// of the first one that loads. The name "Liberation Sans" is used when neither resource yields a
// family.
QString fontFamily()
{
    static const QString family = [] {
        QString name;
        for (const char *path : {":/fonts/LiberationSans-Regular.ttf", ":/fonts/LiberationSans-Bold.ttf"}) {
            const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(path));
            if (id >= 0 && name.isEmpty()) {
                const QStringList families = QFontDatabase::applicationFontFamilies(id);
                if (!families.isEmpty())
                    name = families.first();
            }
        }
        return name.isEmpty() ? QStringLiteral("Liberation Sans") : name;
    }();
    return family;
}

// ---------------------------------------------------------------------------------------------
// Context

Context::Context(QPaintDevice *device)
    : m_device(device)
    , m_k(device->logicalDpiY() / 72.0)
{
}

// Keys pack the size in hundredths into the low 20 bits, bold into bit 20 and letter spacing in
// hundredths from bit 21, so a 9.5 pt bold style gives 950 | 1 << 20. The last key is tried first
// because consecutive draws mostly share a style. Entries are owned by m_owned, so pointers held
// in m_fonts, m_last and runs stay valid as entries are added.
Context::FontEntry &Context::entry(const TextStyle &style)
{
    const quint64 key = quint64(qRound(style.size * 100)) | (quint64(style.bold) << 20) |
                        (quint64(qRound(style.letterSpacing * 100)) << 21);
    if (key == m_lastKey)
        return *m_last;
    auto it = m_fonts.constFind(key);
    if (it != m_fonts.constEnd()) {
        m_lastKey = key;
        m_last = *it;
        return **it;
    }
    QFont f(fontFamily());
    f.setPointSizeF(style.size);
    f.setWeight(style.bold ? QFont::Bold : QFont::Normal);
    f.setHintingPreference(QFont::PreferNoHinting);
    if (style.letterSpacing != 0) {
        // Qt scales absolute spacing by the device's resolution in a way of its own:
        // measure what one unit gives on this device and ask for the points wanted.
        QFont probe = f;
        const qreal plain = QFontMetricsF(probe, m_device).horizontalAdvance(QStringLiteral("AAAA"));
        probe.setLetterSpacing(QFont::AbsoluteSpacing, 1);
        // Four letters are measured each way, so the difference divided by 4 is the added advance
        // per character for a spacing of 1. Asking for letterSpacing * m_k / unit then yields
        // letterSpacing points in device units. When the probe shows no change, spacing stays 0.
        const qreal unit = (QFontMetricsF(probe, m_device).horizontalAdvance(QStringLiteral("AAAA")) - plain) / 4;
        f.setLetterSpacing(QFont::AbsoluteSpacing, unit > 0 ? style.letterSpacing * m_k / unit : 0);
    }
    auto owned = std::make_unique<FontEntry>(f, m_device);
    FontEntry *e = owned.get();
    e->height = e->metrics.height();
    // The face the font database resolved for this device: the PDF writer embeds it as a
    // font (a face loaded from bytes would be drawn as outlines).
    e->raw = QRawFont::fromFont(QFont(f, m_device));
    // The raw face is kept only if it is a Liberation face whose pixel size lies within half a
    // device unit of size * m_k. At 1200 dpi a 10 pt style needs about 166.7. Otherwise it is
    // invalid, and every text in this style is measured and drawn through Qt's own metrics.
    if (!e->raw.familyName().contains(QLatin1String("Liberation")) || qAbs(e->raw.pixelSize() - style.size * m_k) > 0.5)
        e->raw = QRawFont();
    e->spacing = style.letterSpacing * m_k;
    e->ascent = e->raw.isValid() ? e->raw.ascent() : e->metrics.ascent();
    // Qt kerns from the face's kern table alone.
    e->kerned = e->raw.isValid() && !e->raw.fontTable("kern").isEmpty();
    m_owned.push_back(std::move(owned));
    m_fonts.insert(key, e);
    m_lastKey = key;
    m_last = e;
    return *e;
}

const QFont &Context::font(const TextStyle &style)
{
    return entry(style).font;
}

namespace {
// The first 128 glyphs resolved in a face get slots in order of first use. A pair of two slotted
// glyphs is cached in a 128 by 128 table, and any other pair in a hash.
constexpr int kSlots = 128; // characters with a dense row of kerning pairs
}

// Resolves a character's glyph once per face: code units below 256 go in a fixed array with a
// known flag, and others in a hash. An unresolved glyph keeps its default, and callers read index
// 0 as "not in this face". Each resolved glyph takes the next slot number.
const Context::Glyph &Context::glyph(FontEntry &e, char16_t c) const
{
    Glyph *g = nullptr;
    if (c < 256) {
        g = &e.latin[c];
        if (e.latinKnown[c])
            return *g;
        e.latinKnown[c] = true;
    } else {
        auto it = e.others.find(c);
        if (it != e.others.end())
            return *it;
        g = &*e.others.insert(c, Glyph{});
    }
    // A lone surrogate half is never in the face: such texts take Qt's shaping.
    if (!QChar::isSurrogate(c)) {
        const QList<quint32> index = e.raw.glyphIndexesForString(QString(QChar(c)));
        // More than one index, or index 0, leaves the character unresolved.
        if (index.size() == 1 && index.first() != 0) {
            const QList<QPointF> advance = e.raw.advancesForGlyphIndexes(index, QRawFont::KernedAdvances);
            if (advance.size() == 1) {
                g->index = index.first();
                g->advance = advance.first().x();
                g->slot = e.slotCount++;
            }
        }
    }
    return *g;
}

// The kern between a and b is the first advance of the pair shaped together, less a's own advance.
// With a at 1200 and a kerned first advance of 1150, the kern is -50. The slot table is made on
// first use and filled with NaN meaning "not yet asked".
qreal Context::kerning(FontEntry &e, const Glyph &a, const Glyph &b) const
{
    const auto ask = [&] {
        const QList<QPointF> pair =
            e.raw.advancesForGlyphIndexes(QList<quint32>{a.index, b.index}, QRawFont::KernedAdvances);
        return pair.isEmpty() ? 0.0 : pair.first().x() - a.advance;
    };
    if (a.slot < kSlots && b.slot < kSlots) {
        if (e.kerning.empty())
            e.kerning.assign(size_t(kSlots * kSlots), std::numeric_limits<float>::quiet_NaN());
        float &k = e.kerning[size_t(a.slot * kSlots + b.slot)];
        if (std::isnan(k))
            k = float(ask()); // whole 1/64 device units: exact in a float
        return k;
    }
    // Far pairs are keyed by both glyph indexes, a's in the high 32 bits.
    const quint64 key = (quint64(a.index) << 32) | b.index;
    auto it = e.farKerning.constFind(key);
    if (it == e.farKerning.constEnd())
        it = e.farKerning.insert(key, ask());
    return *it;
}

// Measures as drawText places glyphs: each glyph's advance, plus its kern with the next, plus the
// spacing; the last glyph adds its advance and the spacing too. Returns false, leaving width
// unusable, when the face is invalid or any character has no glyph.
bool Context::measure(FontEntry &e, QStringView line, qreal &width) const
{
    width = 0;
    if (!e.raw.isValid())
        return false;
    const Glyph *previous = nullptr;
    for (const QChar ch : line) {
        const Glyph &g = glyph(e, ch.unicode());
        if (g.index == 0)
            return false;
        if (previous)
            width += (previous->advance + (e.kerned ? kerning(e, *previous, g) : 0)) + e.spacing;
        previous = &g;
    }
    if (previous)
        width += previous->advance + e.spacing;
    return true;
}

// Lines that measure() rejects go to QFontMetricsF and are cached by content. Past 10000 entries
// the cache is emptied whole before the next insert.
qreal Context::deviceWidth(FontEntry &e, QStringView line)
{
    qreal w = 0;
    if (measure(e, line, w))
        return w;
    const QString text = line.toString();
    auto it = e.fallbackWidths.constFind(text);
    if (it != e.fallbackWidths.constEnd())
        return *it;
    if (e.fallbackWidths.size() > 10000)
        e.fallbackWidths.clear();
    return *e.fallbackWidths.insert(text, e.metrics.horizontalAdvance(text));
}

qreal Context::width(QStringView text, const TextStyle &style)
{
    return deviceWidth(entry(style), text) / m_k;
}

qreal Context::lineHeight(const TextStyle &style)
{
    return entry(style).height / m_k;
}

// Breaks at line feeds first, then between words at single spaces, so a run of spaces gives empty
// words that keep their gaps in the joined lines. A paragraph that fits, including an empty one,
// is kept whole.
QStringList Context::wrap(const QString &raw, const TextStyle &style, qreal width)
{
    const QString text = normaliseSpaces(raw);
    if (!text.contains(QLatin1Char('\n')) && this->width(text, style) <= width)
        return QStringList{text};
    QStringList lines;
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    for (const QString &para : paragraphs) {
        if (this->width(para, style) <= width) {
            lines << para;
            continue;
        }
        QString current;
        const QStringList words = para.split(QLatin1Char(' '));
        for (const QString &word : words) {
            const QString candidate = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
            if (this->width(candidate, style) <= width) {
                current = candidate;
                continue;
            }
            if (!current.isEmpty())
                lines << current;
            current = word;
            // A word wider than the column is broken where it must be: the longest
            // head that fits, found by halving (a long word costs a few measures a line).
            while (current.size() > 1 && this->width(current, style) > width) {
                // lo is a length known to fit and starts at 1, so each line takes at least one
                // character even when that character alone is too wide. For "abcdefgh" with five
                // fitting, lo ends at 5, "abcde" is emitted and "fgh" is tried again.
                qsizetype lo = 1, hi = current.size() - 1;
                while (lo < hi) {
                    const qsizetype mid = (lo + hi + 1) / 2;
                    if (this->width(QStringView(current).left(mid), style) <= width)
                        lo = mid;
                    else
                        hi = mid - 1;
                }
                lines << current.left(lo);
                current = current.mid(lo);
            }
        }
        // The last, partial line of every paragraph is emitted, even when it is empty.
        lines << current;
    }
    return lines;
}

// Draws one line in rect, placed horizontally by the style's alignment, with its baseline at
// rect's top plus the ascent. Glyphs go into a Run. When not batching, that is a local run drawn
// at once. When batching, it is the run of the same font entry and colour, drawn at flushText().
void Context::drawText(QStringView line, const TextStyle &style, const QRectF &rect)
{
    if (!painting() || line.isEmpty())
        return;
    FontEntry &e = entry(style);
    if (m_writer) {
        // Our writer paints only opaque colours. Any other colour throws, and the document
        // restarts on Qt's engine.
        if (style.color.alpha() != 255)
            throw NeedsQtEngine{};
        // The face is registered with the writer once per font entry, at its first text.
        if (e.face < 0 && e.raw.isValid())
            e.face = m_writer->face(e.raw);
    }
    Run single;
    Run *run = &single;
    if (m_batching) {
        const auto same = [&](const Run &r) { return r.font == &e && r.color == style.color; };
        auto it = std::find_if(m_runs.begin(), m_runs.end(), same);
        if (it == m_runs.end())
            it = m_runs.insert(m_runs.end(), Run{&e, style.color, {}, {}, {}, {}, {}});
        run = &*it;
    } else {
        single.font = &e;
        single.color = style.color;
    }
    // One pass sets the glyphs and measures the line: pen offsets first, placed once the
    // width, and so the alignment, is known.
    const qsizetype start = run->glyphs.size();
    bool ok = e.raw.isValid();
    qreal pen = 0;
    const Glyph *previous = nullptr;
    for (const QChar ch : line) {
        if (!ok)
            break;
        const Glyph &g = glyph(e, ch.unicode());
        if (g.index == 0) {
            ok = false;
            break;
        }
        if (previous)
            pen += (previous->advance + (e.kerned ? kerning(e, *previous, g) : 0)) + e.spacing;
        if (m_writer) {
            // Our writer sets a line as one string: a space is two bytes there, and the
            // extracted text keeps its word gaps as they are.
            run->glyphs.append(g.index);
            // The characters travel with the glyphs and pen offsets to textLine, one entry each.
            run->chars.push_back(ch.unicode());
            run->pens.push_back(pen);
        } else if (ch != QLatin1Char(' ')) {
            // A space draws nothing: Qt's engine's cost is per glyph, and readers of the
            // text find the word gap from the positions.
            run->glyphs.append(g.index);
            run->positions.append(QPointF(pen, 0));
        }
        previous = &g;
    }
    if (previous)
        pen += previous->advance + e.spacing;
    // A line with a missing glyph is measured by Qt instead, so its alignment still uses its full
    // width.
    const qreal width = ok ? pen : deviceWidth(e, line);
    const qreal w = width / m_k;
    qreal x = rect.x();
    if (style.align != Align::Left)
        x = style.align == Align::Right ? rect.right() - w : rect.x() + (rect.width() - w) / 2;
    // The baseline is rounded to a whole device unit. It uses the raw face's ascent when our
    // glyphs are drawn and Qt's metrics otherwise, matching the route that draws the line.
    const QPointF origin(dev(x), qRound(rect.y() * m_k + (ok ? e.ascent : e.metrics.ascent())));
    if (m_writer) {
        // On our writer a missing glyph cannot be drawn, so the whole document goes to Qt's
        // engine.
        if (!ok)
            throw NeedsQtEngine{};
        if (run->glyphs.size() > start) {
            // Each line records where its glyphs start in the run and its baseline; its pens
            // become absolute x here.
            run->lines.emplace_back(start, origin.y());
            for (size_t i = size_t(start); i < run->pens.size(); ++i)
                run->pens[i] += origin.x();
        }
        if (!m_batching)
            writeRun(single);
        return;
    }
    // On Qt's route with a missing glyph, this line's glyphs are taken back out of the run. The
    // line is then drawn at once by drawText, even inside a batch.
    if (!ok) {
        run->glyphs.resize(start);
        run->positions.resize(start);
        m_painter->setPen(style.color);
        m_painter->setFont(e.font);
        m_painter->drawText(origin, line.toString());
        return;
    }
    // Each glyph's x becomes absolute and is rounded to a whole device unit.
    for (qsizetype i = start; i < run->positions.size(); ++i)
        run->positions[i] = QPointF(qRound(origin.x() + run->positions[i].x()), origin.y());
    if (!m_batching)
        paintRun(single);
}

// One QGlyphRun per run, using the entry's raw face. Positions are already absolute device points,
// so the run is drawn at the origin.
void Context::paintRun(const Run &run)
{
    QGlyphRun glyphs;
    glyphs.setRawFont(run.font->raw);
    glyphs.setGlyphIndexes(run.glyphs);
    glyphs.setPositions(run.positions);
    m_painter->setPen(run.color);
    m_painter->drawGlyphRun(QPointF(), glyphs);
}

// Each line's glyphs run from its recorded start to the next line's start, or to the run's end for
// the last line. A run with no lines writes nothing.
void Context::writeRun(const Run &run)
{
    if (run.lines.empty())
        return;
    m_writer->beginText(run.font->face, run.font->raw.pixelSize(), run.font->spacing, run.color);
    for (size_t i = 0; i < run.lines.size(); ++i) {
        const qsizetype first = run.lines[i].first;
        const qsizetype end = i + 1 < run.lines.size() ? run.lines[i + 1].first : run.glyphs.size();
        m_writer->textLine(run.lines[i].second, run.glyphs.constData() + first, run.chars.data() + first,
                           run.pens.data() + first, end - first);
    }
    m_writer->endText();
}

// Ends batching and draws every collected run, one per font and colour, in the order they were
// first met. With neither a writer nor a painter set, the runs are dropped.
void Context::flushText()
{
    m_batching = false;
    if (m_writer) {
        for (const Run &run : m_runs)
            writeRun(run);
    } else if (m_painter) {
        for (const Run &run : m_runs)
            paintRun(run);
    }
    m_runs.clear();
}

void Context::drawLines(const QStringList &lines, const TextStyle &style, const QRectF &rect)
{
    // Lines are stacked one line height apart, with no extra gap.
    const qreal lh = lineHeight(style);
    qreal y = rect.y();
    for (const QString &l : lines) {
        drawText(l, style, QRectF(rect.x(), y, rect.width(), lh));
        y += lh;
    }
}

void Context::fillRect(const QRectF &rect, const QColor &fill)
{
    fillRects({rect}, fill);
}

void Context::fillRects(const QList<QRectF> &rects, const QColor &fill)
{
    // Rectangles are converted to device units once and sent in a single call. The brush is reset
    // afterwards so that later outlines are not filled.
    if (!painting() || rects.isEmpty())
        return;
    QList<QRectF> d;
    d.reserve(rects.size());
    for (const QRectF &r : rects)
        d.append(dev(r));
    if (m_writer) {
        if (fill.alpha() != 255)
            throw NeedsQtEngine{};
        m_writer->fillRects(d.constData(), d.size(), fill);
        return;
    }
    m_painter->setPen(Qt::NoPen);
    m_painter->setBrush(fill);
    m_painter->drawRects(d.constData(), int(d.size()));
    m_painter->setBrush(Qt::NoBrush);
}

namespace {
// A rounded rectangle as Qt draws one (four quarter arcs, one curve each), with every
// point on whole device units.
void addRounded(QPainterPath &path, const QRectF &r, qreal radius)
{
    // kappa sets a cubic's control points so that it follows a quarter circle. With a radius of
    // 30, the control points sit round(30 * 0.448) = 13 from the corner, and each arc ends 30 from
    // it.
    constexpr qreal kappa = 0.5522847498;
    // Each radius is capped at half the width or height, so a tall thin rectangle becomes a pill
    // rather than overlapping arcs.
    const qreal rx = qMin(radius, r.width() / 2), ry = qMin(radius, r.height() / 2);
    const qreal x = r.x(), y = r.y(), w = r.width(), h = r.height();
    const qreal cx = qRound(rx * (1 - kappa)), cy = qRound(ry * (1 - kappa));
    const qreal ax = qRound(rx), ay = qRound(ry);
    path.moveTo(x, y + ay);
    path.cubicTo(x, y + cy, x + cx, y, x + ax, y);
    path.lineTo(x + w - ax, y);
    path.cubicTo(x + w - cx, y, x + w, y + cy, x + w, y + ay);
    path.lineTo(x + w, y + h - ay);
    path.cubicTo(x + w, y + h - cy, x + w - cx, y + h, x + w - ax, y + h);
    path.lineTo(x + ax, y + h);
    path.cubicTo(x + cx, y + h, x, y + h - cy, x, y + h - ay);
    path.closeSubpath();
}

// A device rectangle, rounded when radius > 0, in the painter's pen and brush; the brush is
// reset after.
void paintBox(QPainter *painter, const QRectF &r, qreal radius)
{
    // An empty rectangle, or no radius, is drawn as a plain rectangle.
    if (radius > 0 && !r.isEmpty()) {
        QPainterPath path;
        addRounded(path, r, radius);
        painter->drawPath(path);
    } else {
        painter->drawRect(r);
    }
    painter->setBrush(Qt::NoBrush);
}
} // namespace

// Fill and border are both optional: an invalid colour skips it, and the border also needs a
// positive width. Radius and border width are in points and are multiplied by m_k for the device.
void Context::box(const QRectF &rect, qreal radius, const QColor &fill, const QColor &border, qreal borderWidth)
{
    if (!painting())
        return;
    if (m_writer) {
        const bool strokes = border.isValid() && borderWidth > 0;
        if ((fill.isValid() && fill.alpha() != 255) || (strokes && border.alpha() != 255))
            throw NeedsQtEngine{};
        const QRectF r = dev(rect);
        QPainterPath path;
        if (radius > 0 && !r.isEmpty())
            addRounded(path, r, radius * m_k);
        else
            path.addRect(r);
        // An invalid colour with width 0 tells the writer that there is no stroke.
        m_writer->path(path, fill, strokes ? border : QColor(), strokes ? borderWidth * m_k : 0);
        return;
    }
    m_painter->setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
    if (border.isValid() && borderWidth > 0)
        m_painter->setPen(QPen(border, borderWidth * m_k));
    else
        m_painter->setPen(Qt::NoPen);
    const QRectF r = dev(rect);
    paintBox(m_painter, r, radius * m_k);
}

// All rectangles go into one path filled in one call; Table uses it for each badge colour. A
// radius of 0 or less falls back to plain rectangles, and empty rectangles are skipped.
void Context::roundedBoxes(const QList<QRectF> &rects, qreal radius, const QColor &fill)
{
    if (!painting() || rects.isEmpty())
        return;
    if (radius <= 0) {
        fillRects(rects, fill);
        return;
    }
    QPainterPath path;
    for (const QRectF &rect : rects) {
        const QRectF r = dev(rect);
        if (!r.isEmpty())
            addRounded(path, r, radius * m_k);
    }
    if (m_writer) {
        if (fill.alpha() != 255)
            throw NeedsQtEngine{};
        m_writer->path(path, fill);
        return;
    }
    m_painter->setPen(Qt::NoPen);
    m_painter->setBrush(fill);
    m_painter->drawPath(path);
    m_painter->setBrush(Qt::NoBrush);
}

void Context::band(const QRectF &rect, qreal radius, const QColor &from, const QColor &to)
{
    if (!painting())
        return;
    const QRectF r = dev(rect);
    if (m_writer) {
        if (from.alpha() != 255 || to.alpha() != 255)
            throw NeedsQtEngine{};
        QPainterPath path;
        if (radius > 0 && !r.isEmpty())
            addRounded(path, r, radius * m_k);
        else
            path.addRect(r);
        m_writer->gradient(path, r.left(), r.right(), from, to);
        return;
    }
    // The gradient runs horizontally, from at the left edge to to at the right, on both routes.
    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    m_painter->setPen(Qt::NoPen);
    m_painter->setBrush(g);
    paintBox(m_painter, r, radius * m_k);
}

void Context::line(const QPointF &a, const QPointF &b, const QColor &color, qreal width)
{
    lines({QLineF(a, b)}, color, width);
}

void Context::lines(const QList<QLineF> &lines, const QColor &color, qreal width)
{
    if (!painting() || lines.isEmpty())
        return;
    QList<QLineF> d;
    d.reserve(lines.size());
    for (const QLineF &l : lines)
        d.append(QLineF(dev(l.p1()), dev(l.p2())));
    if (m_writer) {
        if (color.alpha() != 255)
            throw NeedsQtEngine{};
        m_writer->lines(d.constData(), d.size(), color, width * m_k);
        return;
    }
    // Flat caps end each line exactly at its points, with no extension beyond them.
    m_painter->setPen(QPen(color, width * m_k, Qt::SolidLine, Qt::FlatCap));
    m_painter->drawLines(d.constData(), int(d.size()));
}

// ---------------------------------------------------------------------------------------------
// Blocks

namespace {

// Text wrapped to the width it is given. Its height is the number of wrapped lines times the line
// height, and the wrap is redone at every height() and paint() call.
class TextBlock : public Block
{
public:
    TextBlock(QString text, TextStyle style)
        : m_text(std::move(text))
        , m_style(std::move(style))
    {
    }
    qreal height(Context &ctx, qreal width) const override
    {
        return ctx.wrap(m_text, m_style, width).size() * ctx.lineHeight(m_style);
    }
    void paint(Context &ctx, const QRectF &rect) const override
    {
        ctx.drawLines(ctx.wrap(m_text, m_style, rect.width()), m_style, rect);
    }
    qreal naturalWidth(Context &ctx) const override
    {
        qreal w = 0;
        for (const QString &p : normaliseSpaces(m_text).split(QLatin1Char('\n')))
            w = qMax(w, ctx.width(p, m_style));
        // The widest paragraph plus a hundredth of a point. A box sized to this width thus leaves
        // room for rounding when it subtracts its padding, before wrap() compares with <=.
        return w + 0.01;
    }

private:
    QString m_text;
    TextStyle m_style;
};

// isGap() marks it for Document. At the top of any page but the first it is dropped, and when it
// does not fit it ends the page without being placed.
class GapBlock : public Block
{
public:
    explicit GapBlock(qreal h)
        : m_h(h)
    {
    }
    qreal height(Context &, qreal) const override { return m_h; }
    void paint(Context &, const QRectF &) const override {}
    qreal naturalWidth(Context &) const override { return 0; }
    bool isGap() const override { return true; }

private:
    qreal m_h;
};

// Children are stacked top to bottom, each given the full width. Its natural width is the widest
// child's, or -1 as soon as any child has none.
class ColumnBlock : public Block
{
public:
    explicit ColumnBlock(std::vector<BlockPtr> children)
        : m_children(std::move(children))
    {
    }
    qreal height(Context &ctx, qreal width) const override
    {
        qreal h = 0;
        for (const BlockPtr &c : m_children)
            h += c->height(ctx, width);
        return h;
    }
    void paint(Context &ctx, const QRectF &rect) const override
    {
        qreal y = rect.y();
        for (const BlockPtr &c : m_children) {
            const qreal h = c->height(ctx, rect.width());
            c->paint(ctx, QRectF(rect.x(), y, rect.width(), h));
            y += h;
        }
    }
    qreal naturalWidth(Context &ctx) const override
    {
        qreal w = 0;
        for (const BlockPtr &c : m_children) {
            const qreal n = c->naturalWidth(ctx);
            if (n < 0)
                return -1;
            w = qMax(w, n);
        }
        return w;
    }

private:
    std::vector<BlockPtr> m_children;
};

// Items side by side: fixed widths, spacing between them, and flex shares of the rest. Its height
// is that of the tallest item.
class RowBlock : public Block
{
public:
    RowBlock(std::vector<RowItem> items, qreal spacing, VAlign valign)
        : m_items(std::move(items))
        , m_spacing(spacing)
        , m_valign(valign)
    {
    }
    // Width 500 with three items 10 apart, one fixed at 100 and two flex of 1 and 3: the rest is
    // 500 - 120 = 380, giving 95 and 285. When fixed widths and spacing exceed the width, flex
    // items get 0.
    std::vector<qreal> widths(qreal width) const
    {
        qreal fixed = m_spacing * qMax<qsizetype>(0, qsizetype(m_items.size()) - 1);
        qreal flex = 0;
        for (const RowItem &i : m_items) {
            if (i.fixed > 0)
                fixed += i.fixed;
            else
                flex += i.flex;
        }
        const qreal rest = qMax<qreal>(0, width - fixed);
        std::vector<qreal> out;
        for (const RowItem &i : m_items)
            out.push_back(i.fixed > 0 ? i.fixed : (flex > 0 ? rest * i.flex / flex : 0));
        return out;
    }
    qreal height(Context &ctx, qreal width) const override
    {
        const auto w = widths(width);
        qreal h = 0;
        for (size_t i = 0; i < m_items.size(); ++i)
            h = qMax(h, m_items[i].block->height(ctx, w[i]));
        return h;
    }
    void paint(Context &ctx, const QRectF &rect) const override
    {
        const auto w = widths(rect.width());
        qreal x = rect.x();
        for (size_t i = 0; i < m_items.size(); ++i) {
            const qreal h = m_items[i].block->height(ctx, w[i]);
            // With Center each item sits in the middle of the row's height; otherwise at its top.
            const qreal y = m_valign == VAlign::Center ? rect.y() + (rect.height() - h) / 2 : rect.y();
            m_items[i].block->paint(ctx, QRectF(x, y, w[i], h));
            x += w[i] + m_spacing;
        }
    }

private:
    std::vector<RowItem> m_items;
    qreal m_spacing;
    VAlign m_valign;
};

class BoxBlock : public Block
{
public:
    BoxBlock(BlockPtr child, BoxStyle style)
        : m_child(std::move(child))
        , m_style(std::move(style))
    {
    }
    // A positive style width is capped by the available width. A width of 0 shrinks the box to its
    // natural width, or fills when there is none. A negative width always fills.
    qreal boxWidth(Context &ctx, qreal available) const
    {
        if (m_style.width > 0)
            return qMin(m_style.width, available);
        if (m_style.width == 0) {
            const qreal n = naturalWidth(ctx);
            return n < 0 ? available : qMin(n, available);
        }
        return available;
    }
    qreal innerHeight(Context &ctx, qreal bw) const
    {
        const qreal inner = bw - m_style.padding.left() - m_style.padding.right();
        return m_child ? m_child->height(ctx, inner) : 0;
    }
    qreal height(Context &ctx, qreal width) const override
    {
        return innerHeight(ctx, boxWidth(ctx, width)) + m_style.padding.top() + m_style.padding.bottom();
    }
    void paint(Context &ctx, const QRectF &rect) const override
    {
        const qreal bw = boxWidth(ctx, rect.width());
        qreal x = rect.x();
        if (m_style.align == Align::Right)
            x = rect.right() - bw;
        else if (m_style.align == Align::Center)
            x = rect.x() + (rect.width() - bw) / 2;
        const qreal ih = innerHeight(ctx, bw);
        const QRectF r(x, rect.y(), bw, ih + m_style.padding.top() + m_style.padding.bottom());
        // A valid gradient end draws a band from fill to it. Otherwise a box is drawn when there
        // is a fill or a border; with neither, no background is drawn.
        if (m_style.gradientEnd.isValid())
            ctx.band(r, m_style.radius, m_style.fill, m_style.gradientEnd);
        else if (m_style.fill.isValid() || m_style.border.isValid())
            ctx.box(r, m_style.radius, m_style.fill, m_style.border, m_style.borderWidth);
        if (m_child)
            m_child->paint(ctx, QRectF(r.x() + m_style.padding.left(), r.y() + m_style.padding.top(),
                                       bw - m_style.padding.left() - m_style.padding.right(), ih));
    }
    // -1 means "takes the width given"; otherwise the child's natural width plus horizontal
    // padding.
    qreal naturalWidth(Context &ctx) const override
    {
        if (m_style.width > 0)
            return m_style.width;
        if (m_style.width < 0)
            return -1;
        const qreal n = m_child ? m_child->naturalWidth(ctx) : 0;
        return n < 0 ? -1 : n + m_style.padding.left() + m_style.padding.right();
    }

private:
    BlockPtr m_child;
    BoxStyle m_style;
};

// A strip of its own height with a line across its middle, whatever the line's thickness.
class RuleBlock : public Block
{
public:
    RuleBlock(qreal thickness, QColor color, qreal strip)
        : m_thickness(thickness)
        , m_color(color)
        , m_strip(strip)
    {
    }
    qreal height(Context &, qreal) const override { return m_strip; }
    void paint(Context &ctx, const QRectF &rect) const override
    {
        const qreal y = rect.y() + m_strip / 2;
        ctx.line(QPointF(rect.left(), y), QPointF(rect.right(), y), m_color, m_thickness);
    }

private:
    qreal m_thickness;
    QColor m_color;
    qreal m_strip;
};

// A fixed height with painting handed to the function, which receives the placed rectangle.
class CustomBlock : public Block
{
public:
    CustomBlock(qreal h, std::function<void(Context &, const QRectF &)> fn)
        : m_h(h)
        , m_fn(std::move(fn))
    {
    }
    qreal height(Context &, qreal) const override { return m_h; }
    void paint(Context &ctx, const QRectF &rect) const override { m_fn(ctx, rect); }

private:
    qreal m_h;
    std::function<void(Context &, const QRectF &)> m_fn;
};

} // namespace

BlockPtr text(const QString &t, const TextStyle &style)
{
    return std::make_shared<TextBlock>(t, style);
}
BlockPtr gap(qreal height)
{
    return std::make_shared<GapBlock>(height);
}
BlockPtr column(std::vector<BlockPtr> children)
{
    return std::make_shared<ColumnBlock>(std::move(children));
}
BlockPtr row(std::vector<RowItem> items, qreal spacing, VAlign valign)
{
    return std::make_shared<RowBlock>(std::move(items), spacing, valign);
}
BlockPtr box(BlockPtr child, const BoxStyle &style)
{
    return std::make_shared<BoxBlock>(std::move(child), style);
}
BlockPtr rule(qreal thickness, const QColor &color, qreal stripHeight)
{
    return std::make_shared<RuleBlock>(thickness, color, stripHeight);
}
BlockPtr custom(qreal height, std::function<void(Context &, const QRectF &)> paint)
{
    return std::make_shared<CustomBlock>(height, std::move(paint));
}

// ---------------------------------------------------------------------------------------------
// Table

Table::Table(std::vector<Column> columns, std::vector<Cell> head, TableStyle style)
    : m_columns(std::move(columns))
    , m_head(std::move(head))
    , m_style(std::move(style))
{
}

// One row start per row plus one, since each row's cells run from its start to the next.
void Table::reserve(qsizetype rows)
{
    m_rowStarts.reserve(size_t(rows) + 1);
    m_cells.reserve(size_t(rows) * m_columns.size());
    // A guess at the texts (a short word per cell) spares most of the buffer's regrowth.
    m_texts.reserve(rows * qsizetype(m_columns.size()) * 8);
}

// Each cell's text is appended to one shared buffer and kept as an offset and a length. Its style
// is stored once in m_styles and referred to by index, found by linear search on every field. A
// badge colour is stored once in m_badges as its index plus one, so 0 means no badge.
void Table::addRow(const std::vector<Cell> &cells)
{
    for (const Cell &c : cells) {
        StoredCell stored;
        stored.offset = quint32(m_texts.size());
        stored.length = quint32(c.text.size());
        m_texts.append(c.text);
        auto style = std::find_if(m_styles.begin(), m_styles.end(), [&](const TextStyle &s) {
            return s.size == c.style.size && s.bold == c.style.bold && s.color == c.style.color &&
                   s.letterSpacing == c.style.letterSpacing && s.align == c.style.align;
        });
        if (style == m_styles.end())
            style = m_styles.insert(m_styles.end(), c.style);
        stored.style = quint16(style - m_styles.begin());
        if (c.badge.isValid()) {
            auto badge = std::find(m_badges.begin(), m_badges.end(), c.badge);
            if (badge == m_badges.end())
                badge = m_badges.insert(m_badges.end(), c.badge);
            stored.badge = quint16(badge - m_badges.begin() + 1);
        }
        m_cells.push_back(stored);
    }
    // The end of this row is the start of the next.
    m_rowStarts.push_back(quint32(m_cells.size()));
}

// The text view points into m_texts, so it holds only until addRow appends more.
Table::CellView Table::cellAt(size_t index) const
{
    const StoredCell &c = m_cells[index];
    return CellView{QStringView(m_texts).mid(c.offset, c.length), &m_styles[c.style],
                    c.badge ? m_badges[c.badge - 1u] : QColor()};
}

namespace {
// True when the text has no line feed and none of the characters normaliseSpaces replaces, so it
// can be measured and drawn as stored.
bool printsAsIs(QStringView text)
{
    return std::none_of(text.cbegin(), text.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return u == u'\n' || u == u'\t' || u == 0x00A0 || u == 0x1680 || (u >= 0x2000 && u <= 0x200A) || u == 0x202F ||
               u == 0x205F || u == 0x3000;
    });
}
} // namespace

// Returns a cell's height and fills lines only when the text must change or wrap; empty lines
// means the text prints as stored on one line. A badge cell is always one line high plus its
// margin and padding, and is never wrapped.
qreal Table::cellHeight(Context &ctx, const CellView &cell, qreal colWidth, const QMarginsF &pad,
                        QStringList &lines) const
{
    const qreal lh = ctx.lineHeight(*cell.style);
    const bool asIs = printsAsIs(cell.text);
    if (cell.badge.isValid()) {
        if (!asIs)
            lines = QStringList{normaliseSpaces(cell.text.toString())};
        return lh + m_style.badgeMargin.top() + m_style.badgeMargin.bottom() + m_style.badgePadding.top() +
               m_style.badgePadding.bottom();
    }
    const qreal inner = colWidth - pad.left() - pad.right();
    // Most cells are one line as given: nothing is kept for them.
    if (asIs && ctx.width(cell.text, *cell.style) <= inner)
        return pad.top() + lh + pad.bottom();
    lines = ctx.wrap(cell.text.toString(), *cell.style, inner);
    return pad.top() + lines.size() * lh + pad.bottom();
}

// Column widths, head and row heights and wrapped lines are cached for one width. A call with the
// same width and as many heights as rows returns at once; a new width, or more rows, recomputes
// everything.
void Table::prepare(Context &ctx, qreal width) const
{
    if (m_preparedWidth == width && qsizetype(m_heights.size()) == rowCount())
        return;
    m_preparedWidth = width;
    qreal fixed = 0, flex = 0;
    for (const Column &c : m_columns) {
        if (c.fixed > 0)
            fixed += c.fixed;
        else
            flex += c.flex;
    }
    const qreal rest = qMax<qreal>(0, width - fixed);
    m_colWidths.clear();
    for (const Column &c : m_columns)
        m_colWidths.push_back(c.fixed > 0 ? c.fixed : (flex > 0 ? rest * c.flex / flex : 0));

    m_headHeight = 0;
    m_headLines.clear();
    for (size_t i = 0; i < m_head.size() && i < m_colWidths.size(); ++i) {
        QStringList lines;
        m_headHeight = qMax(m_headHeight, cellHeight(ctx, view(m_head[i]), m_colWidths[i], m_style.headPadding, lines));
        // Head lines are always stored, even a single line, because paintSegment indexes
        // m_headLines by column.
        m_headLines << (lines.isEmpty() ? QStringList{m_head[i].text} : lines);
    }
    const size_t rows = size_t(rowCount());
    m_heights.assign(rows, 0);
    m_lines.clear();
    for (size_t r = 0; r < rows; ++r) {
        qreal h = 0;
        // Cells beyond the column count are ignored, and a row with fewer cells leaves its last
        // columns blank.
        for (size_t i = m_rowStarts[r], c = 0; i < m_rowStarts[r + 1] && c < m_colWidths.size(); ++i, ++c) {
            QStringList lines;
            h = qMax(h, cellHeight(ctx, cellAt(i), m_colWidths[c], m_style.cellPadding, lines));
            // Only cells whose text changes or wraps get an entry, keyed by their index in
            // m_cells.
            if (!lines.isEmpty())
                m_lines.insert(quint32(i), lines);
        }
        m_heights[r] = h;
    }
}

qreal Table::height(Context &ctx, qreal width) const
{
    prepare(ctx, width);
    qreal h = m_headHeight;
    for (qreal r : m_heights)
        h += r;
    return h;
}

void Table::paint(Context &ctx, const QRectF &rect) const
{
    prepare(ctx, rect.width());
    paintSegment(ctx, rect, 0, rowCount(), true);
}

// A badge is its text width plus padding wide and one line plus padding high, centred vertically
// in the cell. Horizontally it is placed in the cell less badgeMargin by the cell's alignment,
// centred by default.
QRectF Table::badgeRect(Context &ctx, const CellView &cell, QStringView text, const QRectF &r) const
{
    const qreal lh = ctx.lineHeight(*cell.style);
    const qreal tw = ctx.width(text, *cell.style);
    const qreal bw = tw + m_style.badgePadding.left() + m_style.badgePadding.right();
    const qreal bh = lh + m_style.badgePadding.top() + m_style.badgePadding.bottom();
    const QRectF inner = r.marginsRemoved(m_style.badgeMargin);
    qreal x = inner.x() + (inner.width() - bw) / 2;
    if (cell.style->align == Align::Left)
        x = inner.x();
    else if (cell.style->align == Align::Right)
        x = inner.right() - bw;
    return QRectF(x, r.y() + (r.height() - bh) / 2, bw, bh);
}

void Table::paintCellText(Context &ctx, const CellView &cell, const QStringList *lines, const QRectF &r,
                          const QMarginsF &pad, bool centred) const
{
    const TextStyle &style = *cell.style;
    // With lines, the first one is the text shown; otherwise the stored text is.
    const QStringView first = lines ? (lines->isEmpty() ? QStringView() : QStringView(lines->first())) : cell.text;
    if (cell.badge.isValid()) {
        TextStyle s = style;
        s.align = Align::Center;
        ctx.drawText(first, s, badgeRect(ctx, cell, first, r).marginsRemoved(m_style.badgePadding));
        return;
    }
    const qreal lh = ctx.lineHeight(style);
    const qsizetype count = lines ? lines->size() : 1;
    const qreal contentH = count * lh;
    // Centred places the block of lines in the middle of the cell; otherwise it starts below the
    // top padding.
    const qreal y = centred ? r.y() + (r.height() - contentH) / 2 : r.y() + pad.top();
    const QRectF area(r.x() + pad.left(), y, r.width() - pad.left() - pad.right(), contentH);
    if (lines)
        ctx.drawLines(*lines, style, area);
    else
        ctx.drawText(cell.text, style, QRectF(area.x(), y, area.width(), lh));
}

// Painted in layers, each in as few strokes as it takes: row fills, badges, texts, rules.
// Nothing of one layer overlaps another of the same layer.
QStringList Table::cutLines(Context &ctx, const CellView &cell, const QStringList *lines, qreal colWidth,
                            const QMarginsF &pad, qreal height) const
{
    // Keeps as many lines as fit in the height less padding, at least one. Height 50 with padding
    // 4 and 4 and a line height of 12 keeps (42 / 12) = 3. The last kept line loses characters
    // until it and an ellipsis fit the inner width, then its trailing spaces, and the ellipsis is
    // added.
    QStringList out = lines ? *lines : QStringList{cell.text.toString()};
    const qreal lh = ctx.lineHeight(*cell.style);
    const qsizetype fit = qMax<qsizetype>(1, qsizetype((height - pad.top() - pad.bottom()) / lh));
    if (out.size() <= fit)
        return out;
    out.resize(fit);
    const qreal inner = colWidth - pad.left() - pad.right();
    const QString ellipsis(QChar(0x2026));
    QString &tail = out.last();
    while (!tail.isEmpty() && ctx.width(QString(tail + ellipsis), *cell.style) > inner)
        tail.chop(1);
    tail = tail.trimmed() + ellipsis;
    return out;
}

// Paints rows first..last-1, with the head above them when withHead, and the last row cut to
// lastHeight when that is 0 or more. Layers follow in order: head fill, row fills, badges, batched
// texts, inner rules, outer border, so each lies over the ones before.
void Table::paintSegment(Context &ctx, const QRectF &rect, qsizetype first, qsizetype last, bool withHead,
                         qreal lastHeight) const
{
    prepare(ctx, rect.width());
    const qreal x0 = rect.x();
    const qreal width = rect.width();
    // Top of each painted row, the head's first, then the bottom of the last.
    std::vector<qreal> tops;
    tops.reserve(size_t(last - first) + 2);
    qreal y = rect.y();
    if (withHead) {
        tops.push_back(y);
        y += m_headHeight;
    }
    // A cut needs at least one row; with none, lastHeight is ignored.
    const bool cut = lastHeight >= 0 && last > first;
    for (qsizetype r = first; r < last; ++r) {
        tops.push_back(y);
        y += cut && r == last - 1 ? lastHeight : m_heights[size_t(r)];
    }
    const qreal bottom = y;
    tops.push_back(bottom);
    const size_t headRows = withHead ? 1 : 0;

    // fn(cell, lines or null when the cell prints its text on one line, rect, padding, centred)
    const auto forEachCell = [&](auto &&fn) {
        for (size_t i = 0; i + 1 < tops.size(); ++i) {
            const qreal top = tops[i], h = tops[i + 1] - tops[i];
            qreal x = x0;
            if (i < headRows) {
                for (size_t c = 0; c < m_head.size() && c < m_colWidths.size(); ++c) {
                    fn(view(m_head[c]), &m_headLines[qsizetype(c)], QRectF(x, top, m_colWidths[c], h),
                       m_style.headPadding, m_style.headCenteredVertically);
                    x += m_colWidths[c];
                }
                continue;
            }
            // When the head is painted it takes tops index 0, so row indexes are shifted by one.
            const size_t r = size_t(first) + i - headRows;
            const bool cutRow = cut && qsizetype(r) == last - 1;
            for (size_t k = m_rowStarts[r], c = 0; k < m_rowStarts[r + 1] && c < m_colWidths.size(); ++k, ++c) {
                const auto wrapped = m_lines.constFind(quint32(k));
                const QStringList *lines = wrapped == m_lines.constEnd() ? nullptr : &*wrapped;
                const CellView cell = cellAt(k);
                QStringList kept;
                // In a cut row, text beyond the height is dropped and ends with an ellipsis.
                // Badges are one line high and are left as they are.
                if (cutRow && !cell.badge.isValid()) {
                    kept = cutLines(ctx, cell, lines, m_colWidths[c], m_style.cellPadding, h);
                    lines = &kept;
                }
                fn(cell, lines, QRectF(x, top, m_colWidths[c], h), m_style.cellPadding, m_style.bodyCenteredVertically);
                x += m_colWidths[c];
            }
        }
    };

    if (withHead && m_style.headFill.isValid())
        ctx.fillRect(QRectF(x0, rect.y(), width, m_headHeight), m_style.headFill);
    // Rows are filled with rowFill only when it is set and not white. Odd rows without a zebraFill
    // get rowFill as well.
    const bool paintWhite = m_style.rowFill.isValid() && m_style.rowFill != QColor(Qt::white);
    QList<QRectF> zebra, plain;
    for (qsizetype r = first; r < last; ++r) {
        const size_t i = headRows + size_t(r - first);
        const QRectF band(x0, tops[i], width, tops[i + 1] - tops[i]);
        // r counts from the table's first row, not the page's, so stripes keep their parity across
        // pages.
        if ((r % 2) == 1 && m_style.zebraFill.isValid())
            zebra.append(band);
        else if (paintWhite)
            plain.append(band);
    }
    ctx.fillRects(zebra, m_style.zebraFill);
    ctx.fillRects(plain, m_style.rowFill);

    // Badges are grouped by colour so that each colour is one roundedBoxes call.
    std::vector<std::pair<QColor, QList<QRectF>>> badges;
    forEachCell([&](const CellView &cell, const QStringList *lines, const QRectF &r, const QMarginsF &, bool) {
        if (!cell.badge.isValid())
            return;
        auto it = std::find_if(badges.begin(), badges.end(), [&](const auto &b) { return b.first == cell.badge; });
        if (it == badges.end())
            it = badges.insert(badges.end(), {cell.badge, {}});
        const QStringView text = lines ? (lines->isEmpty() ? QStringView() : QStringView(lines->first())) : cell.text;
        it->second.append(badgeRect(ctx, cell, text, r));
    });
    for (const auto &[fill, rects] : badges)
        ctx.roundedBoxes(rects, m_style.badgeRadius, fill);

    // All cell texts go through one batch, giving one run per font and colour.
    ctx.beginTextBatch();
    forEachCell([&](const CellView &cell, const QStringList *lines, const QRectF &r, const QMarginsF &pad,
                    bool centred) { paintCellText(ctx, cell, lines, r, pad, centred); });
    ctx.flushText();

    QList<QLineF> grid;
    // Horizontal rules go between painted rows, including the head's bottom, but not at the top or
    // bottom edge, which the outer box draws. Vertical rules go only between columns.
    for (size_t i = 1; i + 1 < tops.size(); ++i)
        grid.append(QLineF(x0, tops[i], x0 + width, tops[i]));
    qreal x = x0;
    for (size_t i = 0; i + 1 < m_colWidths.size(); ++i) {
        x += m_colWidths[i];
        grid.append(QLineF(x, rect.y(), x, bottom));
    }
    ctx.lines(grid, m_style.lineColor, m_style.innerWidth);
    // The outer border has no fill and a corner radius of 0.
    ctx.box(QRectF(x0, rect.y(), width, bottom - rect.y()), 0, QColor(), m_style.lineColor, m_style.outerWidth);
}

// ---------------------------------------------------------------------------------------------
// Document

Document::Document(PageSetup setup)
    : m_setup(setup)
{
}

// A4 width in points, or its height in landscape, less the left and right margins.
qreal Document::contentWidth() const
{
    const qreal w = m_setup.orientation == QPageLayout::Portrait ? kA4Width : kA4Height;
    return w - m_setup.margins.left() - m_setup.margins.right();
}

namespace {
// The writer allocates and frees two 16 MB buffers and the compressor's state for every
// page; glibc would hand the top of its heap back to the system each time and fault it in
// again for the next page, which costs more than the page's own work. The heap is held while
// documents are written and glibc's defaults come back with the last one.
class HeapHold
{
public:
    // Only the first holder changes the settings, and only the last one to go puts them back,
    // counted atomically. While held, freed memory is trimmed only above 256 MiB, and only blocks
    // from 32 MiB are mapped apart, so 16 MB buffers stay in the heap.
    HeapHold()
    {
#ifdef __GLIBC__
        if (s_holders++ == 0) {
            mallopt(M_TRIM_THRESHOLD, 256 << 20);
            mallopt(M_MMAP_THRESHOLD, 32 << 20);
        }
#endif
    }
    ~HeapHold()
    {
#ifdef __GLIBC__
        if (--s_holders == 0) {
            // On release both bounds return to 128 KiB.
            mallopt(M_MMAP_THRESHOLD, 128 << 10);
            mallopt(M_TRIM_THRESHOLD, 128 << 10);
        }
#endif
    }
    HeapHold(const HeapHold &) = delete;
    HeapHold &operator=(const HeapHold &) = delete;

private:
    static inline std::atomic<int> s_holders{0};
};

// Documents of this many pages give the heap back when they go.
constexpr int kLargeDocument = 20;
} // namespace

Document::~Document()
{
    // The page count is read before the flow, header and footer are released, so that giveBack()
    // can then return their pages. Only documents of 20 pages or more trim.
    const bool large = m_pageCount >= kLargeDocument;
    m_flow.clear();
    m_header.reset();
    m_footer = {};
    if (large)
        MemoryTrim::giveBack();
}

namespace {
// A block, or a table segment of rows first..last-1, in its rectangle on a page.
struct Placement
{
    const Block *block = nullptr;
    const Table *table = nullptr;
    QRectF rect;
    qsizetype first = 0;
    qsizetype last = 0;
    bool head = false;
    qreal lastHeight = -1; // the last row cut to this height, when 0 or more
};
} // namespace

// Our writer is tried first. A NeedsQtEngine from any drawing abandons those bytes and renders the
// whole document again through Qt's engine, layout included.
QByteArray Document::render()
{
    try {
        return renderThrough(true);
    } catch (const NeedsQtEngine &) {
        return renderThrough(false);
    }
}

QByteArray Document::renderThrough(bool ownWriter)
{
    // The heap is held only on Qt's route.
    std::optional<HeapHold> hold;
    if (!ownWriter)
        hold.emplace();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // At 1200 dpi a point is 1200 / 72, about 16.67 device units: Context's m_k.
    writer.setResolution(1200);
    writer.setCreator(QStringLiteral("Mirvola"));
    if (!m_title.isEmpty())
        writer.setTitle(m_title);
    const bool portrait = m_setup.orientation == QPageLayout::Portrait;
    const QSizeF pagePt = portrait ? QSizeF(kA4Width, kA4Height) : QSizeF(kA4Height, kA4Width);
    // Zero margins, so device coordinates start at the page corner; the document's margins go into
    // content.
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), m_setup.orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Point));

    Context ctx(&writer);
    const QRectF content(m_setup.margins.left(), m_setup.margins.top(),
                         pagePt.width() - m_setup.margins.left() - m_setup.margins.right(),
                         pagePt.height() - m_setup.margins.top() - m_setup.margins.bottom());
    const qreal cw = content.width();
    // The header is measured once and painted at the top of every page.
    const qreal headerH = m_header ? m_header->height(ctx, cw) : 0;
    const qreal top = content.top() + headerH;
    const qreal bottom = content.bottom() - m_footer.height;

    // First pass: place blocks and table rows on pages.
    std::vector<std::vector<Placement>> pages(1);
    qreal y = top;
    bool empty = true;
    auto newPage = [&] {
        pages.emplace_back();
        y = top;
        empty = true;
    };
    for (const BlockPtr &block : m_flow) {
        if (const auto *table = dynamic_cast<const Table *>(block.get())) {
            table->prepare(ctx, cw);
            const qsizetype n = table->rowCount();
            qsizetype r = 0;
            bool firstSegment = true;
            // Each pass places one segment: the head (on the table's first page, or on every page
            // with repeatHead) and as many whole rows as fit. If the head and next row do not fit
            // on a page that already holds something, a new page starts and the pass repeats.
            for (;;) {
                const bool head = firstSegment || table->style().repeatHead;
                const qreal hh = head ? table->headHeight() : 0;
                // With no rows left, or none at all, only the head is needed.
                const qreal need = hh + (r < n ? table->rowHeight(r) : 0);
                if (y + need > bottom && !empty) {
                    newPage();
                    continue;
                }
                const qreal segTop = y;
                y += hh;
                const qsizetype firstRow = r;
                qreal lastHeight = -1;
                while (r < n && y + table->rowHeight(r) <= bottom) {
                    y += table->rowHeight(r);
                    ++r;
                }
                // Reached only on an empty page where not even one row fits. That row is cut at
                // bottom and counts as placed, so the next segment starts at the row after it.
                if (r == firstRow && r < n) {
                    // Taller than a whole page: cut at the page's end, never over the footer.
                    lastHeight = qMax<qreal>(0, bottom - y);
                    y += lastHeight;
                    ++r;
                }
                pages.back().push_back(
                    {nullptr, table, QRectF(content.left(), segTop, cw, y - segTop), firstRow, r, head, lastHeight});
                empty = false;
                firstSegment = false;
                if (r >= n)
                    break;
                newPage();
            }
            continue;
        }
        // A gap at the top of any page but the first is skipped, so those pages do not begin with
        // blank space.
        if (block->isGap() && empty && pages.size() > 1)
            continue;
        const qreal h = block->height(ctx, cw);
        // A block taller than the space left moves to a new page, unless the page is empty; a
        // block on an empty page is placed whatever its height.
        if (y + h > bottom && !empty) {
            newPage();
            if (block->isGap())
                continue;
        }
        pages.back().push_back({block.get(), nullptr, QRectF(content.left(), y, cw, h), 0, 0, false});
        y += h;
        empty = false;
    }
    // The page count is known before painting, so each footer receives its page number and the
    // total.
    m_pageCount = int(pages.size());

    // Second pass: paint, the same on either route.
    const auto paintPage = [&](int i) {
        if (m_header)
            m_header->paint(ctx, QRectF(content.left(), content.top(), cw, headerH));
        for (const Placement &p : pages[size_t(i)]) {
            if (p.table)
                p.table->paintSegment(ctx, p.rect, p.first, p.last, p.head, p.lastHeight);
            else
                p.block->paint(ctx, p.rect);
        }
        if (m_footer.paint)
            m_footer.paint(ctx, QRectF(content.left(), bottom, cw, m_footer.height), i + 1, m_pageCount);
        pages[size_t(i)] = {}; // painted: the writer holds the page from here
    };
    if (ownWriter) {
        // The QPdfWriter above only measures: the pages are written by ours.
        Writer own(writer.resolution());
        // The page box Qt's engine writes (whole points), so both routes print alike.
        const QSizeF box = writer.pageLayout().fullRect(QPageLayout::Point).size();
        own.setCreator(QStringLiteral("Mirvola"));
        if (!m_title.isEmpty())
            own.setTitle(m_title);
        ctx.setWriter(&own);
        for (int i = 0; i < m_pageCount; ++i) {
            own.beginPage(box);
            paintPage(i);
            own.endPage();
        }
        ctx.setWriter(nullptr);
        QByteArray out = own.finish();
        out.squeeze();
        return out;
    }
    QPainter painter;
    if (!painter.begin(&writer))
        throw std::runtime_error("Le document PDF n’a pas pu être commencé.");
    ctx.setPainter(&painter);
    for (int i = 0; i < m_pageCount; ++i) {
        // begin() opened the first page; each later page needs newPage().
        if (i > 0 && !writer.newPage())
            throw std::runtime_error("Le document PDF n’a pas pu recevoir de nouvelle page.");
        paintPage(i);
    }
    ctx.setPainter(nullptr);
    if (!painter.end())
        throw std::runtime_error("Le document PDF n’a pas pu être terminé.");
    buffer.close();
    // The bytes outlive the document: large ones are copied, once the heap is no longer held,
    // into a block mapped apart from it, which goes back to the system when they are freed.
    hold.reset();
    // Below 1 MiB (1 << 20) the buffer is only squeezed to its size.
    if (bytes.size() < (1 << 20)) {
        bytes.squeeze();
        return bytes;
    }
    const QByteArray held = std::move(bytes);
    return QByteArray(held.constData(), held.size());
}

} // namespace Pdf
