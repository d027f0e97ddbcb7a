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

// "#,##0" in fr_FR: rounded to a whole number, grouped with U+202F. The
// amount text of every page and document; a sum beyond what one server
// number holds is still written whole (only a NaN or an infinity is "0").
QString money(double value);
// A server amount, read as readAmount reads it (unreadable: "0").
QString money(const QJsonValue &value);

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

// Lenient reading of a text the program wrote into a field (the till's net);
// unparsable or out of range gives 0. Typed numbers go through the field rules below.
double readAmountText(const QString &text);

// ------------------------------------------------------------ field rules

// The most a typed amount or price may be, so that no computation on it (a
// discount, a margin, the TVA) can overflow.
inline constexpr qint64 kMaxTypedFrancs = 1'000'000'000'000;
// The most a typed quantity may be: a quantity times a price stays far inside qint64.
inline constexpr qint64 kMaxTypedQuantity = 1'000'000;

// A number typed into a field, as the field rules read it: nothing typed, a
// value, or a refusal with the text that says why. Nothing is ever turned into
// another number ("2.5" is no 25, "-1" no 1).
struct Typed
{
    enum class State { Empty, Value, Refused };
    State state = State::Empty;
    qint64 value = 0; // 0 unless a value
    QString refusal;

    bool isEmpty() const { return state == State::Empty; }
    bool hasValue() const { return state == State::Value; }
    bool isRefused() const { return state == State::Refused; }
};

// A quantity as typed: digits only, spaces around them allowed, from `min` to
// `max`. A decimal, a sign, an exponent, letters or a number below `min` are
// refused with "Quantité invalide"; above `max`, with `overText` when given.
Typed readTypedQuantity(const QString &text, qint64 min = 1, qint64 max = kMaxTypedQuantity,
                        const QString &overText = QString());

// An amount or a price in whole francs, as staff write it: spaces of every kind
// dropped, "." or "," between groups of three digits dropped ("1 500", "1.500",
// "1,500" read 1500). A decimal part is refused ("Montant en francs entiers")
// unless it is all zeros (the "12500.00" the till writes), a sign or letters are
// refused ("Montant invalide"), and so is anything above kMaxTypedFrancs, before
// any arithmetic. Zero is a value: the forms that need more say so.
Typed readTypedFrancs(const QString &text);

QString quantityInvalidText();  // "Quantité invalide"
QString amountInvalidText();    // "Montant invalide"
QString amountNotWholeText();   // "Montant en francs entiers"
QString amountTooLargeText();   // "Montant trop élevé (au plus 1 000 000 000 000 GNF)"
QString quantityTooLargeText(); // "Quantité trop élevée (au plus 1 000 000)"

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

// The records of a list that a rule keeps, in order, and how many of its
// elements it left out (Readable::keep makes them).
struct KeptRecords
{
    QJsonArray records;
    qsizetype unreadable = 0;
    QList<QJsonObject> objects() const;
};

// Whether a reply's last page is in sense: at least 1 and, where the paging keys
// count the rows (`total` and `per_page`), no later than the page the last row is on.
bool lastPageInSense(qint64 lastPage, const QJsonObject &paging);
// The most pages a list is believed to have when the reply does not count its rows.
inline constexpr qint64 kMaxPages = 100000;
// The last page a pager shows: the reply's, read as the pages its rows fill when
// it is beyond them (`total` and `per_page`) or beyond kMaxPages, and never
// before the current page; none when it is below 1.
std::optional<qint64> filledLastPage(qint64 lastPage, qint64 currentPage, const QJsonObject &paging);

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
