#pragma once

// A small PDF serializer under the layout layer: pages, deflated content streams, RGB
// fills and strokes, rectangles, lines, paths, axial gradients and text in subset
// TrueType faces (Type0, Identity-H), each glyph written once as two bytes.
//
// Qt's PDF engine places every glyph on its own and maps every character of a face; a
// table of thousands of rows is mostly that. Here a line of text is one string at the
// face's own advances, with adjustments only where the layout moved a glyph (kerning,
// letter spacing rounding).
//
// Coordinates are device units (dpi given at construction), origin at the page's top
// left, y downwards, as the layout measures them.

#include <QByteArray>
#include <QColor>
#include <QLineF>
#include <QList>
#include <QRawFont>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <memory>
#include <vector>

class QPainterPath;

namespace Pdf {

class Writer
{
public:
    explicit Writer(int dpi);
    ~Writer();
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;

    void setTitle(const QString &title) { m_title = title; }
    void setCreator(const QString &creator) { m_creator = creator; }

    // The face's number for text(); a face is embedded once, with the glyphs drawn in it.
    int face(const QRawFont &raw);

    // Page size in points.
    void beginPage(const QSizeF &points);
    void endPage();

    void fillRects(const QRectF *rects, qsizetype count, const QColor &fill);
    // Lines of one colour and width, flat ends.
    void lines(const QLineF *lines, qsizetype count, const QColor &color, qreal width);
    // A closed path (move, line, cubic) filled and/or stroked (width > 0).
    void path(const QPainterPath &path, const QColor &fill, const QColor &stroke = {}, qreal width = 0);
    // The path filled by a left-to-right gradient between x0 and x1.
    void gradient(const QPainterPath &path, qreal x0, qreal x1, const QColor &from, const QColor &to);

    // Lines of text in one face, size and colour; spacing is added after every glyph.
    void beginText(int face, qreal pixelSize, qreal spacing, const QColor &color);
    // One line on a baseline: pens[i] is where glyph i starts, in device units.
    void textLine(qreal baseline, const quint32 *glyphs, const char16_t *chars, const qreal *pens, qsizetype count);
    void endText();

    // Fonts, page tree, info and cross-reference; the document's bytes.
    QByteArray finish();

    int pageCount() const { return int(m_pages.size()); }

    // The subset of a face keeping the glyph numbers: used glyphs' outlines (and their
    // components), the rest empty. unicode[gid] is the character a used glyph prints
    // (0: unused); it also makes the subset's character map.
    static QByteArray subsetTrueType(const QRawFont &raw, const std::vector<char16_t> &unicode);

private:
    struct Face;
    struct Deflater;
    int newObject();
    void beginObject(int id);
    void writeStream(int id, const QByteArray &data, bool deflate, const QByteArray &extra = {});
    void writeFace(Face &f);
    void setFill(const QColor &c);
    void setStroke(const QColor &c);
    void num(qint64 hundredths);
    void x(qreal v) { num(llround(v * m_unit)); }
    void y(qreal v) { num(m_pageHeight - llround(v * m_unit)); }
    void append(const char *s);
    void pathOps(const QPainterPath &path);

    double m_unit; // hundredths of a point per device unit
    std::unique_ptr<Deflater> m_deflate;
    QString m_title;
    QString m_creator;
    QByteArray m_out;
    std::vector<qint64> m_offsets{0};
    std::vector<int> m_pages;
    std::vector<std::unique_ptr<Face>> m_faces;
    std::vector<std::pair<int, QByteArray>> m_shadings; // object, dictionary
    int m_pagesId = 0;
    int m_resourcesId = 0;

    // Page state.
    QByteArray m_content;
    QSizeF m_pageSize;
    qint64 m_pageHeight = 0;
    QRgb m_fill = 0;
    QRgb m_stroke = 0;
    bool m_fillSet = false;
    bool m_strokeSet = false;
    qint64 m_lineWidth = -1;
    int m_font = -1;
    qreal m_fontSize = -1;
    qint64 m_charSpacing = 0;
    // Text state.
    Face *m_textFace = nullptr;
    qreal m_textSize = 0;
    qreal m_textSpacing = 0;
    qint64 m_lineX = 0, m_lineY = 0;
    std::vector<qint64> m_adjust;
};

} // namespace Pdf
