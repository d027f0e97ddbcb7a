/*
 * Converts server JSON values, text typed into fields and values shown on pages between one
 * another, for amounts, counts, ids, pagers and dates. Every number read from the server is first
 * checked by inRange against kMaxMagnitude, so each later conversion to qint64 is defined.
 * readNumber is the base for readAmount, readCount, readCountStrict and the non-negative readers.
 * Typed input goes through readTypedQuantity and readTypedFrancs, which return a Typed that is
 * empty, a value or a refusal carrying one of the refusal texts. The display helpers group digits
 * with U+202F, strip control and bidirectional characters, and reformat ISO dates.
 */
#include "core/format.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>
#include <algorithm>
#include <cmath>

namespace Format {

namespace {
bool inRange(double value)
{
    // isfinite rejects NaN and both infinities; the bound is inclusive, so exactly 1e15 passes.
    return std::isfinite(value) && std::fabs(value) <= kMaxMagnitude;
}
} // namespace

std::optional<qint64> truncatedInteger(double value)
{
    if (!inRange(value))
        return std::nullopt;
    // The cast is defined because inRange has already bounded the value; -2.7 gives -2.
    return static_cast<qint64>(std::trunc(value));
}

qint64 roundHalfAway(double value)
{
    if (!inRange(value))
        return 0;
    // llround sends halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    return static_cast<qint64>(std::llround(value));
}

namespace {
// `digits` must hold no sign. A separator goes before a digit when the number of digits left from
// it is a multiple of three: for "1234567" (n = 7) that happens at i = 1 (6 left) and i = 4 (3
// left), giving "1 234 567".
QString groupedText(const QString &digits, bool negative, QChar separator)
{
    QString out;
    // Room for one separator per three digits plus one for a sign.
    out.reserve(digits.size() + digits.size() / 3 + 1);
    const int n = digits.size();
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += separator;
        out += digits[i];
    }
    return negative ? QLatin1Char('-') + out : out;
}
} // namespace

QString groupDigits(qint64 value, QChar separator)
{
    // Avoids overflow on the most negative value.
    return groupedText(QString::number(value).remove(QLatin1Char('-')), value < 0, separator);
}

// An in-range value is rounded half away from zero and grouped. A finite value beyond the range is
// rounded as a double and printed with no decimals, so it never goes through qint64: 2e15 shows as
// "2 000 000 000 000 000" with U+202F between the groups.
QString money(double value)
{
    if (inRange(value))
        return groupDigits(roundHalfAway(value));
    // A sum the client made may pass what one server number holds: it is shown
    // whole all the same, never as 0.
    if (!std::isfinite(value))
        return QStringLiteral("0");
    const double whole = std::round(std::fabs(value));
    return groupedText(QString::number(whole, 'f', 0), value < 0, QChar(kGroup));
}

QString money(const QJsonValue &value)
{
    return money(readAmount(value));
}

namespace {
std::optional<double> readNumberText(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !inRange(v))
        return std::nullopt;
    return v;
}
} // namespace

double readAmountText(const QString &text)
{
    return readNumberText(text).value_or(0.0);
}

std::optional<qint64> readId(const QJsonValue &value)
{
    // A JSON number must be whole and in range: 12.0 gives 12, while 12.5 gives none.
    if (value.isDouble()) {
        const double d = value.toDouble();
        if (!inRange(d) || d != std::trunc(d))
            return std::nullopt;
        return static_cast<qint64>(d);
    }
    if (value.isString()) {
        // A string is parsed as an integer, so "12" gives 12 but "12.0" gives none. Bool, null,
        // array and object values give none.
        bool ok = false;
        const qint64 v = value.toString().trimmed().toLongLong(&ok);
        if (ok && inRange(double(v)))
            return v;
    }
    return std::nullopt;
}

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isLineBreak(QChar c)
{
    // QChar::isSpace also accepts these characters, so readTypedFrancs tests them first to keep a
    // line break from being taken for a group space.
    return c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == u'\u0085' || c == u'\u2028' || c == u'\u2029';
}

Typed refusedBecause(const QString &why)
{
    Typed t;
    t.state = Typed::State::Refused;
    t.refusal = why;
    return t;
}

Typed valueOf(qint64 v)
{
    Typed t;
    t.state = Typed::State::Value;
    t.value = v;
    return t;
}

// ASCII digits as a number, none when above `max`: the length is looked at
// before any digit is added up.
std::optional<qint64> digitsValue(QStringView digits, qint64 max)
{
    // Leading zeros are dropped, but one digit is always kept, so "000" reads as 0. An empty view
    // skips the loop and gives 0. Every character must be an ASCII digit.
    while (digits.size() > 1 && digits.front() == u'0')
        digits = digits.mid(1);
    // At most 18 significant digits stay below 10^18, under the qint64 maximum, so the sum below
    // cannot overflow.
    if (digits.size() > 18)
        return std::nullopt;
    qint64 v = 0;
    for (QChar c : digits)
        v = v * 10 + (c.unicode() - u'0');
    if (v > max)
        return std::nullopt;
    return v;
}

// Runs of digits joined by one and the same separator, the first of 1 to 3
// digits and every later one of exactly 3: a grouped whole number.
bool isGrouped(const QList<QStringView> &runs, const QString &separators)
{
    // "1.500.000" passes. "1.500,000" fails because its separators differ, and "1500.000" fails
    // because its first run has four digits.
    if (runs.size() < 2 || runs.front().size() > 3)
        return false;
    for (qsizetype i = 1; i < runs.size(); ++i)
        if (runs[i].size() != 3 || separators[i - 1] != separators[0])
            return false;
    return true;
}

} // namespace

QString quantityInvalidText()
{
    return QStringLiteral("Quantité invalide");
}

QString amountInvalidText()
{
    return QStringLiteral("Montant invalide");
}

QString amountNotWholeText()
{
    return QStringLiteral("Montant en francs entiers");
}

QString amountTooLargeText()
{
    return QStringLiteral("Montant trop élevé (au plus %1 GNF)").arg(groupDigits(kMaxTypedFrancs));
}

QString quantityTooLargeText()
{
    return QStringLiteral("Quantité trop élevée (au plus %1)").arg(groupDigits(kMaxTypedQuantity));
}

// The checks run in this order: blank text gives an empty Typed; any non-digit (the "-" of "-1",
// the "." of "2.5") is invalid; above `max` is too large; below `min` is invalid. With the default
// min of 1, "0" is refused as invalid.
Typed readTypedQuantity(const QString &text, qint64 min, qint64 max, const QString &overText)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return Typed();
    if (!std::all_of(t.cbegin(), t.cend(), isDigit))
        return refusedBecause(quantityInvalidText());
    const std::optional<qint64> v = digitsValue(t, max);
    if (!v)
        return refusedBecause(overText.isEmpty() ? quantityTooLargeText() : overText);
    if (*v < min)
        return refusedBecause(quantityInvalidText());
    return valueOf(*v);
}

Typed readTypedFrancs(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return Typed();
    // Runs of digits and the separator after each: "." or ",", or a run of spaces of
    // any kind, which stands for one space (every space is one separator).
    QList<QStringView> runs;
    QString separators;
    qsizetype start = 0;
    // The loop runs one step past the end so that the last run is closed there.
    for (qsizetype i = 0; i <= t.size(); ++i) {
        if (i < t.size() && isDigit(t[i]))
            continue;
        // An empty run means a separator at the start, at the end, or right after another
        // separator.
        if (i == start)
            return refusedBecause(amountInvalidText()); // "5.", ".5", "1..5", "1 .500"
        runs.append(QStringView(t).mid(start, i - start));
        if (i == t.size())
            break;
        const QChar c = t[i];
        if (c == u'.' || c == u',') {
            separators += c;
        } else if (isLineBreak(c)) {
            return refusedBecause(amountInvalidText()); // two numbers on two lines
        } else if (c.isSpace()) {
            // Neighbouring non-break spaces collapse into one separator; a line break after them
            // refuses the text.
            while (i + 1 < t.size() && t[i + 1].isSpace() && !isLineBreak(t[i + 1]))
                ++i;
            if (i + 1 < t.size() && isLineBreak(t[i + 1]))
                return refusedBecause(amountInvalidText());
            separators += u' ';
        } else {
            return refusedBecause(amountInvalidText()); // a sign, a letter, an exponent
        }
        start = i + 1;
    }

    QString whole;
    // One run, or a correct grouping, is read as all runs joined: "1 500", "1.500" and "1,500"
    // each give 1500.
    if (runs.size() == 1 || isGrouped(runs, separators)) {
        for (QStringView r : runs)
            whole += r;
    } else {
        // The last run is a decimal part; what comes before it is one run or groups
        // joined by the other separator.
        const QStringView decimals = runs.takeLast();
        const QChar point = separators.back();
        separators.chop(1);
        // A space never stands before decimals: "10 50" is two numbers, not 1050.
        if (point == u' ')
            return refusedBecause(amountInvalidText());
        // "1.500,00" passes with 1500, because its groups use "." and its point is ",". "1,500,50"
        // has a last run of two digits, so it is not grouped; its decimals are 50 and its point
        // ",", but the groups before also use ",", so it is refused.
        if (runs.size() > 1 && (!isGrouped(runs, separators) || separators[0] == point))
            return refusedBecause(amountInvalidText());
        // "12500.00" reads 12500, while "12.5" is refused as not whole.
        if (!std::all_of(decimals.cbegin(), decimals.cend(), [](QChar c) { return c == u'0'; }))
            return refusedBecause(amountNotWholeText());
        for (QStringView r : runs)
            whole += r;
    }
    // The kMaxTypedFrancs limit applies to the joined digits, after leading zeros are dropped.
    const std::optional<qint64> v = digitsValue(whole, kMaxTypedFrancs);
    if (!v)
        return refusedBecause(amountTooLargeText());
    return valueOf(*v);
}

std::optional<double> readNumber(const QJsonValue &value)
{
    // Only numbers and strings can be read; bool, null, array, object and missing values give
    // none.
    if (value.isDouble()) {
        const double v = value.toDouble();
        return inRange(v) ? std::optional<double>(v) : std::nullopt;
    }
    if (value.isString())
        return readNumberText(value.toString());
    return std::nullopt;
}

double readAmount(const QJsonValue &value)
{
    return readNumber(value).value_or(0.0);
}

qint64 readCount(const QJsonValue &value)
{
    // The value is truncated toward zero: "2.9" counts 2 and "-2.9" counts -2.
    return truncatedInteger(readAmount(value)).value_or(0);
}

std::optional<qint64> readCountStrict(const QJsonValue &value)
{
    // Unlike readCount, null and missing give 0 while an unreadable value such as "abc" or true
    // gives none.
    if (value.isNull() || value.isUndefined())
        return 0;
    const std::optional<double> v = readNumber(value);
    if (!v)
        return std::nullopt;
    return truncatedInteger(*v);
}

qint64 readQuantity(const QJsonValue &value)
{
    const qint64 n = readCount(value);
    return n < 0 ? 0 : n;
}

QString quantityText(const QJsonValue &value)
{
    const std::optional<double> v = readNumber(value);
    if (!v || *v < 0)
        return QStringLiteral("0");
    // A readable, non-negative value is shown as text() writes it: the server string "2.50" stays
    // "2.50", and the number 3.0 shows as "3".
    return text(value).trimmed();
}

double readNonNegative(const QJsonValue &value)
{
    const double v = readAmount(value);
    return v < 0 ? 0.0 : v;
}

QString plainText(const QString &text)
{
    // Dropped characters are C0 controls other than line feed and tab (carriage return included),
    // DEL and the C1 controls, U+061C, the two directional marks, the embeddings and overrides,
    // and the isolates.
    const auto dropped = [](QChar c) {
        const char16_t u = c.unicode();
        if (u == u'\n' || u == u'\t')
            return false;
        return u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x061C || u == 0x200E || u == 0x200F ||
               (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
    };
    // When nothing would be dropped, the input string is returned as it is.
    if (std::none_of(text.cbegin(), text.cend(), dropped))
        return text;
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (!dropped(c))
            out += c;
    return out;
}

QList<QJsonObject> KeptRecords::objects() const
{
    QList<QJsonObject> out;
    out.reserve(records.size());
    for (const QJsonValue &v : records)
        out.append(v.toObject());
    return out;
}

bool lastPageInSense(qint64 lastPage, const QJsonObject &paging)
{
    if (lastPage < 1)
        return false;
    const std::optional<double> total = readNumber(paging.value(QLatin1String("total")));
    const std::optional<double> perPage = readNumber(paging.value(QLatin1String("per_page")));
    if (!total || !perPage || *total < 0 || *perPage < 1)
        return true;
    // The page holding the last row is ceil(total / trunc(per_page)), and never less than 1: total
    // 45 with per_page 20 gives 3, so a last page of 4 is out of sense. Missing or impossible
    // counts accept any last page of 1 or more.
    const double rowsPage = std::max(1.0, std::ceil(*total / std::trunc(*perPage)));
    return double(lastPage) <= rowsPage;
}

std::optional<qint64> filledLastPage(qint64 lastPage, qint64 currentPage, const QJsonObject &paging)
{
    if (lastPage < 1)
        return std::nullopt;
    // A current page below 1 counts as 1.
    const qint64 current = std::max<qint64>(1, currentPage);
    const std::optional<double> total = readNumber(paging.value(QLatin1String("total")));
    const std::optional<double> perPage = readNumber(paging.value(QLatin1String("per_page")));
    if (total && perPage && *total >= 0 && *perPage >= 1) {
        const double rowsPage = std::max(1.0, std::ceil(*total / std::trunc(*perPage)));
        if (double(lastPage) > rowsPage)
            return std::max(current, qint64(std::min(rowsPage, double(kMaxPages))));
    }
    if (lastPage > kMaxPages)
        return current;
    return std::max(current, lastPage);
}

QString text(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return plainText(value.toString());
    case QJsonValue::Double: {
        const double d = value.toDouble();
        // Whole values strictly below 1e15 go through qint64 and print as plain digits. Every
        // other number uses Qt's shortest form that reads back to the same value.
        if (std::isfinite(d) && std::trunc(d) == d && std::fabs(d) < kMaxMagnitude)
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    default:
        // Null and undefined give an empty string.
        return QString();
    }
}

QString fixed2(double value)
{
    // NaN, infinities and magnitudes above 1e15 print as "0.00".
    if (!inRange(value))
        value = 0;
    return QString::number(value, 'f', 2);
}

QString isoToDisplayDate(const QString &iso, const QString &pattern)
{
    const QString t = iso.trimmed();
    static const QRegularExpression dateOnly(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    // A date-only text is built as a QDate, so an impossible day such as a 30th of February
    // returns the input unchanged (untrimmed), not a date.
    if (const auto m = dateOnly.match(t); m.hasMatch()) {
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        return d.isValid() ? d.toString(pattern) : iso;
    }
    // Three forms are tried in turn: ISO with milliseconds, plain ISO, then a space-separated date
    // and time.
    QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(t, Qt::ISODate);
    if (!dt.isValid()) {
        // "yyyy-MM-dd HH:mm:ss" as some servers write it.
        dt = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    if (!dt.isValid())
        return iso;
    // A zone designator gives the instant's UTC date; none keeps the written date.
    if (dt.timeSpec() != Qt::LocalTime)
        dt = dt.toUTC();
    return dt.date().toString(pattern);
}

} // namespace Format
