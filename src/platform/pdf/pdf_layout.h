#pragma once

// A small PDF layout layer of our own over our PDF writer (pdf_writer.h).
//
// A document is a flow of blocks (text, rows, boxes, bands, rules, tables) laid out on
// A4 pages in two passes: the first places every block and table row and so counts the
// pages, the second paints them. "Page n / N" footers and a table head repeated on
// every page therefore need no special case. All sizes are in PDF points; text is set
// in the embedded Liberation Sans (Helvetica metrics). A document with a character the
// face lacks is written through QPdfWriter and QPainter instead, whose font fallback
// prints every character.
// No widgets: documents are built and measured without a window (a QGuiApplication is
// enough).

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QLineF>
#include <QMarginsF>
#include <QPageLayout>
#include <QRawFont>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class QPainter;
class QPaintDevice;

namespace Pdf {

class Writer;

inline constexpr qreal kA4Width = 595.28;
inline constexpr qreal kA4Height = 841.89;

enum class Align { Left, Center, Right };

struct TextStyle
{
    qreal size = 9;
    bool bold = false;
    QColor color = Qt::black;
    qreal letterSpacing = 0;
    Align align = Align::Left;
};

// Every space character (U+00A0, U+202F, ...) becomes an ordinary word gap.
QString normaliseSpaces(const QString &text);

// The family of the embedded font, loaded once from the resources.
QString fontFamily();

// Measuring and painting in points on one device (the PDF writer).
class Context
{
public:
    explicit Context(QPaintDevice *device);

    qreal scale() const { return m_k; }
    const QFont &font(const TextStyle &style);
    qreal width(QStringView text, const TextStyle &style);
    qreal lineHeight(const TextStyle &style);
    // Greedy word wrap; a word wider than the width is broken between characters.
    QStringList wrap(const QString &text, const TextStyle &style, qreal width);

    // Painting: valid once a writer or a painter is attached (second pass).
    void setWriter(Writer *writer) { m_writer = writer; }
    void setPainter(QPainter *painter) { m_painter = painter; }
    QPainter *painter() const { return m_painter; }
    // Draws lines of text, top-aligned in rect, each aligned as the style says.
    void drawLines(const QStringList &lines, const TextStyle &style, const QRectF &rect);
    void drawText(QStringView line, const TextStyle &style, const QRectF &rect);
    // Between the two, text is gathered into one run per face and colour and painted by
    // flushText: the writer's cost is mostly per run. Only for texts that overlap nothing
    // else drawn meanwhile (the cells of a table row).
    void beginTextBatch() { m_batching = true; }
    void flushText();
    void fillRect(const QRectF &rect, const QColor &fill);
    void fillRects(const QList<QRectF> &rects, const QColor &fill);
    void box(const QRectF &rect, qreal radius, const QColor &fill, const QColor &border = {}, qreal borderWidth = 0);
    // Rounded boxes of one fill that do not overlap, as one path.
    void roundedBoxes(const QList<QRectF> &rects, qreal radius, const QColor &fill);
    // Left-to-right gradient.
    void band(const QRectF &rect, qreal radius, const QColor &from, const QColor &to);
    void line(const QPointF &a, const QPointF &b, const QColor &color, qreal width);
    void lines(const QList<QLineF> &lines, const QColor &color, qreal width);

private:
    // A character of the embedded face: its glyph (0 when the face lacks it), its advance
    // in device units and its slot in the face's kerning table.
    struct Glyph
    {
        quint32 index = 0;
        qreal advance = 0;
        int slot = -1;
    };
    // Text is set from advances looked up once per character and kerning once per pair,
    // for each font and size: nothing is kept per distinct text, so the cost of a line is
    // a few table reads per character however many different cells a document has.
    struct FontEntry
    {
        FontEntry(const QFont &f, QPaintDevice *device)
            : font(f)
            , metrics(f, device)
        {
        }
        QFont font;
        QFontMetricsF metrics;
        QRawFont raw;      // the embedded face at the device size; invalid when not loaded
        int face = -1;     // the writer's number for the face
        qreal spacing = 0; // letter spacing in device units
        qreal height = 0;  // the metrics' line height, asked for every cell
        qreal ascent = 0;  // the face's ascent in device units
        bool kerned = false;
        std::array<Glyph, 256> latin{};
        std::array<bool, 256> latinKnown{};
        QHash<char16_t, Glyph> others;
        // Pair adjustments between the first kSlots characters met, NaN until asked.
        std::vector<float> kerning;
        QHash<quint64, qreal> farKerning;
        int slotCount = 0;
        // Texts with a character outside the face go through Qt's shaping; their widths
        // are kept (bounded) as they are measured when laid out and again when painted.
        QHash<QString, qreal> fallbackWidths;
    };
    struct Run
    {
        const FontEntry *font = nullptr;
        QColor color;
        QList<quint32> glyphs;
        QList<QPointF> positions;
        // For the writer: what each glyph prints, its exact pen, and where lines start
        // (with their baselines); spaces are glyphs there.
        std::vector<char16_t> chars;
        std::vector<qreal> pens;
        std::vector<std::pair<qsizetype, qreal>> lines;
    };
    FontEntry &entry(const TextStyle &style);
    const Glyph &glyph(FontEntry &e, char16_t c) const;
    qreal kerning(FontEntry &e, const Glyph &a, const Glyph &b) const;
    // The width in device units when every character is in the face.
    bool measure(FontEntry &e, QStringView line, qreal &width) const;
    qreal deviceWidth(FontEntry &e, QStringView line);
    // Device coordinates are whole units (1/1200 in, far below what prints): the writer
    // spells whole numbers in a few digits, where fractions take ten, and compresses them
    // far better.
    qreal dev(qreal v) const { return qRound(v * m_k); }
    QPointF dev(const QPointF &p) const { return {dev(p.x()), dev(p.y())}; }
    QRectF dev(const QRectF &r) const
    {
        const qreal x = dev(r.left()), y = dev(r.top());
        return {x, y, dev(r.right()) - x, dev(r.bottom()) - y};
    }
    void paintRun(const Run &run);
    void writeRun(const Run &run);
    bool painting() const { return m_writer || m_painter; }

    QPaintDevice *m_device;
    Writer *m_writer = nullptr;
    QPainter *m_painter = nullptr;
    qreal m_k = 1;
    bool m_batching = false;
    std::vector<Run> m_runs;
    QHash<quint64, FontEntry *> m_fonts;
    // Cells of a column ask for one style after another: the last one found is kept.
    quint64 m_lastKey = ~quint64(0);
    FontEntry *m_last = nullptr;
    std::vector<std::unique_ptr<FontEntry>> m_owned;
};

class Block
{
public:
    virtual ~Block() = default;
    virtual qreal height(Context &ctx, qreal width) const = 0;
    virtual void paint(Context &ctx, const QRectF &rect) const = 0;
    // The width the block wants when it does not fill its place (-1: fills it).
    virtual qreal naturalWidth(Context &) const { return -1; }
    // Vertical gaps are dropped at the top of a new page.
    virtual bool isGap() const { return false; }
};
using BlockPtr = std::shared_ptr<const Block>;

// Text wrapped to its width.
BlockPtr text(const QString &text, const TextStyle &style);
// Vertical space.
BlockPtr gap(qreal height);
// Children one under the other.
BlockPtr column(std::vector<BlockPtr> children);

struct RowItem
{
    BlockPtr block;
    qreal fixed = 0; // points, when > 0
    qreal flex = 1;  // share of what the fixed items leave
};
enum class VAlign { Top, Center };
// Children side by side; each is painted at its own height.
BlockPtr row(std::vector<RowItem> items, qreal spacing = 0, VAlign valign = VAlign::Top);

struct BoxStyle
{
    QMarginsF padding;
    QColor fill;        // none when invalid
    QColor gradientEnd; // left-to-right from fill when valid
    QColor border;      // none when invalid
    qreal borderWidth = 0;
    qreal radius = 0;
    qreal width = -1; // fixed width; -1 fills, 0 shrinks to the content's natural width
    Align align = Align::Left;
};
BlockPtr box(BlockPtr child, const BoxStyle &style);
// A horizontal rule centred in a strip.
BlockPtr rule(qreal thickness, const QColor &color, qreal stripHeight);
// A block of fixed height painted by a function.
BlockPtr custom(qreal height, std::function<void(Context &, const QRectF &)> paint);

// Tables flow over pages between rows.
struct Column
{
    qreal fixed = 0; // points, when > 0
    qreal flex = 1;
};
struct Cell
{
    QString text;
    TextStyle style;
    QColor badge; // when valid the text sits in a badge of this fill
};
struct TableStyle
{
    QMarginsF headPadding{8, 9, 8, 9};
    QMarginsF cellPadding{8, 9, 8, 9};
    QMarginsF badgeMargin{8, 7, 8, 7};
    QMarginsF badgePadding{7, 4, 7, 4};
    qreal badgeRadius = 4;
    QColor headFill;
    QColor rowFill = Qt::white;
    QColor zebraFill; // second, fourth, ... rows when valid
    QColor lineColor = Qt::black;
    qreal outerWidth = 1;
    qreal innerWidth = 1;
    bool repeatHead = false;
    bool headCenteredVertically = true;
    bool bodyCenteredVertically = true;
};

class Table : public Block
{
public:
    Table(std::vector<Column> columns, std::vector<Cell> head, TableStyle style);
    void reserve(qsizetype rows);
    void addRow(const std::vector<Cell> &cells);
    qsizetype rowCount() const { return qsizetype(m_rowStarts.size()) - 1; }
    const TableStyle &style() const { return m_style; }

    // Whole table, unsplit (used only when a table sits inside another block).
    qreal height(Context &ctx, qreal width) const override;
    void paint(Context &ctx, const QRectF &rect) const override;

    // Flow support: the layout pass prepares every row once.
    void prepare(Context &ctx, qreal width) const;
    qreal headHeight() const { return m_headHeight; }
    qreal rowHeight(qsizetype row) const { return m_heights[size_t(row)]; }
    // Paints rows [first, last) under the head when withHead, at rect's top. A
    // `lastHeight` of 0 or more cuts the last row to that height: what of its
    // cells' text does not fit is left out, the last line shown ending in "…".
    void paintSegment(Context &ctx, const QRectF &rect, qsizetype first, qsizetype last, bool withHead,
                      qreal lastHeight = -1) const;

private:
    // A body cell as stored: its text in the table's one buffer, its style and badge by
    // index. A large table is mostly its texts, kept this way in a few bytes per cell.
    struct StoredCell
    {
        quint32 offset = 0;
        quint32 length = 0;
        quint16 style = 0;
        quint16 badge = 0; // 0: none, else index + 1
    };
    struct CellView
    {
        QStringView text;
        const TextStyle *style;
        QColor badge;
    };
    CellView cellAt(size_t index) const;
    static CellView view(const Cell &cell) { return CellView{cell.text, &cell.style, cell.badge}; }
    // The cell's height; `lines` is set when the cell is not printed as its text on one line.
    qreal cellHeight(Context &ctx, const CellView &cell, qreal colWidth, const QMarginsF &pad,
                     QStringList &lines) const;
    // A badge cell's box, drawn under every text of the segment.
    QRectF badgeRect(Context &ctx, const CellView &cell, QStringView text, const QRectF &r) const;
    void paintCellText(Context &ctx, const CellView &cell, const QStringList *lines, const QRectF &r,
                       const QMarginsF &pad, bool centred) const;
    // The lines of a cell cut to `height`: as many as fit, the last elided.
    QStringList cutLines(Context &ctx, const CellView &cell, const QStringList *lines, qreal colWidth,
                         const QMarginsF &pad, qreal height) const;

    std::vector<Column> m_columns;
    std::vector<Cell> m_head;
    TableStyle m_style;
    QString m_texts;
    std::vector<StoredCell> m_cells;
    std::vector<quint32> m_rowStarts{0};
    std::vector<TextStyle> m_styles;
    std::vector<QColor> m_badges;
    mutable qreal m_preparedWidth = -1;
    mutable std::vector<qreal> m_colWidths;
    mutable qreal m_headHeight = 0;
    mutable QList<QStringList> m_headLines;
    mutable std::vector<qreal> m_heights;
    // Only the cells that wrap or whose spaces were normalised, by cell index.
    mutable QHash<quint32, QStringList> m_lines;
};
using TablePtr = std::shared_ptr<const Table>;

struct PageSetup
{
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{35, 30, 35, 30};
};

// Paints the footer in its area (the bottom of the content area) of page n of N.
using FooterPainter = std::function<void(Context &, const QRectF &area, int page, int pageCount)>;
struct Footer
{
    qreal height = 0;
    FooterPainter paint;
};

class Document
{
public:
    explicit Document(PageSetup setup = {});
    ~Document();
    Document(const Document &) = delete;
    Document &operator=(const Document &) = delete;
    // Repeated at the top of every page.
    void setHeader(BlockPtr header) { m_header = std::move(header); }
    // Painted at the bottom of every page.
    void setFooter(Footer footer) { m_footer = std::move(footer); }
    void add(BlockPtr block) { m_flow.push_back(std::move(block)); }
    void setTitle(const QString &title) { m_title = title; }

    qreal contentWidth() const;
    // Lays out and paints; throws std::runtime_error when the writer fails.
    QByteArray render();
    // Pages of the last render.
    int pageCount() const { return m_pageCount; }

private:
    // Through our writer, or through QPdfWriter and QPainter.
    QByteArray renderThrough(bool ownWriter);

    PageSetup m_setup;
    BlockPtr m_header;
    Footer m_footer;
    std::vector<BlockPtr> m_flow;
    QString m_title;
    int m_pageCount = 0;
};

} // namespace Pdf
