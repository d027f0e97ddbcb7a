/*
 * Reads purchase-side JSON records leniently: suppliers, product search replies, purchase cart
 * lines, invoice lines and orders. Each small reader takes one key and turns a missing or bad
 * value into empty text, zero or none. Orders also get the request body for a new purchase. Whole
 * lists are validated through Readable::keep, while ids and dates go through the local helpers
 * wholeId and writtenDate, which suppliers and orders share.
 */
#include "models/purchases.h"

#include "core/api_error.h"
#include "core/format.h"
#include "core/http.h"
#include "models/readable.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {

std::optional<qint64> wholeId(const QJsonValue &value)
{
    // A JSON number counts only when it survives a round trip through qint64: 12.0 gives 12, while
    // 12.5 gives none.
    if (value.isDouble()) {
        const double d = value.toDouble();
        if (d == static_cast<double>(static_cast<qint64>(d)))
            return static_cast<qint64>(d);
        return std::nullopt;
    }
    if (value.isString()) {
        bool ok = false;
        // Strings are trimmed first, so " 42 " gives 42; an empty or non-numeric string, or any
        // other JSON type, gives none.
        const qint64 v = value.toString().trimmed().toLongLong(&ok);
        if (ok)
            return v;
    }
    return std::nullopt;
}

// The calendar date written at the start of an ISO 8601 text: "2024-05-01T23:30Z"
// is the 1st whatever the local zone.
std::optional<QDate> writtenDate(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // Qt's ISO parsing with milliseconds is tried first, then plain ISO.
    QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(t, Qt::ISODate);
    if (dt.isValid()) {
        // Even when Qt parses the whole text, the date is taken from its first ten characters, so
        // a zone offset cannot move it to another day; dt.date() is used only when those ten
        // characters are not a date.
        const QDate d = QDate::fromString(t.left(10), Qt::ISODate);
        return d.isValid() ? d : dt.date();
    }
    // Six digits of fractions, as the server writes them.
    static const QRegularExpression micro(
        QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})T\\d{2}:\\d{2}(:\\d{2}(\\.\\d+)?)?(Z|[+-]\\d{2}:?\\d{2})?$"));
    // Reached only for texts that Qt's ISO parsers reject; only the date group is used, so the
    // time part merely needs the right shape.
    const QRegularExpressionMatch m = micro.match(t);
    if (m.hasMatch()) {
        const QDate d = QDate::fromString(m.captured(1), Qt::ISODate);
        if (d.isValid())
            return d;
    }
    // Last resort: a bare yyyy-MM-dd text.
    const QDate d = QDate::fromString(t, Qt::ISODate);
    if (d.isValid())
        return d;
    return std::nullopt;
}

QJsonObject supplierOf(const QJsonObject &order)
{
    // A missing or non-object fournisseur reads as an empty object, so every supplier reader then
    // gives empty text or none.
    return order.value(QStringLiteral("fournisseur")).toObject();
}

} // namespace

// ------------------------------------------------------------------ Supplier

namespace Supplier {

QString optionText(const QJsonObject &supplier)
{
    // The two parts are always joined by one blank, even when either is empty.
    return Format::text(supplier.value(QStringLiteral("prenom"))) + QLatin1Char(' ') +
           Format::text(supplier.value(QStringLiteral("nom")));
}

QString telephone(const QJsonObject &supplier)
{
    return Format::text(supplier.value(QStringLiteral("telephone")));
}

std::optional<qint64> id(const QJsonObject &supplier)
{
    return wholeId(supplier.value(QStringLiteral("id")));
}

} // namespace Supplier

// ---------------------------------------------------------- PurchaseProducts

namespace PurchaseProducts {

QList<QJsonObject> read(const QJsonValue &reply)
{
    QJsonArray products;
    if (reply.isArray()) {
        const QJsonArray outer = reply.toArray();
        // A nested array is used only when it is the first element; an empty outer array stays the
        // (empty) product list.
        products = (!outer.isEmpty() && outer.first().isArray()) ? outer.first().toArray() : outer;
    } else {
        // Anything else fails as any reply of the wrong shape does.
        products = Http::requireArray(reply.toObject().value(QStringLiteral("produits")));
    }
    // Filtering comes before the cap, so up to kMaxResults readable products are returned even
    // when unreadable elements come first.
    QList<QJsonObject> out = Readable::keep(products, &Readable::product).objects();
    if (out.size() > kMaxResults)
        out.resize(kMaxResults);
    return out;
}

} // namespace PurchaseProducts

// ---------------------------------------------------------- PurchaseCartLine

double PurchaseCartLine::prixCession() const
{
    return Format::readAmount(record.value(QStringLiteral("prix_cession")));
}
QString PurchaseCartLine::datePeremption() const
{
    return Format::text(record.value(QStringLiteral("date_peremption")));
}

CartLines<PurchaseCartLine> PurchaseCartLine::fromReply(const QJsonArray &reply)
{
    // The count of dropped elements travels with the lines so that the caller can report it.
    const Format::KeptRecords kept = Readable::keep(reply, &Readable::purchaseCartLine);
    CartLines<PurchaseCartLine> out{{}, kept.unreadable};
    for (const QJsonObject &record : kept.objects())
        out.lines.append(PurchaseCartLine{{record}});
    return out;
}

JsonWriter PurchaseOrderRequest::toJson() const
{
    // Keys go in this order, and fournisseur_id is appended last by addIdOrNull.
    JsonWriter body = JsonWriter()
                          .add(QStringLiteral("statuts"), statuts)
                          .add(QStringLiteral("montantTotal"), montantTotal)
                          .add(QStringLiteral("identifiant"), identifiant)
                          .add(QStringLiteral("dateFacture"), dateFacture);
    addIdOrNull(body, QStringLiteral("fournisseur_id"), fournisseurId);
    return body;
}

// ------------------------------------------------------- PurchaseInvoiceLine

namespace PurchaseInvoiceLine {

QString designation(const QJsonObject &line)
{
    return Format::text(line.value(QStringLiteral("produits")).toObject().value(QStringLiteral("designation")));
}
double quantite(const QJsonObject &line)
{
    return Format::readNonNegative(line.value(QStringLiteral("quantite")));
}
double prixCession(const QJsonObject &line)
{
    return Format::readAmount(line.value(QStringLiteral("prix_cession")));
}
double amount(const QJsonObject &line)
{
    // quantite is read through readNonNegative and prix_cession as a plain amount; for example, 3
    // × 1500 gives 4500.
    return quantite(line) * prixCession(line);
}

} // namespace PurchaseInvoiceLine

// ------------------------------------------------------------- PurchaseOrder

namespace PurchaseOrder {

std::optional<qint64> id(const QJsonObject &order)
{
    return wholeId(order.value(QStringLiteral("id")));
}
QString identifiant(const QJsonObject &order)
{
    return Format::text(order.value(QStringLiteral("identifiant")));
}
QString listDate(const QJsonObject &order)
{
    // Empty or unreadable created_at text is rejected by writtenDate and shows as "-".
    const std::optional<QDate> d = writtenDate(Format::text(order.value(QStringLiteral("created_at"))));
    return d ? d->toString(QStringLiteral("dd-MM-yyyy")) : QStringLiteral("-");
}
QString dateFacture(const QJsonObject &order)
{
    return Format::text(order.value(QStringLiteral("date_facture")));
}
double montantTotal(const QJsonObject &order)
{
    return Format::readAmount(order.value(QStringLiteral("montant_total")));
}
double totalReglements(const QJsonObject &order)
{
    return Format::readAmount(order.value(QStringLiteral("totalReglements")));
}
double net(const QJsonObject &order)
{
    // Here remise is read as a plain amount, whereas remise() below reads it through
    // readNonNegative and truncates it.
    return montantTotal(order) - Format::readAmount(order.value(QStringLiteral("remise")));
}
// For example, a net of 1000.6 and payments of 400.4 round to 1001 and 400, which gives 601.
double reste(const QJsonObject &order)
{
    // From the whole francs MONTANT and PAYÉ show, so that the three always add up
    // and the RESTE shown is what a settlement may pay.
    return double(Format::roundHalfAway(net(order)) - Format::roundHalfAway(totalReglements(order)));
}
qint64 remise(const QJsonObject &order)
{
    // A remise that cannot be truncated to an integer gives 0, just as a missing one does.
    return Format::truncatedInteger(Format::readNonNegative(order.value(QStringLiteral("remise")))).value_or(0);
}
QString supplierColumn(const QJsonObject &order)
{
    const QString name = Format::text(supplierOf(order).value(QStringLiteral("prenom")));
    // Only the prenom is used here, unlike partyName, which joins prenom and nom.
    return name.isEmpty() ? QStringLiteral("-") : name;
}
QString partyName(const QJsonObject &order)
{
    return Supplier::optionText(supplierOf(order));
}
QString partyTelephone(const QJsonObject &order)
{
    return Supplier::telephone(supplierOf(order));
}
QJsonArray lines(const QJsonObject &order)
{
    return order.value(QStringLiteral("ligne_achat")).toArray();
}
std::optional<QJsonArray> settlements(const QJsonObject &order)
{
    // A missing list is kept apart from an empty one: [] gives an empty array, while an absent or
    // null value gives none.
    const QJsonValue v = order.value(QStringLiteral("reglement_fournisseurs"));
    if (!v.isArray())
        return std::nullopt;
    return v.toArray();
}

} // namespace PurchaseOrder
