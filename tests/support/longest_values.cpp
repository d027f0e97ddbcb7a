/*
 * Rewrites a server reply for the layout check by walking it recursively: apply starts record at
 * the top, outside any list; record rebuilds arrays and objects; field decides for each key
 * whether its value stays, becomes the long text, or becomes the largest amount or quantity. Plain
 * strings inside arrays go through listedText instead of field. An object met inside an array
 * switches the in-list flag on for everything below it, so only list rows get the big numbers. New
 * objects and arrays are built and the input reply is left unchanged.
 */
#include "support/longest_values.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

namespace LongestValues {

namespace {

bool readsAsDate(const QString &text)
{
    // Only the leading yyyy-mm-dd is tested, so a date followed by a time also counts.
    static const QRegularExpression date(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}"));
    return date.match(text).hasMatch();
}

bool kept(const QString &key, const QString &text)
{
    // The whole key must match, case ignored: "statuts" is kept but "statut_commande" is not.
    static const QRegularExpression words(
        QStringLiteral("^(statut|statuts|status|etat|type|role|roles|email|password|token|avatar|photo|image|"
                       "url|groupe_sanguin|sexe|genre)$"),
        QRegularExpression::CaseInsensitiveOption);
    return readsAsDate(text) || words.match(key).hasMatch();
}

bool isAmount(const QString &key)
{
    // Not anchored, so any key containing one of these words counts, e.g. "prix_public" or
    // "montant_total"; "du" counts only at the end of the key.
    static const QRegularExpression amount(
        QStringLiteral("(montant|prix|total|remise|solde|reste|net|recu|paye|dette|credit|avance|cout|valeur|somme|"
                       "chiffre|benefice|depense|perte|achat|vente|verse|du$)"),
        QRegularExpression::CaseInsensitiveOption);
    return amount.match(key).hasMatch();
}

bool isQuantity(const QString &key)
{
    static const QRegularExpression quantity(QStringLiteral("(quantite|qte|stock)"),
                                             QRegularExpression::CaseInsensitiveOption);
    return quantity.match(key).hasMatch();
}

// Ids, foreign keys and paging fields keep their scalar values even inside lists.
bool isKey(const QString &key)
{
    return key == QLatin1String("id") || key.endsWith(QLatin1String("_id")) || key.endsWith(QLatin1String("_page")) ||
           key == QLatin1String("page") || key == QLatin1String("per_page") || key == QLatin1String("from") ||
           key == QLatin1String("to");
}

QString longText(const QString &text)
{
    // A blank text would repeat only spaces, so it is seeded with "X". For example, "Dupont"
    // becomes "Dupont Dupont …", cut to exactly kTextLength characters.
    const QString seed = text.trimmed().isEmpty() ? QStringLiteral("X") : text;
    QString out = seed;
    while (out.size() < kTextLength)
        out += QLatin1Char(' ') + seed;
    return out.left(kTextLength);
}

// A text of a list of texts (the choices of a dropdown), unless it reads as a date or a number.
QJsonValue listedText(const QJsonValue &value)
{
    const QString text = value.toString();
    bool number = false;
    text.toDouble(&number);
    return number || readsAsDate(text) ? value : QJsonValue(longText(text));
}

QJsonValue record(const QJsonValue &value, bool inList);

QJsonValue field(const QString &key, const QJsonValue &value, bool inList)
{
    // Nested values recurse with the same flag before the key is looked at, so even a key ending
    // in "_id" that holds an object is walked.
    if (value.isObject() || value.isArray())
        return record(value, inList);
    if (isKey(key))
        return value;
    if (value.isString()) {
        const QString text = value.toString();
        if (kept(key, text))
            return value;
        // An amount or a quantity the server sends as text.
        bool number = false;
        text.toDouble(&number);
        // Numeric text is replaced only inside a list. For example, "1500.50" under "montant" in a
        // row becomes "999999999", while the same value at the top level stays.
        if (number && inList && isAmount(key))
            return QString::number(kAmount, 'f', 0);
        if (number && inList && isQuantity(key))
            return QString::number(kQuantity, 'f', 0);
        return number ? value : QJsonValue(longText(text));
    }
    // Booleans and nulls, and numbers outside lists, pass through below.
    if (value.isDouble() && inList) {
        if (isAmount(key))
            return kAmount;
        if (isQuantity(key))
            return kQuantity;
    }
    return value;
}

// `inList`: inside a list of records, whose texts are rows' cells.
QJsonValue record(const QJsonValue &value, bool inList)
{
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue &item : value.toArray())
            out.append(item.isString() ? listedText(item) : record(item, inList || item.isObject()));
        return out;
    }
    if (!value.isObject())
        return value;
    QJsonObject out;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it)
        out.insert(it.key(), field(it.key(), it.value(), inList));
    return out;
}

} // namespace

QJsonValue apply(const QJsonValue &reply)
{
    // The reply itself is not a list row.
    return record(reply, false);
}

} // namespace LongestValues
