#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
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

// A quantity is a count that cannot be negative: a negative one reads as
// unreadable, as 0, like a count out of range.
qint64 readQuantity(const QJsonValue &value);
// A quantity as a page shows it: the server's text when it reads as a quantity,
// "0" for anything else (a negative or 1e308 quantity is not shown).
QString quantityText(const QJsonValue &value);
// A decimal that cannot be negative (a discount, which would raise the net; a
// line's quantity): a negative one reads as unreadable, as 0.
double readNonNegative(const QJsonValue &value);

// Server text as it may be shown or printed: control characters (line feed and
// tab kept) and the bidirectional controls (embeddings, overrides, isolates and
// marks) removed, so a text cannot reorder what a label shows.
QString plainText(const QString &text);

// Whether a record carries the key its row is built from: an id ("id" or a key
// ending in "_id") as a whole number, any other key as a text that is not blank.
bool hasRowKey(const QJsonObject &record, QStringView key = u"id");
// The elements of a list that can be rows: objects carrying `key`; anything else
// (a blank record, a junk element) is no row.
QList<QJsonObject> rowRecords(const QJsonArray &list, QStringView key = u"id");
// The same records, as an array.
QJsonArray rowArray(const QJsonArray &list, QStringView key = u"id");

// Whether a reply's last page is in sense: at least 1 and, where the paging keys
// count the rows (`total` and `per_page`), no later than the page the last row is on.
bool lastPageInSense(qint64 lastPage, const QJsonObject &paging);

// The text form of any JSON value, as a page shows it ("" for null or missing);
// a text goes through plainText.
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
