#pragma once

#include <QJsonValue>
#include <QString>
#include <optional>

namespace Format {

// U+202F, the fr_FR group separator, written explicitly so that no Qt build's
// locale data changes what users and documents see.
inline constexpr char16_t kGroup = u'\u202F';

// The largest magnitude a GNF amount or a count can have; beyond it, and for NaN
// or an infinity, a server number is unreadable (its conversion to an integer
// would be undefined).
inline constexpr double kMaxMagnitude = 1e15;

// The value as an integer, truncated toward zero; none when out of range.
std::optional<qint64> truncatedInteger(double value);

// Rounds half away from zero; out of range gives 0.
qint64 roundHalfAway(double value);

// Digits grouped by three with the given separator, a leading "-" when negative.
QString groupDigits(qint64 value, QChar separator = QChar(kGroup));

// "#,##0" in fr_FR: rounded to a whole number, grouped with U+202F.
QString money(double value);

// A number, or a text that reads as one, within range; none for anything else
// (null and missing included).
std::optional<double> readNumber(const QJsonValue &value);
// The value's text read as a decimal; null, missing, unparsable or out of range give 0.
double readAmount(const QJsonValue &value);
// A count: read as a decimal and truncated toward zero ("2.0" counts 2); unreadable gives 0.
qint64 readCount(const QJsonValue &value);
// A count where unreadable must not pass for 0: null or missing count 0, anything
// else that is not a number in range gives none.
std::optional<qint64> readCountStrict(const QJsonValue &value);
// A record's id for a write: a whole number (or a text of one) in range; none
// otherwise, so that nothing is ever written to `.../0` for an unreadable id.
std::optional<qint64> readId(const QJsonValue &value);

// Lenient reading of a typed text (a field); unparsable or out of range gives 0.
double readAmountText(const QString &text);

// A typed amount that moves money, as staff write it: every space dropped (the
// group separators included) and a comma read as the decimal point. The text
// form is what is sent where the request carries a text.
QString typedAmountText(const QString &text);
// That text as a number; none when it does not read as one in range.
std::optional<double> readTypedAmount(const QString &text);

// The text form of any JSON value, as a page shows it ("" for null or missing).
QString text(const QJsonValue &value);

// Two decimals, no grouping (1500.00); out of range shows 0.00.
QString fixed2(double value);

// An ISO 8601 date or date-time shown as dd/MM/yyyy, without conversion to local
// time (a zone designator gives the date of the instant in UTC). Unreadable texts
// come back unchanged.
QString isoToDisplayDate(const QString &iso, const QString &pattern = QStringLiteral("dd/MM/yyyy"));

} // namespace Format

// The shared amount text of every page: "#,##0" in fr_FR.
QString formatMoney(const QJsonValue &value);
