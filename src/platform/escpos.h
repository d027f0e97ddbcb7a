#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// ESC/POS for 80 mm receipt printers: 576 dots a line, 48 characters of the
// 12-dot font in normal size. The encoder only appends bytes; sending them is
// the printer back ends' job.
namespace EscPos {

inline constexpr char ESC = '\x1b';
inline constexpr char GS = '\x1d';
inline constexpr char LF = '\n';

inline constexpr int kLineDots = 576;
inline constexpr int kCharDots = 12; // font A, normal width
inline constexpr int kLineChars = kLineDots / kCharDots;
inline constexpr int kRowUnits = 12;
inline constexpr int kUnitDots = kLineDots / kRowUnits;
inline constexpr int kUnitChars = kUnitDots / kCharDots;
// Kept free at the end of each column so that neighbouring columns never touch.
inline constexpr int kColumnGapDots = 5;

// Code page 16 is WPC1252 on Epson-compatible printers; it matches Latin-1 on
// every printable byte the encoder sends (0x20-0x7E, 0xA0-0xFF).
inline constexpr int kCodePageLatin1 = 16;

enum class Align { Left = 0, Center = 1, Right = 2 };

// The commands, named as the ESC/POS manuals name them.
QByteArray initialize();                                       // ESC @
QByteArray selectCodePage(int page);                           // ESC t n
QByteArray emphasis(bool on);                                  // ESC E n
QByteArray characterSize(bool doubleWidth, bool doubleHeight); // GS ! n
QByteArray justification(Align align);                         // ESC a n
QByteArray feedLines(int lines);                               // ESC d n
QByteArray fullCut();                                          // GS V 0

struct Style
{
    bool bold = false;
    bool doubleWidth = false;
    bool doubleHeight = false;
    Align align = Align::Left; // in a row: the alignment inside the column
};

struct Column
{
    QString text;
    int units = kRowUnits; // the units of a row add up to 12
    Style style;
};

// Characters a column of `units` holds: 5 dots stay free at its end.
int columnCapacity(int units, bool doubleWidth = false);

// Text as the printer receives it: ’ and ´ become ', » becomes ", a no-break
// space a space and • a full stop; then one Latin-1 byte per character.
// Control characters other than line feed are dropped, so outside text cannot
// send printer commands, and characters outside Latin-1 print as "?".
QByteArray encodeText(const QString &text);

// Bytes shown readably (<ESC>, <GS>, <LF>, \xNN), for test failures and logs.
QString escapedDump(const QByteArray &bytes);

class Encoder
{
public:
    // The printer's default profile: initialise, then the Latin-1 code page.
    Encoder &reset();
    // One line (or more, at the printer's own wrap or at line feeds in the text).
    Encoder &text(const QString &text, const Style &style = {});
    // A line of columns; a text longer than its column goes on in the same
    // column on the following lines, the other columns staying empty there.
    Encoder &row(const QList<Column> &columns);
    // 48 hyphens in normal size.
    Encoder &rule();
    Encoder &feed(int lines);
    // Five more blank lines so that the last line clears the blade, then a full cut.
    Encoder &cut();

    const QByteArray &bytes() const { return m_bytes; }

private:
    // Commands are sent only when the printer's state changes.
    void setAlign(Align align);
    void setBold(bool bold);
    void setSize(bool doubleWidth, bool doubleHeight);

    QByteArray m_bytes;
    // Unknown until reset() or a first command.
    std::optional<Align> m_align;
    std::optional<bool> m_bold;
    std::optional<quint8> m_size;
};

} // namespace EscPos
