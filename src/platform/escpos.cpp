/*
 * Builds ESC/POS byte streams for the receipt printer. Free functions turn one command or one text
 * into bytes, and Encoder appends them to its buffer while remembering the alignment, emphasis and
 * size it last sent, so that a command goes out only when that state changes. reset() puts the
 * remembered state and the printer in step; before it, the first setting of each kind is always
 * sent. text(), row() and rule() then lay out lines, with row() dividing the 48-character line
 * into 12 units of 4 characters.
 */
#include "platform/escpos.h"

#include <algorithm>

namespace EscPos {

namespace {

// A three-byte command of prefix, code and n. n is clamped to 0..255, so feedLines(300) sends 255
// rather than a wrapped byte, and a negative count sends 0.
QByteArray command(char prefix, char code, int n)
{
    QByteArray out;
    out.append(prefix);
    out.append(code);
    out.append(static_cast<char>(std::clamp(n, 0, 255)));
    return out;
}

// Double width and double height together give 0x11. The same byte is sent by characterSize and
// kept in m_size for comparison.
quint8 sizeByte(bool doubleWidth, bool doubleHeight)
{
    // High nibble: width multiplier - 1, low nibble: height multiplier - 1.
    return static_cast<quint8>((doubleWidth ? 0x10 : 0x00) | (doubleHeight ? 0x01 : 0x00));
}

// Pads text with spaces up to capacity. For capacity 10 and a 4-byte text the room is 6: Right
// puts all 6 spaces before it, and Center puts 3 before and 3 after, with an odd room giving its
// extra space after. A text longer than capacity gets no padding and is not cut.
QByteArray aligned(const QByteArray &text, int capacity, Align align)
{
    const int room = std::max(0, capacity - static_cast<int>(text.size()));
    int left = 0;
    if (align == Align::Right)
        left = room;
    else if (align == Align::Center)
        left = room / 2;
    return QByteArray(left, ' ') + text + QByteArray(room - left, ' ');
}

} // namespace

QByteArray initialize()
{
    QByteArray out;
    out.append(ESC);
    out.append('@');
    return out;
}

QByteArray selectCodePage(int page)
{
    return command(ESC, 't', page);
}

QByteArray emphasis(bool on)
{
    return command(ESC, 'E', on ? 1 : 0);
}

QByteArray characterSize(bool doubleWidth, bool doubleHeight)
{
    return command(GS, '!', sizeByte(doubleWidth, doubleHeight));
}

QByteArray justification(Align align)
{
    return command(ESC, 'a', static_cast<int>(align));
}

QByteArray feedLines(int lines)
{
    return command(ESC, 'd', lines);
}

QByteArray fullCut()
{
    return command(GS, 'V', 0);
}

// For 3 units in normal width: (3*48 - 5) / 12 = 139 / 12 = 11 characters, one fewer than the 12
// those units span. Double width gives 139 / 24 = 5, and a full row of 12 units gives 571 / 12 =
// 47.
int columnCapacity(int units, bool doubleWidth)
{
    const int charDots = doubleWidth ? 2 * kCharDots : kCharDots;
    return std::max(0, (units * kUnitDots - kColumnGapDots) / charDots);
}

QByteArray encodeText(const QString &text)
{
    // Composed form first, so that a letter followed by a combining accent
    // prints as the accented letter.
    const QList<uint> codePoints = text.normalized(QString::NormalizationForm_C).toUcs4();
    QByteArray out;
    out.reserve(codePoints.size());
    for (const uint cp : codePoints) {
        switch (cp) {
        case 0x2019: // ’
        case 0x00B4: // ´
            out.append('\'');
            continue;
        case 0x00BB: // »
            out.append('"');
            continue;
        case 0x00A0: // no-break space
            out.append(' ');
            continue;
        case 0x2022: // •
            out.append('.');
            continue;
        // Line feed is the one control character kept, and it ends a printed line.
        case 0x000A:
            out.append(LF);
            continue;
        default:
            break;
        }
        if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0))
            continue; // C0, DEL and C1: a printer would read them as commands
        // Each remaining code point up to 0xFF is its Latin-1 byte, which code page 16 from
        // reset() prints as such. A character beyond the BMP is a single code point after toUcs4,
        // so it gives one "?".
        out.append(cp <= 0xFF ? static_cast<char>(cp) : '?');
    }
    return out;
}

// <LF> is followed by a real newline so that the dump reads line by line. Other bytes outside
// 0x20..0x7E show as \x and two hex digits, for example 0x00 as \x00.
QString escapedDump(const QByteArray &bytes)
{
    QString out;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b == 0x1B)
            out += QStringLiteral("<ESC>");
        else if (b == 0x1D)
            out += QStringLiteral("<GS>");
        else if (b == 0x0A)
            out += QStringLiteral("<LF>\n");
        else if (b >= 0x20 && b < 0x7F)
            out += QLatin1Char(c);
        else
            out += QStringLiteral("\\x%1").arg(b, 2, 16, QLatin1Char('0'));
    }
    return out;
}

// Appends rather than clears, so bytes already built stay ahead of the reset. The remembered state
// is set to what ESC @ leaves (left, not bold, normal size), so a later request for those values
// sends nothing.
Encoder &Encoder::reset()
{
    m_bytes += initialize();
    m_bytes += selectCodePage(kCodePageLatin1);
    m_align = Align::Left;
    m_bold = false;
    m_size = sizeByte(false, false);
    return *this;
}

void Encoder::setAlign(Align align)
{
    // Before reset() the optional is empty and compares unequal to any Align, so the first call
    // always sends.
    if (m_align == align)
        return;
    m_bytes += justification(align);
    m_align = align;
}

void Encoder::setBold(bool bold)
{
    if (m_bold == bold)
        return;
    m_bytes += emphasis(bold);
    m_bold = bold;
}

void Encoder::setSize(bool doubleWidth, bool doubleHeight)
{
    const quint8 size = sizeByte(doubleWidth, doubleHeight);
    if (m_size == size)
        return;
    m_bytes += characterSize(doubleWidth, doubleHeight);
    m_size = size;
}

Encoder &Encoder::text(const QString &text, const Style &style)
{
    // Justification applies to the whole line, so all settings go out before the text; the line
    // feed then ends it.
    setAlign(style.align);
    setBold(style.bold);
    setSize(style.doubleWidth, style.doubleHeight);
    m_bytes += encodeText(text);
    m_bytes += LF;
    return *this;
}

// Lays columns side by side with spaces. Each column's text is encoded, split at line feeds and
// cut into chunks of its capacity. Output line n then holds chunk n of every column, padded to the
// column's span.
Encoder &Encoder::row(const QList<Column> &columns)
{
    struct Cell
    {
        QList<QByteArray> chunks;
        int capacity;
        int span; // characters of its own width from its start to the next column
        Style style;
    };

    QList<Cell> cells;
    int used = 0;
    for (const Column &column : columns) {
        // Units past 12 in all are dropped. With 8 units used, a 6-unit column gets 4, and any
        // column after it gets 0 and is skipped.
        const int units = std::min(column.units, kRowUnits - used);
        if (units <= 0)
            continue;
        used += units;
        Cell cell;
        cell.style = column.style;
        // At least 1, so that the chunking loop below always advances.
        cell.capacity = std::max(1, columnCapacity(units, column.style.doubleWidth));
        // One unit is 4 normal characters or 2 double-width ones. For 3 normal units the span is
        // 12 against a capacity of 11, which leaves one space of gap.
        cell.span = units * kUnitChars / (column.style.doubleWidth ? 2 : 1);
        for (const QByteArray &paragraph : encodeText(column.text).split(LF)) {
            // An empty paragraph still takes a line, so an empty text, or a blank line between
            // paragraphs, gives an empty chunk.
            if (paragraph.isEmpty())
                cell.chunks.append(QByteArray());
            for (qsizetype at = 0; at < paragraph.size(); at += cell.capacity)
                cell.chunks.append(paragraph.mid(at, cell.capacity));
        }
        cells.append(cell);
    }

    // At least one line, so a row with no columns, or only empty ones, still sends one line feed.
    qsizetype lines = 1;
    for (const Cell &cell : cells)
        lines = std::max(lines, cell.chunks.size());

    // Columns are laid out with spaces, so the line must start at the left margin.
    setAlign(Align::Left);
    for (qsizetype line = 0; line < lines; ++line) {
        // last is the rightmost column with text on this line. Columns after it are not sent at
        // all, and a line with none sends only its line feed.
        qsizetype last = -1;
        for (qsizetype i = 0; i < cells.size(); ++i) {
            if (line < cells[i].chunks.size() && !cells[i].chunks[line].isEmpty())
                last = i;
        }
        for (qsizetype i = 0; i <= last; ++i) {
            const Cell &cell = cells[i];
            const QByteArray chunk = line < cell.chunks.size() ? cell.chunks[line] : QByteArray();
            QByteArray text = aligned(chunk, cell.capacity, cell.style.align);
            // Pads in the column's own character width up to its span. Because capacity is below
            // span, these spaces form the gap to the next column.
            text += QByteArray(std::max(0, cell.span - static_cast<int>(text.size())), ' ');
            if (i == last) {
                // Nothing is sent past the last text: a full line followed by a
                // line feed gives a blank line on some printers.
                while (text.endsWith(' '))
                    text.chop(1);
            }
            // Bold and size are set for each cell just before its bytes, so its padding spaces
            // print in its size and the span counts in its characters.
            setBold(cell.style.bold);
            setSize(cell.style.doubleWidth, cell.style.doubleHeight);
            m_bytes += text;
        }
        m_bytes += LF;
    }
    return *this;
}

// Resets the style so that the 48 hyphens (kLineChars) exactly fill a line.
Encoder &Encoder::rule()
{
    setAlign(Align::Left);
    setBold(false);
    setSize(false, false);
    m_bytes += QByteArray(kLineChars, '-');
    m_bytes += LF;
    return *this;
}

Encoder &Encoder::feed(int lines)
{
    m_bytes += feedLines(lines);
    return *this;
}

Encoder &Encoder::cut()
{
    m_bytes += feedLines(5);
    m_bytes += fullCut();
    return *this;
}

} // namespace EscPos
