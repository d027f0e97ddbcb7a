/*
 * Builds the pieces that every PDF document of the client shares, on top of the Pdf layout
 * library: the page set-up, the table and box styles, the cell and total-row factories, the page
 * footer and the pharmacy block. The invoice and journal builders call these factories for each
 * block they add, so a change of size or colour here shows in every document. The value readers
 * never throw: anything unreadable becomes 0, or the text comes back unchanged.
 */
#include "pdf/document_pdf_kit.h"

#include "core/format.h"

#include <QDate>
#include <QRegularExpression>
#include <cmath>

using namespace Pdf;

namespace DocumentPdfKit {

PageSetup pageSetup()
{
    // QMarginsF takes left, top, right, bottom, so the sides get 35 pt and the top and bottom get
    // 30 pt.
    return PageSetup{QPageLayout::Portrait, QMarginsF(35, 30, 35, 30)};
}

TableStyle tableStyle()
{
    TableStyle s;
    s.headPadding = QMarginsF(8, 9, 8, 9);
    s.cellPadding = QMarginsF(8, 9, 8, 9);
    s.headFill = PdfPalette::head;
    s.rowFill = PdfPalette::white;
    s.zebraFill = PdfPalette::zebra;
    s.lineColor = PdfPalette::rule;
    s.outerWidth = 0.7;
    s.innerWidth = 0.5;
    s.repeatHead = false;
    return s;
}

BoxStyle boxStyle(qreal padding, qreal borderWidth)
{
    BoxStyle s;
    s.padding = QMarginsF(padding, padding, padding, padding);
    s.fill = PdfPalette::white;
    s.border = PdfPalette::rule;
    s.borderWidth = borderWidth;
    s.radius = 8;
    return s;
}

Cell _tableHeader(const QString &text, const QColor &color, Align align)
{
    return Cell{text, TextStyle{7.5, true, color, 0.3, align}, {}};
}

Cell _tableCell(const QString &text, const QColor &color, Align align, bool bold)
{
    return Cell{text, TextStyle{8.5, bold, color, 0, align}, {}};
}

BlockPtr _totalRow(const QString &label, const QColor &labelColor, const QString &value, const QColor &valueColor,
                   bool bold, TotalRowSizes sizes)
{
    // A bold row enlarges both texts: the label goes from 9 to 10 pt and the value from
    // sizes.value to sizes.boldValue. The value is bold either way.
    const TextStyle l{bold ? 10.0 : 9.0, bold, labelColor, 0, Align::Left};
    const TextStyle v{bold ? sizes.boldValue : sizes.value, true, valueColor, 0, Align::Right};
    return row({{text(label, l), 0, 1}, {text(value, v), 0, 1}}, 8, VAlign::Center);
}

Footer PdfPageFooter(const QString &label)
{
    constexpr qreal lineGap = 15, textGap = 8;
    Footer f;
    // The height is 33 pt: 15 pt down to the rule, 8 pt from the rule to the text, plus 10 pt.
    f.height = lineGap + textGap + 10;
    // The label is captured by value, so the painter stays valid after the caller's string is
    // gone; page and count arrive with each page's paint call.
    f.paint = [label](Context &ctx, const QRectF &area, int page, int count) {
        const qreal y = area.top() + lineGap;
        ctx.line(QPointF(area.left(), y), QPointF(area.right(), y), PdfPalette::rule, 0.7);
        const TextStyle left{8, false, PdfPalette::muted, 0, Align::Left};
        TextStyle right = left;
        right.align = Align::Right;
        const QRectF r(area.left(), y + textGap, area.width(), ctx.lineHeight(left));
        ctx.drawText(normaliseSpaces(label), left, r);
        ctx.drawText(QStringLiteral("Page %1 / %2").arg(page).arg(count), right, r);
    };
    return f;
}

QString EstablishmentBlock::displayName(const QString &name)
{
    // Only an empty name falls back; a name made only of spaces is upper-cased as it is.
    return name.isEmpty() ? QStringLiteral("PHARMACIE") : name.toUpper();
}

BlockPtr EstablishmentBlock::box(const QString &name, const QString &address, const QString &telephone)
{
    std::vector<BlockPtr> parts{text(displayName(name), TextStyle{13, true, PdfPalette::ink})};
    const TextStyle small{9.5, false, PdfPalette::muted};
    for (const QString &line : {address, telephone}) {
        // Each present line brings its own 6 pt gap in front of it, so no gap trails the name when
        // both lines are blank.
        if (line.trimmed().isEmpty())
            continue;
        parts.push_back(gap(6));
        parts.push_back(text(line, small));
    }
    return Pdf::box(column(std::move(parts)), boxStyle(14));
}

BlockPtr EstablishmentBlock::band(const QString &name, const QString &address, const QString &telephone)
{
    std::vector<BlockPtr> parts{text(displayName(name), TextStyle{17, true, PdfPalette::white, 0, Align::Center})};
    const TextStyle small{9, false, PdfPalette::white, 0, Align::Center};
    if (!address.isEmpty()) {
        parts.push_back(gap(4));
        parts.push_back(text(address, small));
    }
    if (!telephone.isEmpty()) {
        parts.push_back(gap(3));
        parts.push_back(text(telephone, small));
    }
    BoxStyle s;
    s.padding = QMarginsF(18, 18, 18, 18);
    s.fill = PdfPalette::green;
    s.gradientEnd = PdfPalette::accent;
    s.radius = 10;
    return Pdf::box(column(std::move(parts)), s);
}

namespace {
double readDecimal(const QString &text)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    // Unparsable text, infinity and NaN all read as 0.
    return ok && std::isfinite(v) ? v : 0.0;
}
} // namespace

double toDouble(const QJsonValue &value)
{
    if (value.isDouble())
        return std::isfinite(value.toDouble()) ? value.toDouble() : 0.0;
    if (value.isNull() || value.isUndefined())
        return 0.0;
    // Example: the text "1 250,50" loses its space, its comma becomes a dot, and "1250.50" reads
    // as 1250.5.
    QString t = Format::text(value);
    t.remove(QRegularExpression(QStringLiteral("\\s")));
    t.remove(QChar(0x202F));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return readDecimal(t);
}

QString formatNumber(const QJsonValue &value)
{
    if (value.isDouble())
        return Format::money(value.toDouble());
    QString t = (value.isNull() || value.isUndefined()) ? QStringLiteral("0") : Format::text(value);
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return Format::money(readDecimal(t));
}

QString formatDate(const QString &text)
{
    static const QRegularExpression iso(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})"
                       "(?:[T ]\\d{2}(?::?\\d{2}(?::?\\d{2}(?:[.,]\\d+)?)?)?(?:Z|z|[+-]\\d{2}(?::?\\d{2})?)?)?$"));
    const QRegularExpressionMatch m = iso.match(text);
    // The date must start the text, and any time or zone must fit the pattern up to the end; any
    // other text returns untouched.
    if (!m.hasMatch())
        return text;
    const int y = m.captured(1).toInt(), mo = m.captured(2).toInt(), d = m.captured(3).toInt();
    // A pattern match can still be no calendar day, such as day 30 of month 02; such text also
    // returns unchanged.
    if (!QDate(y, mo, d).isValid())
        return text;
    // Day and month are padded to two digits; the time part and the zone are dropped, not
    // converted.
    return QStringLiteral("%1/%2/%3").arg(d, 2, 10, QLatin1Char('0')).arg(mo, 2, 10, QLatin1Char('0')).arg(y);
}

} // namespace DocumentPdfKit
