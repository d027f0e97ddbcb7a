#include "platform/pdf/pdf_layout.h"

#include <QBuffer>
#include <QFile>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <algorithm>
#include <stdexcept>

namespace Pdf {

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

Context::FontEntry &Context::entry(const TextStyle &style)
{
    const quint64 key = quint64(qRound(style.size * 100)) | (quint64(style.bold) << 20) |
                        (quint64(qRound(style.letterSpacing * 100)) << 21);
    auto it = m_fonts.constFind(key);
    if (it != m_fonts.constEnd())
        return **it;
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
        const qreal unit = (QFontMetricsF(probe, m_device).horizontalAdvance(QStringLiteral("AAAA")) - plain) / 4;
        f.setLetterSpacing(QFont::AbsoluteSpacing, unit > 0 ? style.letterSpacing * m_k / unit : 0);
    }
    auto owned = std::make_unique<FontEntry>(FontEntry{f, QFontMetricsF(f, m_device), QRawFont(), 0, 0, {}});
    FontEntry *e = owned.get();
    e->height = e->metrics.height();
    // The face the font database resolved for this device: the PDF writer embeds it as a
    // font (a face loaded from bytes would be drawn as outlines).
    e->raw = QRawFont::fromFont(QFont(f, m_device));
    if (!e->raw.familyName().contains(QLatin1String("Liberation")) || qAbs(e->raw.pixelSize() - style.size * m_k) > 0.5)
        e->raw = QRawFont();
    e->spacing = style.letterSpacing * m_k;
    m_owned.push_back(std::move(owned));
    m_fonts.insert(key, e);
    return *e;
}

const QFont &Context::font(const TextStyle &style)
{
    return entry(style).font;
}

const Context::Shaped &Context::shape(FontEntry &e, const QString &line) const
{
    auto it = e.shaped.constFind(line);
    if (it != e.shaped.constEnd())
        return *it;
    // Bounded: the candidates of long wrapped texts would otherwise pile up.
    if (e.shaped.size() > 100000)
        e.shaped.clear();
    Shaped s;
    if (e.raw.isValid()) {
        s.glyphs = e.raw.glyphIndexesForString(line);
        s.ok = std::none_of(s.glyphs.cbegin(), s.glyphs.cend(), [](quint32 g) { return g == 0; });
        if (s.ok) {
            const QList<QPointF> advances = e.raw.advancesForGlyphIndexes(s.glyphs, QRawFont::KernedAdvances);
            s.ok = advances.size() == s.glyphs.size();
            s.positions.reserve(advances.size());
            for (const QPointF &a : advances) {
                s.positions.append(QPointF(s.width, 0));
                s.width += a.x() + e.spacing;
            }
        }
    }
    if (!s.ok)
        s = Shaped{false, {}, {}, e.metrics.horizontalAdvance(line)};
    return *e.shaped.insert(line, std::move(s));
}

qreal Context::width(const QString &text, const TextStyle &style)
{
    FontEntry &e = entry(style);
    return shape(e, text).width / m_k;
}

qreal Context::lineHeight(const TextStyle &style)
{
    return entry(style).height / m_k;
}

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
            // A word wider than the column is broken where it must be.
            while (current.size() > 1 && this->width(current, style) > width) {
                qsizetype n = current.size() - 1;
                while (n > 1 && this->width(current.left(n), style) > width)
                    --n;
                lines << current.left(n);
                current = current.mid(n);
            }
        }
        lines << current;
    }
    return lines;
}

void Context::drawText(const QString &line, const TextStyle &style, const QRectF &rect)
{
    if (!m_painter || line.isEmpty())
        return;
    FontEntry &e = entry(style);
    const Shaped &shaped = shape(e, line);
    const qreal w = shaped.width / m_k;
    qreal x = rect.x();
    if (style.align != Align::Left)
        x = style.align == Align::Right ? rect.right() - w : rect.x() + (rect.width() - w) / 2;
    const QPointF origin(dev(x), qRound(rect.y() * m_k + (shaped.ok ? e.raw.ascent() : e.metrics.ascent())));
    if (!shaped.ok) {
        m_painter->setPen(style.color);
        m_painter->setFont(e.font);
        m_painter->drawText(origin, line);
        return;
    }
    Run single;
    Run *run = &single;
    if (m_batching) {
        const auto same = [&](const Run &r) { return r.font == &e && r.color == style.color; };
        auto it = std::find_if(m_runs.begin(), m_runs.end(), same);
        if (it == m_runs.end())
            it = m_runs.insert(m_runs.end(), Run{&e, style.color, {}, {}});
        run = &*it;
    } else {
        single.font = &e;
        single.color = style.color;
    }
    run->glyphs.append(shaped.glyphs);
    for (const QPointF &p : shaped.positions)
        run->positions.append(QPointF(qRound(origin.x() + p.x()), origin.y()));
    if (!m_batching)
        paintRun(single);
}

void Context::paintRun(const Run &run)
{
    QGlyphRun glyphs;
    glyphs.setRawFont(run.font->raw);
    glyphs.setGlyphIndexes(run.glyphs);
    glyphs.setPositions(run.positions);
    m_painter->setPen(run.color);
    m_painter->drawGlyphRun(QPointF(), glyphs);
}

void Context::flushText()
{
    m_batching = false;
    if (m_painter) {
        for (const Run &run : m_runs)
            paintRun(run);
    }
    m_runs.clear();
}

void Context::drawLines(const QStringList &lines, const TextStyle &style, const QRectF &rect)
{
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
    if (!m_painter || rects.isEmpty())
        return;
    QList<QRectF> d;
    d.reserve(rects.size());
    for (const QRectF &r : rects)
        d.append(dev(r));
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
    constexpr qreal kappa = 0.5522847498;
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

void Context::box(const QRectF &rect, qreal radius, const QColor &fill, const QColor &border, qreal borderWidth)
{
    if (!m_painter)
        return;
    m_painter->setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
    if (border.isValid() && borderWidth > 0)
        m_painter->setPen(QPen(border, borderWidth * m_k));
    else
        m_painter->setPen(Qt::NoPen);
    const QRectF r = dev(rect);
    paintBox(m_painter, r, radius * m_k);
}

void Context::roundedBoxes(const QList<QRectF> &rects, qreal radius, const QColor &fill)
{
    if (!m_painter || rects.isEmpty())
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
    m_painter->setPen(Qt::NoPen);
    m_painter->setBrush(fill);
    m_painter->drawPath(path);
    m_painter->setBrush(Qt::NoBrush);
}

void Context::band(const QRectF &rect, qreal radius, const QColor &from, const QColor &to)
{
    if (!m_painter)
        return;
    const QRectF r = dev(rect);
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
    if (!m_painter || lines.isEmpty())
        return;
    QList<QLineF> d;
    d.reserve(lines.size());
    for (const QLineF &l : lines)
        d.append(QLineF(dev(l.p1()), dev(l.p2())));
    m_painter->setPen(QPen(color, width * m_k, Qt::SolidLine, Qt::FlatCap));
    m_painter->drawLines(d.constData(), int(d.size()));
}

// ---------------------------------------------------------------------------------------------
// Blocks

namespace {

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
        return w + 0.01;
    }

private:
    QString m_text;
    TextStyle m_style;
};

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

class RowBlock : public Block
{
public:
    RowBlock(std::vector<RowItem> items, qreal spacing, VAlign valign)
        : m_items(std::move(items))
        , m_spacing(spacing)
        , m_valign(valign)
    {
    }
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
        if (m_style.gradientEnd.isValid())
            ctx.band(r, m_style.radius, m_style.fill, m_style.gradientEnd);
        else if (m_style.fill.isValid() || m_style.border.isValid())
            ctx.box(r, m_style.radius, m_style.fill, m_style.border, m_style.borderWidth);
        if (m_child)
            m_child->paint(ctx, QRectF(r.x() + m_style.padding.left(), r.y() + m_style.padding.top(),
                                       bw - m_style.padding.left() - m_style.padding.right(), ih));
    }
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

qreal Table::cellHeight(Context &ctx, const Cell &cell, qreal colWidth, const QMarginsF &pad, QStringList &lines) const
{
    const qreal lh = ctx.lineHeight(cell.style);
    if (cell.badge.isValid()) {
        lines = QStringList{normaliseSpaces(cell.text)};
        return lh + m_style.badgeMargin.top() + m_style.badgeMargin.bottom() + m_style.badgePadding.top() +
               m_style.badgePadding.bottom();
    }
    const qreal inner = colWidth - pad.left() - pad.right();
    lines = ctx.wrap(cell.text, cell.style, inner);
    return pad.top() + lines.size() * lh + pad.bottom();
}

void Table::prepare(Context &ctx, qreal width) const
{
    if (m_preparedWidth == width && m_heights.size() == m_rows.size())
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
        m_headHeight = qMax(m_headHeight, cellHeight(ctx, m_head[i], m_colWidths[i], m_style.headPadding, lines));
        m_headLines << lines;
    }
    m_heights.assign(m_rows.size(), 0);
    m_lines.assign(m_rows.size(), {});
    for (size_t r = 0; r < m_rows.size(); ++r) {
        const auto &cells = m_rows[r];
        auto &lines = m_lines[r];
        lines.resize(cells.size());
        qreal h = 0;
        for (size_t i = 0; i < cells.size() && i < m_colWidths.size(); ++i)
            h = qMax(h, cellHeight(ctx, cells[i], m_colWidths[i], m_style.cellPadding, lines[i]));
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

QRectF Table::badgeRect(Context &ctx, const Cell &cell, const QStringList &lines, const QRectF &r) const
{
    const qreal lh = ctx.lineHeight(cell.style);
    const qreal tw = ctx.width(lines.isEmpty() ? QString() : lines.first(), cell.style);
    const qreal bw = tw + m_style.badgePadding.left() + m_style.badgePadding.right();
    const qreal bh = lh + m_style.badgePadding.top() + m_style.badgePadding.bottom();
    const QRectF inner = r.marginsRemoved(m_style.badgeMargin);
    qreal x = inner.x() + (inner.width() - bw) / 2;
    if (cell.style.align == Align::Left)
        x = inner.x();
    else if (cell.style.align == Align::Right)
        x = inner.right() - bw;
    return QRectF(x, r.y() + (r.height() - bh) / 2, bw, bh);
}

void Table::paintCellText(Context &ctx, const Cell &cell, const QStringList &lines, const QRectF &r,
                          const QMarginsF &pad, bool centred) const
{
    if (cell.badge.isValid()) {
        TextStyle s = cell.style;
        s.align = Align::Center;
        ctx.drawText(lines.isEmpty() ? QString() : lines.first(), s,
                     badgeRect(ctx, cell, lines, r).marginsRemoved(m_style.badgePadding));
        return;
    }
    const qreal contentH = lines.size() * ctx.lineHeight(cell.style);
    const qreal y = centred ? r.y() + (r.height() - contentH) / 2 : r.y() + pad.top();
    ctx.drawLines(lines, cell.style, QRectF(r.x() + pad.left(), y, r.width() - pad.left() - pad.right(), contentH));
}

// Painted in layers, each in as few strokes as it takes: row fills, badges, texts, rules.
// Nothing of one layer overlaps another of the same layer.
void Table::paintSegment(Context &ctx, const QRectF &rect, qsizetype first, qsizetype last, bool withHead) const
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
    for (qsizetype r = first; r < last; ++r) {
        tops.push_back(y);
        y += m_heights[size_t(r)];
    }
    const qreal bottom = y;
    tops.push_back(bottom);
    const size_t headRows = withHead ? 1 : 0;

    struct RowRef
    {
        const std::vector<Cell> *cells;
        const QList<QStringList> *lines;
        const std::vector<QStringList> *rowLines;
        QMarginsF pad;
        bool centred;
    };
    const auto rowAt = [&](size_t i) {
        if (i < headRows)
            return RowRef{&m_head, &m_headLines, nullptr, m_style.headPadding, m_style.headCenteredVertically};
        const size_t r = size_t(first) + i - headRows;
        return RowRef{&m_rows[r], nullptr, &m_lines[r], m_style.cellPadding, m_style.bodyCenteredVertically};
    };
    const auto forEachCell = [&](auto &&fn) {
        for (size_t i = 0; i + 1 < tops.size(); ++i) {
            const RowRef row = rowAt(i);
            const qreal top = tops[i], h = tops[i + 1] - tops[i];
            qreal x = x0;
            for (size_t c = 0; c < row.cells->size() && c < m_colWidths.size(); ++c) {
                const QStringList &lines = row.lines ? (*row.lines)[qsizetype(c)] : (*row.rowLines)[c];
                fn((*row.cells)[c], lines, QRectF(x, top, m_colWidths[c], h), row);
                x += m_colWidths[c];
            }
        }
    };

    if (withHead && m_style.headFill.isValid())
        ctx.fillRect(QRectF(x0, rect.y(), width, m_headHeight), m_style.headFill);
    const bool paintWhite = m_style.rowFill.isValid() && m_style.rowFill != QColor(Qt::white);
    QList<QRectF> zebra, plain;
    for (qsizetype r = first; r < last; ++r) {
        const size_t i = headRows + size_t(r - first);
        const QRectF band(x0, tops[i], width, tops[i + 1] - tops[i]);
        if ((r % 2) == 1 && m_style.zebraFill.isValid())
            zebra.append(band);
        else if (paintWhite)
            plain.append(band);
    }
    ctx.fillRects(zebra, m_style.zebraFill);
    ctx.fillRects(plain, m_style.rowFill);

    std::vector<std::pair<QColor, QList<QRectF>>> badges;
    forEachCell([&](const Cell &cell, const QStringList &lines, const QRectF &r, const RowRef &) {
        if (!cell.badge.isValid())
            return;
        auto it = std::find_if(badges.begin(), badges.end(), [&](const auto &b) { return b.first == cell.badge; });
        if (it == badges.end())
            it = badges.insert(badges.end(), {cell.badge, {}});
        it->second.append(badgeRect(ctx, cell, lines, r));
    });
    for (const auto &[fill, rects] : badges)
        ctx.roundedBoxes(rects, m_style.badgeRadius, fill);

    ctx.beginTextBatch();
    forEachCell([&](const Cell &cell, const QStringList &lines, const QRectF &r, const RowRef &row) {
        paintCellText(ctx, cell, lines, r, row.pad, row.centred);
    });
    ctx.flushText();

    QList<QLineF> grid;
    for (size_t i = 1; i + 1 < tops.size(); ++i)
        grid.append(QLineF(x0, tops[i], x0 + width, tops[i]));
    qreal x = x0;
    for (size_t i = 0; i + 1 < m_colWidths.size(); ++i) {
        x += m_colWidths[i];
        grid.append(QLineF(x, rect.y(), x, bottom));
    }
    ctx.lines(grid, m_style.lineColor, m_style.innerWidth);
    ctx.box(QRectF(x0, rect.y(), width, bottom - rect.y()), 0, QColor(), m_style.lineColor, m_style.outerWidth);
}

// ---------------------------------------------------------------------------------------------
// Document

Document::Document(PageSetup setup)
    : m_setup(setup)
{
}

qreal Document::contentWidth() const
{
    const qreal w = m_setup.orientation == QPageLayout::Portrait ? kA4Width : kA4Height;
    return w - m_setup.margins.left() - m_setup.margins.right();
}

namespace {
struct Placement
{
    const Block *block = nullptr;
    const Table *table = nullptr;
    QRectF rect;
    qsizetype first = 0;
    qsizetype last = 0;
    bool head = false;
};
} // namespace

QByteArray Document::render()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(1200);
    writer.setCreator(QStringLiteral("Mirvola"));
    if (!m_title.isEmpty())
        writer.setTitle(m_title);
    const bool portrait = m_setup.orientation == QPageLayout::Portrait;
    const QSizeF pagePt = portrait ? QSizeF(kA4Width, kA4Height) : QSizeF(kA4Height, kA4Width);
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), m_setup.orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Point));

    Context ctx(&writer);
    const QRectF content(m_setup.margins.left(), m_setup.margins.top(),
                         pagePt.width() - m_setup.margins.left() - m_setup.margins.right(),
                         pagePt.height() - m_setup.margins.top() - m_setup.margins.bottom());
    const qreal cw = content.width();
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
            for (;;) {
                const bool head = firstSegment || table->style().repeatHead;
                const qreal hh = head ? table->headHeight() : 0;
                const qreal need = hh + (r < n ? table->rowHeight(r) : 0);
                if (y + need > bottom && !empty) {
                    newPage();
                    continue;
                }
                const qreal segTop = y;
                y += hh;
                const qsizetype firstRow = r;
                while (r < n && (y + table->rowHeight(r) <= bottom || r == firstRow)) {
                    y += table->rowHeight(r);
                    ++r;
                }
                pages.back().push_back(
                    {nullptr, table, QRectF(content.left(), segTop, cw, y - segTop), firstRow, r, head});
                empty = false;
                firstSegment = false;
                if (r >= n)
                    break;
                newPage();
            }
            continue;
        }
        if (block->isGap() && empty && pages.size() > 1)
            continue;
        const qreal h = block->height(ctx, cw);
        if (y + h > bottom && !empty) {
            newPage();
            if (block->isGap())
                continue;
        }
        pages.back().push_back({block.get(), nullptr, QRectF(content.left(), y, cw, h), 0, 0, false});
        y += h;
        empty = false;
    }
    m_pageCount = int(pages.size());

    // Second pass: paint.
    QPainter painter;
    if (!painter.begin(&writer))
        throw std::runtime_error("Le document PDF n’a pas pu être commencé.");
    ctx.setPainter(&painter);
    for (int i = 0; i < m_pageCount; ++i) {
        if (i > 0 && !writer.newPage())
            throw std::runtime_error("Le document PDF n’a pas pu recevoir de nouvelle page.");
        if (m_header)
            m_header->paint(ctx, QRectF(content.left(), content.top(), cw, headerH));
        for (const Placement &p : pages[size_t(i)]) {
            if (p.table)
                p.table->paintSegment(ctx, p.rect, p.first, p.last, p.head);
            else
                p.block->paint(ctx, p.rect);
        }
        if (m_footer.paint)
            m_footer.paint(ctx, QRectF(content.left(), bottom, cw, m_footer.height), i + 1, m_pageCount);
    }
    ctx.setPainter(nullptr);
    if (!painter.end())
        throw std::runtime_error("Le document PDF n’a pas pu être terminé.");
    buffer.close();
    bytes.squeeze();
    return bytes;
}

} // namespace Pdf
