/*
 * Decides whether a JSON record is complete enough to show, and filters lists with those
 * decisions. Each rule is a predicate over one record, built from small field checks: id, name,
 * amount, signedAmount and date. Missing or null numbers and dates are accepted, and wrong types
 * are rejected. keep applies a rule to every element of a list in parallel ranges and counts the
 * rejects; under IfNone::Refuse it throws ApiError when a non-empty list has no readable element.
 * require applies the same check to a single record.
 */
#include "models/readable.h"

#include "core/api_error.h"
#include "core/format.h"

#include "platform/parallel_ranges.h"

#include <QDate>
#include <atomic>
#include <vector>

namespace Readable {

namespace {

// The fewest records worth a thread of their own when a list is looked through.
constexpr qint64 kRecordsRange = 4096;

bool has(const QJsonObject &record, QLatin1String key)
{
    // A key counts only when it holds a string that still has visible text after plain-text
    // conversion and trimming.
    return name(record.value(key));
}

// The figure a row shows: sent, not null (a record of an id alone shows nothing).
bool present(const QJsonObject &record, QLatin1String key)
{
    const QJsonValue v = record.value(key);
    // Unlike amount, which lets a missing value pass, this requires the key to carry a non-null
    // value.
    return !v.isUndefined() && !v.isNull();
}

// A text the server may send empty, absent or null, never another type.
bool optionalText(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull() || value.isString();
}

QJsonObject objectAt(const QJsonObject &record, QLatin1String key)
{
    // A missing or non-object value gives an empty object, whose keys all read as undefined and so
    // fail has.
    return record.value(key).toObject();
}

bool amounts(const QJsonObject &record, std::initializer_list<QLatin1String> keys)
{
    // Every key must pass; a missing or null one passes through amount.
    for (const QLatin1String key : keys)
        if (!amount(record.value(key)))
            return false;
    return true;
}

bool dates(const QJsonObject &record, std::initializer_list<QLatin1String> keys)
{
    for (const QLatin1String key : keys)
        if (!date(record.value(key)))
            return false;
    return true;
}

// A person: the first or the last name.
bool person(const QJsonObject &record)
{
    return has(record, QLatin1String("prenom")) || has(record, QLatin1String("nom"));
}

// What a cart line shows: its product's designation, a quantity and a price
// that are numbers.
bool cartLine(const QJsonObject &record)
{
    // quantite must be present as a key but may be null, since amounts accepts null; only its
    // absence fails.
    return id(record.value(QLatin1String("id"))) &&
           has(objectAt(record, QLatin1String("produit")), QLatin1String("designation")) &&
           record.contains(QLatin1String("quantite")) &&
           amounts(record, {QLatin1String("quantite"), QLatin1String("prix_public")});
}

bool digits(QStringView t, qsizetype from, qsizetype count)
{
    // The index range is checked before any character is read.
    if (from + count > t.size())
        return false;
    for (qsizetype i = from; i < from + count; ++i)
        if (!t[i].isDigit() || t[i].unicode() > 127)
            return false;
    return true;
}

// A date, or a date and a time as the server writes them ("2026-12-15",
// "2026-12-15T10:15:00.000000Z", "2026-12-15 10:15:00+01:00"). Read by hand: the
// rules run on several threads at once over a long export.
bool isoDate(QStringView t)
{
    // Fixed yyyy-MM-dd prefix, checked character by character.
    if (t.size() < 10 || !digits(t, 0, 4) || t[4] != u'-' || !digits(t, 5, 2) || t[7] != u'-' || !digits(t, 8, 2))
        return false;
    // Impossible days such as 2023-02-29 are rejected.
    if (!QDate(t.left(4).toInt(), t.mid(5, 2).toInt(), t.mid(8, 2).toInt()).isValid())
        return false;
    qsizetype i = 10;
    if (i == t.size())
        return true;
    // After the date comes T or a blank, then HH:mm; the i + 3 check keeps t[i + 3] in range.
    if ((t[i] != u'T' && t[i] != u' ') || !digits(t, i + 1, 2) || i + 3 >= t.size() || t[i + 3] != u':' ||
        !digits(t, i + 4, 2))
        return false;
    i += 6;
    // Seconds are optional; fractions may follow only the seconds and need at least one digit.
    if (i < t.size() && t[i] == u':') {
        if (!digits(t, i + 1, 2))
            return false;
        i += 3;
        if (i < t.size() && t[i] == u'.') {
            const qsizetype start = ++i;
            while (i < t.size() && digits(t, i, 1))
                ++i;
            if (i == start)
                return false;
        }
    }
    if (i == t.size())
        return true;
    // Z must be the last character.
    if (t[i] == u'Z')
        return i + 1 == t.size();
    if (t[i] != u'+' && t[i] != u'-')
        return false;
    if (!digits(t, i + 1, 2))
        return false;
    // Offset hours alone, as in +01, are accepted; otherwise an optional colon and two minute
    // digits must end the text, as in +01:00 or +0100.
    i += 3;
    if (i == t.size())
        return true;
    if (t[i] == u':')
        ++i;
    return digits(t, i, 2) && i + 2 == t.size();
}

} // namespace

bool id(const QJsonValue &value)
{
    const std::optional<qint64> v = Format::readId(value);
    // Ids must be positive, so 0 or a negative id makes the record unreadable.
    return v && *v > 0;
}

bool name(const QJsonValue &value)
{
    return value.isString() && !Format::plainText(value.toString()).trimmed().isEmpty();
}

bool amount(const QJsonValue &value)
{
    // Missing and null amounts are accepted; a present one must be a readable number that is not
    // below zero.
    if (value.isUndefined() || value.isNull())
        return true;
    const std::optional<double> v = Format::readNumber(value);
    return v && *v >= 0;
}

bool signedAmount(const QJsonValue &value)
{
    // Same as amount, except that any sign is accepted.
    return value.isUndefined() || value.isNull() || Format::readNumber(value).has_value();
}

bool date(const QJsonValue &value)
{
    // Absent, null, empty or blank dates pass; a non-string value fails.
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isString())
        return false;
    const QString t = value.toString().trimmed();
    if (t.isEmpty())
        return true;
    return isoDate(t);
}

bool product(const QJsonObject &record)
{
    return id(record.value(QLatin1String("id"))) && has(record, QLatin1String("designation")) &&
           amounts(record, {QLatin1String("prix_public"), QLatin1String("prix_cession"), QLatin1String("quantite")}) &&
           dates(record, {QLatin1String("date_peremption")});
}

bool shelf(const QJsonObject &record)
{
    return id(record.value(QLatin1String("id"))) && has(record, QLatin1String("rayons"));
}

bool saleCartLine(const QJsonObject &record)
{
    return cartLine(record);
}

bool purchaseCartLine(const QJsonObject &record)
{
    return cartLine(record) && amounts(record, {QLatin1String("prix_cession")}) &&
           dates(record, {QLatin1String("date_peremption")});
}

bool sale(const QJsonObject &record)
{
    // sale and order differ only in that sale also checks date_remboursement.
    return id(record.value(QLatin1String("id"))) && present(record, QLatin1String("montant_total")) &&
           optionalText(record.value(QLatin1String("identifiant"))) &&
           amounts(record,
                   {QLatin1String("montant_total"), QLatin1String("remise"), QLatin1String("totalReglements")}) &&
           dates(record,
                 {QLatin1String("date_facture"), QLatin1String("created_at"), QLatin1String("date_remboursement")});
}

bool order(const QJsonObject &record)
{
    return id(record.value(QLatin1String("id"))) && present(record, QLatin1String("montant_total")) &&
           optionalText(record.value(QLatin1String("identifiant"))) &&
           amounts(record,
                   {QLatin1String("montant_total"), QLatin1String("remise"), QLatin1String("totalReglements")}) &&
           dates(record, {QLatin1String("date_facture"), QLatin1String("created_at")});
}

bool client(const QJsonObject &record)
{
    return id(record.value(QLatin1String("id"))) && person(record);
}

bool supplier(const QJsonObject &record)
{
    return id(record.value(QLatin1String("id"))) && has(record, QLatin1String("prenom"));
}

bool account(const QJsonObject &record)
{
    return id(record.value(QLatin1String("id"))) && person(record) &&
           amounts(record, {QLatin1String("total_achats"), QLatin1String("total_reglements")}) &&
           signedAmount(record.value(QLatin1String("reste_a_payer")));
}

bool user(const QJsonObject &record)
{
    return id(record.value(QLatin1String("id"))) && person(record);
}

bool journalLine(const QJsonObject &record)
{
    // The quantity may be negative for returns, but the price may not; quantite must be present as
    // a key.
    return has(record, QLatin1String("designation")) && amount(record.value(QLatin1String("prix_public"))) &&
           record.contains(QLatin1String("quantite")) && signedAmount(record.value(QLatin1String("quantite")));
}

bool invoiceLine(const QJsonObject &record)
{
    return has(objectAt(record, QLatin1String("produits")), QLatin1String("designation")) &&
           record.contains(QLatin1String("quantite")) &&
           amounts(record, {QLatin1String("quantite"), QLatin1String("prix_public"), QLatin1String("prix_cession")});
}

bool productReturn(const QJsonObject &record)
{
    return id(record.value(QLatin1String("id"))) &&
           has(objectAt(record, QLatin1String("produit")), QLatin1String("designation")) &&
           amounts(record, {QLatin1String("quantite"), QLatin1String("prix_cession")}) &&
           dates(record, {QLatin1String("created_at")});
}

bool bestSeller(const QJsonObject &record)
{
    // No id is required for these rows.
    return has(record, QLatin1String("designation")) &&
           amounts(record, {QLatin1String("quantite"), QLatin1String("montant_total")});
}

bool dashboardBestSeller(const QJsonObject &record)
{
    return has(record, QLatin1String("designation")) && amounts(record, {QLatin1String("total_ventes")});
}

bool searchedProduct(const QJsonObject &record)
{
    // Designation and date sit in the nested produits object, while the count sits on the row
    // itself.
    const QJsonObject product = objectAt(record, QLatin1String("produits"));
    return has(product, QLatin1String("designation")) && dates(product, {QLatin1String("created_at")}) &&
           amounts(record, {QLatin1String("total_recherches")});
}

bool expense(const QJsonObject &record)
{
    return id(record.value(QLatin1String("id"))) && present(record, QLatin1String("montant")) &&
           amounts(record, {QLatin1String("montant")}) && dates(record, {QLatin1String("created_at")});
}

bool loss(const QJsonObject &record)
{
    return id(record.value(QLatin1String("id"))) &&
           has(objectAt(record, QLatin1String("produit")), QLatin1String("designation")) &&
           amounts(record, {QLatin1String("quantite"), QLatin1String("prix_cession")}) &&
           dates(record, {QLatin1String("created_at")});
}

bool pharmacy(const QJsonObject &record)
{
    return id(record.value(QLatin1String("id"))) && has(record, QLatin1String("nom"));
}

bool paymentMode(const QJsonValue &mode)
{
    // A payment mode may arrive as a plain string or as an object carrying mode_paiements.
    return name(mode.isObject() ? mode.toObject().value(QLatin1String("mode_paiements")) : mode);
}

void refuse()
{
    throw ApiError(QStringLiteral("Réponse inattendue du serveur"), ApiError::Kind::Type, 200);
}

Format::KeptRecords keep(const QJsonArray &list, Rule rule, IfNone none)
{
    // A long list's records are looked at in ranges at once: one after another, a
    // 50,000-product export's pass costs about a third of its sheet.
    const qsizetype size = list.size();
    // The list is split into n ranges, and each range ends where the next one starts.
    const qint64 n = ParallelRanges::count(size, kRecordsRange);
    // There is one flag per element, and each is written by only one range, so no lock is needed;
    // char instead of bool avoids vector<bool>'s packed bits being shared between threads.
    std::vector<char> kept(static_cast<size_t>(size));
    std::atomic<qsizetype> left{0};
    ParallelRanges::run(n, [&](qint64 k) {
        // Rejects are counted locally and added to the atomic once per range.
        qsizetype leftHere = 0;
        for (qint64 i = ParallelRanges::first(size, n, k), end = ParallelRanges::first(size, n, k + 1); i < end; ++i) {
            const QJsonValue v = list.at(i);
            kept[size_t(i)] = v.isObject() && rule(v.toObject());
            leftHere += kept[size_t(i)] ? 0 : 1;
        }
        left += leftHere;
    });
    Format::KeptRecords out;
    out.unreadable = left;
    // An empty list never triggers the error; a list whose every element fails does, but only
    // under Refuse.
    if (out.unreadable == size && size > 0 && none == IfNone::Refuse)
        refuse();
    // A list of records only, the usual reply, is kept as it is: a copy would
    // convert every record again.
    if (out.unreadable == 0) {
        // With zero rejects, the input array is returned as it is.
        out.records = list;
        return out;
    }
    // Kept elements stay in their input order.
    for (qsizetype i = 0; i < size; ++i)
        if (kept[size_t(i)])
            out.records.append(list.at(i));
    return out;
}

std::function<Format::KeptRecords(const QJsonArray &)> keeper(Rule rule)
{
    // The rule is captured by value, and keep's default IfNone applies.
    return [rule](const QJsonArray &list) { return keep(list, rule); };
}

QJsonObject require(const QJsonObject &record, Rule rule)
{
    // A record that passes is returned unchanged.
    if (!rule(record))
        refuse();
    return record;
}

} // namespace Readable
