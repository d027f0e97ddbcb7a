/*
 * Checks an ESC/POS encoder from its raw command bytes up to whole receipts. `commands` pins each
 * command function to fixed bytes, and every later expectation is assembled from those same
 * functions, so those rows are the base the rest stands on. The `Encoder` cases call `reset()`
 * first and compare the full byte stream against `afterReset(...)`. They cover styles sent only on
 * change, column capacity and wrapping in rows, text cleaning to single bytes, and rule, feed and
 * cut. A fresh encoder without reset shows the other start, and `escapedDump` is checked last.
 */
#include "platform/escpos.h"
#include "support/test_main.h"

#include "support/bytes.h"

#include <QtTest>

using namespace EscPos;

namespace {

// Expected prefix of any encoder after `reset()`: `initialize` then `selectCodePage(16)`; the
// comparisons are over whole byte streams, so this prefix must match exactly.
QByteArray afterReset(const QByteArray &rest)
{
    return initialize() + selectCodePage(16) + rest;
}

// Every printed text or row line the encoder emits ends with LF, so expected lines are built
// through this.
QByteArray escLine(const QByteArray &text)
{
    return text + LF;
}

// Padding that stands for empty columns, or for cells left blank on a wrapped line.
QByteArray spaces(int n)
{
    return QByteArray(n, ' ');
}

} // namespace

// Registering both types lets them serve as `QTest` data columns read back with `QFETCH`.
Q_DECLARE_METATYPE(EscPos::Style)
Q_DECLARE_METATYPE(QList<EscPos::Column>)

class TestEscPos : public QObject
{
    Q_OBJECT

private slots:
    void commands_data();
    void commands();
    void textStyles_data();
    void textStyles();
    void stylesSentOnlyWhenChanged();
    void columnCapacity_data();
    void columnCapacity();
    void rows_data();
    void rows();
    void textCleaning_data();
    void textCleaning();
    void ruleFeedAndCut();
    void dumpIsReadable();
};

void TestEscPos::commands_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("bytes");
    // The byte values of the printer manuals; every other expectation is built on these.
    QTest::newRow("ESC @") << initialize() << QByteArray("\x1b\x40", 2);
    QTest::newRow("ESC t 16") << selectCodePage(16) << QByteArray("\x1b\x74\x10", 3);
    QTest::newRow("ESC E 1") << emphasis(true) << QByteArray("\x1b\x45\x01", 3);
    QTest::newRow("ESC E 0") << emphasis(false) << QByteArray("\x1b\x45\x00", 3);
    // The `GS !` argument puts width in the high nibble and height in the low one: 0x11 both, 0x10
    // width only, 0x01 height only.
    QTest::newRow("GS ! double both") << characterSize(true, true) << QByteArray("\x1d\x21\x11", 3);
    QTest::newRow("GS ! double width") << characterSize(true, false) << QByteArray("\x1d\x21\x10", 3);
    QTest::newRow("GS ! double height") << characterSize(false, true) << QByteArray("\x1d\x21\x01", 3);
    QTest::newRow("GS ! normal") << characterSize(false, false) << QByteArray("\x1d\x21\x00", 3);
    QTest::newRow("ESC a left") << justification(Align::Left) << QByteArray("\x1b\x61\x00", 3);
    QTest::newRow("ESC a centre") << justification(Align::Center) << QByteArray("\x1b\x61\x01", 3);
    QTest::newRow("ESC a right") << justification(Align::Right) << QByteArray("\x1b\x61\x02", 3);
    QTest::newRow("ESC d 2") << feedLines(2) << QByteArray("\x1b\x64\x02", 3);
    QTest::newRow("GS V 0") << fullCut() << QByteArray("\x1d\x56\x00", 3);
}

void TestEscPos::commands()
{
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, bytes);
    COMPARE_BYTES(command, bytes);
}

void TestEscPos::textStyles_data()
{
    QTest::addColumn<Style>("style");
    QTest::addColumn<QByteArray>("commands");
    QTest::newRow("normal, left") << Style{} << QByteArray();
    QTest::newRow("bold") << Style{.bold = true} << emphasis(true);
    QTest::newRow("double width") << Style{.doubleWidth = true} << characterSize(true, false);
    QTest::newRow("double height") << Style{.doubleHeight = true} << characterSize(false, true);
    QTest::newRow("centred") << Style{.align = Align::Center} << justification(Align::Center);
    QTest::newRow("right") << Style{.align = Align::Right} << justification(Align::Right);
    // When several settings change at once, the encoder sends them in a fixed order:
    // justification, emphasis, then size.
    QTest::newRow("title") << Style{.bold = true, .doubleWidth = true, .doubleHeight = true, .align = Align::Center}
                           << justification(Align::Center) + emphasis(true) + characterSize(true, true);
}

void TestEscPos::textStyles()
{
    QFETCH(Style, style);
    QFETCH(QByteArray, commands);
    Encoder encoder;
    encoder.reset().text(QStringLiteral("Reçu"), style);
    // The ç of "Reçu" becomes the single byte 0xE7, so the line is four bytes plus LF.
    COMPARE_BYTES(encoder.bytes(), afterReset(commands + escLine("Re\xe7u")));
}

void TestEscPos::stylesSentOnlyWhenChanged()
{
    Encoder encoder;
    encoder.reset();
    encoder.text(QStringLiteral("A"), Style{.bold = true});
    encoder.text(QStringLiteral("B"), Style{.bold = true});
    encoder.text(QStringLiteral("C"), Style{.doubleHeight = true, .align = Align::Right});
    encoder.text(QStringLiteral("D"));
    // Trace: A turns bold on. B has the same style, so nothing is sent. C changes alignment, bold
    // and height, sent in the fixed order. D returns to defaults, so only alignment and size are
    // sent, since emphasis is already off.
    COMPARE_BYTES(encoder.bytes(),
                  afterReset(emphasis(true) + escLine("A") + escLine("B") + justification(Align::Right) +
                             emphasis(false) + characterSize(false, true) + escLine("C") + justification(Align::Left) +
                             characterSize(false, false) + escLine("D")));

    // Without reset the printer's state is unknown, so the first text states it all.
    Encoder fresh;
    // No `initialize` or code-page prefix here, and all three state commands are sent even though
    // they hold default values.
    fresh.text(QStringLiteral("E"));
    COMPARE_BYTES(fresh.bytes(),
                  justification(Align::Left) + emphasis(false) + characterSize(false, false) + escLine("E"));
}

// Capacity is four characters per unit minus one kept free as a gap, halved per unit with double
// width: 6 units give 24-1=23, and with double width 12-1=11.
void TestEscPos::columnCapacity_data()
{
    QTest::addColumn<int>("units");
    QTest::addColumn<bool>("doubleWidth");
    QTest::addColumn<int>("capacity");
    QTest::newRow("6 units") << 6 << false << 23;
    QTest::newRow("2 units") << 2 << false << 7;
    QTest::newRow("4 units") << 4 << false << 15;
    QTest::newRow("8 units") << 8 << false << 31;
    QTest::newRow("12 units") << 12 << false << 47;
    QTest::newRow("6 units, double width") << 6 << true << 11;
    QTest::newRow("4 units, double width") << 4 << true << 7;
    QTest::newRow("8 units, double width") << 8 << true << 15;
}

void TestEscPos::columnCapacity()
{
    QFETCH(int, units);
    QFETCH(bool, doubleWidth);
    QFETCH(int, capacity);
    QCOMPARE(EscPos::columnCapacity(units, doubleWidth), capacity);

    // A text of exactly the capacity stays on one line; one more character wraps.
    const QString full(capacity, QLatin1Char('x'));
    Encoder fits;
    fits.reset().row({Column{full, units, Style{.doubleWidth = doubleWidth}}});
    // The fitting row has one LF; the overflowing row has two, with the extra "y" alone on the
    // second line.
    QCOMPARE(fits.bytes().count(LF), 1);
    Encoder wraps;
    wraps.reset().row({Column{full + QLatin1Char('y'), units, Style{.doubleWidth = doubleWidth}}});
    QCOMPARE(wraps.bytes().count(LF), 2);
    QVERIFY(wraps.bytes().endsWith(QByteArray("y") + LF));
}

void TestEscPos::rows_data()
{
    QTest::addColumn<QList<Column>>("columns");
    QTest::addColumn<QByteArray>("expected"); // after the reset

    const QList<Column> product = {
        Column{QStringLiteral("Doliprane"), 6, Style{.align = Align::Left}},
        Column{QStringLiteral("2"), 2, Style{.align = Align::Center}},
        Column{QStringLiteral("25 000"), 4, Style{.align = Align::Right}},
    };
    // 23 + 1 free, 7 + 1 free, 15 (+ 1 free, never sent).
    QTest::newRow("product row") << product
                                 << escLine(QByteArray("Doliprane").leftJustified(24) + "   2    " +
                                            QByteArray("25 000").rightJustified(15));

    QTest::newRow("bold head row") << QList<Column>{
        Column{QStringLiteral("Produit"), 6, Style{.bold = true, .align = Align::Left}},
        Column{QStringLiteral("Qté"), 2, Style{.bold = true, .align = Align::Center}},
        Column{QStringLiteral("Total"), 4, Style{.bold = true, .align = Align::Right}},
    } << emphasis(true) + escLine(QByteArray("Produit").leftJustified(24) + "  Qt\xe9   " + QByteArray("Total").rightJustified(15));

    QList<Column> wrapped = product;
    wrapped[0].text = QStringLiteral("DOLIPRANE 1000MG COMPRIME BTE8");
    QTest::newRow("first column wraps 23 + 7")
        << wrapped
        << escLine("DOLIPRANE 1000MG COMPRI" + spaces(1) + "   2    " + QByteArray("25 000").rightJustified(15)) +
               escLine("ME BTE8");

    QList<Column> lastWraps = product;
    lastWraps[2].text = QStringLiteral("12345678901234567890");
    QTest::newRow("last column wraps, other columns empty")
        << lastWraps
        << escLine(QByteArray("Doliprane").leftJustified(24) + "   2    " + "123456789012345") +
               escLine(spaces(24 + 8) + QByteArray("67890").rightJustified(15));

    QTest::newRow("line feed in a column") << QList<Column>{
        Column{QStringLiteral("ab\ncd"), 8, Style{}},
        Column{QStringLiteral("1"), 4, Style{.align = Align::Right}},
    } << escLine(QByteArray("ab").leftJustified(32) + QByteArray("1").rightJustified(15)) + escLine("cd");

    QTest::newRow("bold, double height") << QList<Column>{
        Column{QStringLiteral("Total net"), 8, Style{.bold = true, .doubleHeight = true, .align = Align::Left}},
        Column{QStringLiteral("24 000"), 4, Style{.bold = true, .doubleHeight = true, .align = Align::Right}},
    } << emphasis(true) + characterSize(false, true)
             + escLine(QByteArray("Total net").leftJustified(32) + QByteArray("24 000").rightJustified(15));

    // A double-width column spans as many dots with half as many characters.
    QTest::newRow("double width column") << QList<Column>{
        Column{QStringLiteral("ABCDEFGHIJKLMNOPQ"), 8, Style{.doubleWidth = true}},
        Column{QStringLiteral("9"), 4, Style{.align = Align::Right}},
    } << characterSize(true, false) + QByteArray("ABCDEFGHIJKLMNO").leftJustified(16) + characterSize(false, false)
             + escLine(QByteArray("9").rightJustified(15)) + characterSize(true, false) + escLine("PQ");

    QTest::newRow("empty row") << QList<Column>{Column{QString(), 6, Style{}}, Column{QString(), 6, Style{}}}
                               << escLine("");

    QTest::newRow("centred in the middle of the row") << QList<Column>{
        Column{QString(), 4, Style{}},
        Column{QStringLiteral("abc"), 4, Style{.align = Align::Center}},
        Column{QString(), 4, Style{}},
    } << escLine(spaces(16) + "      abc");
}

void TestEscPos::rows()
{
    QFETCH(QList<Column>, columns);
    QFETCH(QByteArray, expected);
    Encoder encoder;
    encoder.reset().row(columns);
    COMPARE_BYTES(encoder.bytes(), afterReset(expected));
}

void TestEscPos::textCleaning_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ascii") << QStringLiteral("Sirop 125 ml") << QByteArray("Sirop 125 ml");
    // Latin-1 characters become their single byte, and œ, which is outside Latin-1, becomes "?".
    QTest::newRow("Latin-1 accents") << QStringLiteral("Crème à l'œuf ÉÇ")
                                     << QByteArray("Cr\xe8me \xe0 l'?uf \xc9\xc7");
    // Typographic marks are replaced by plain ones before encoding: quote-like characters become
    // `'` or `"`, a no-break space becomes a space, and a bullet becomes a dot.
    QTest::newRow("typographic apostrophe") << QStringLiteral("L’huile") << QByteArray("L'huile");
    QTest::newRow("acute accent") << QStringLiteral("L´huile") << QByteArray("L'huile");
    QTest::newRow("closing guillemet") << QStringLiteral("«Bio»")
                                       << QByteArray("\xab"
                                                     "Bio\"");
    QTest::newRow("no-break space") << QStringLiteral("12\u00a0cp") << QByteArray("12 cp");
    QTest::newRow("bullet") << QStringLiteral("•Gel") << QByteArray(".Gel");
    // The base letter and the combining grave are composed into one è before encoding.
    QTest::newRow("combining accent composed") << QStringLiteral("Cre\u0300me") << QByteArray("Cr\xe8me");
    QTest::newRow("outside Latin-1") << QStringLiteral("Gel — 30 € ł") << QByteArray("Gel ? 30 ? ?");
    // The emoji is two UTF-16 units but gives a single "?".
    QTest::newRow("emoji is one character") << QStringLiteral("A\U0001F48AB") << QByteArray("A?B");
    // A name must never reach the printer as a command (ESC @, GS V, ...).
    QTest::newRow("ESC and GS dropped") << QStringLiteral("A\x1b@B\x1dV\x01"
                                                          "C")
                                        << QByteArray("A@BVC");
    // Tab, CR, DEL and C1 controls are dropped; only LF survives, and the next row shows it kept
    // as is.
    QTest::newRow("other controls dropped")
        << QStringLiteral("a\tb\rc\x7f") + QChar(0x85) + QStringLiteral("d") << QByteArray("abcd");
    QTest::newRow("line feed kept") << QStringLiteral("a\nb") << QByteArray("a\nb");
}

void TestEscPos::textCleaning()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    // The same text is checked through `encodeText` alone and through `Encoder::text`, which adds
    // the reset prefix and a final LF.
    COMPARE_BYTES(encodeText(text), bytes);

    Encoder encoder;
    encoder.reset().text(text);
    COMPARE_BYTES(encoder.bytes(), afterReset(escLine(bytes)));
}

void TestEscPos::ruleFeedAndCut()
{
    Encoder encoder;
    encoder.reset();
    encoder.rule();
    encoder.text(QStringLiteral("T"),
                 Style{.bold = true, .doubleWidth = true, .doubleHeight = true, .align = Align::Center});
    encoder.rule();
    encoder.feed(3);
    encoder.cut();
    // A rule is 48 dashes: the full 12 units at four characters each.
    const QByteArray rule = escLine(QByteArray(48, '-'));
    // The second rule follows a styled title, so alignment, emphasis and size are restored to
    // defaults before it. `cut()` adds `feedLines(5)` before `fullCut`, after the explicit
    // `feed(3)`.
    COMPARE_BYTES(encoder.bytes(),
                  afterReset(rule + justification(Align::Center) + emphasis(true) + characterSize(true, true) +
                             escLine("T") + justification(Align::Left) + emphasis(false) + characterSize(false, false) +
                             rule + feedLines(3) + feedLines(5) + fullCut()));
}

void TestEscPos::dumpIsReadable()
{
    // ESC, GS and LF are shown by name in angle brackets, LF also keeps a real newline after it,
    // bytes above ASCII appear as `\x` hex, and printable bytes are shown as they are.
    QCOMPARE(escapedDump(QByteArray("\x1b@A\n\xe9\x1dV", 7)), QStringLiteral("<ESC>@A<LF>\n\\xe9<GS>V"));
}

MIRVOLA_TEST_GUILESS_MAIN(TestEscPos)
#include "tst_escpos.moc"
