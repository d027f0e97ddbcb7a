/*
 * Readers and request builders for the sale screens. Product and Shelf read catalogue keys
 * leniently. ProductSearchReply turns a search reply into the products that pass Readable::product
 * plus the payment-mode labels, and PaymentMode numbers those labels and maps a label back to its
 * id. CartLine wraps one cart record kept by Readable::keep and reads its keys on demand, and the
 * request types write the JSON bodies of credit and counter sales. A reply whose products or modes
 * hold nothing readable ends in ApiError rather than an empty screen.
 */
#include "models/sales.h"

#include "core/format.h"
#include "core/http.h"
#include "models/readable.h"

namespace Product {

std::optional<qint64> id(const QJsonObject &product)
{
    bool ok = false;
    // The id is read from its text form after trimming, so a text " 7 " reads as 7, and anything
    // whose text is not a whole number gives none.
    const qint64 v = Format::text(product.value(QStringLiteral("id"))).trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

QString designation(const QJsonObject &product)
{
    // A list or an object is no name: no "[]" offered as a product.
    const QJsonValue v = product.value(QStringLiteral("designation"));
    return v.isArray() || v.isObject() ? QString() : Format::text(v);
}

double prixPublic(const QJsonObject &product)
{
    return Format::readAmount(product.value(QStringLiteral("prix_public")));
}

double prixCession(const QJsonObject &product)
{
    return Format::readAmount(product.value(QStringLiteral("prix_cession")));
}

qint64 quantite(const QJsonObject &product)
{
    return Format::readQuantity(product.value(QStringLiteral("quantite")));
}

QString datePeremption(const QJsonObject &product)
{
    return Format::text(product.value(QStringLiteral("date_peremption")));
}

qint64 rayonId(const QJsonObject &product)
{
    return Format::readCount(product.value(QStringLiteral("rayon_id")));
}

QString qrcode(const QJsonObject &product)
{
    return Format::text(product.value(QStringLiteral("qrcode")));
}

QString optionText(const QJsonObject &product)
{
    // The price comes from Format::text of the raw value, not from prixPublic, so it shows as the
    // server sent it.
    return designation(product) + QStringLiteral(" - ") + Format::text(product.value(QStringLiteral("prix_public")));
}

} // namespace Product

namespace Shelf {

QString name(const QJsonValue &rayon)
{
    if (!rayon.isObject())
        return QString();
    return Format::text(rayon.toObject().value(QStringLiteral("rayons")));
}

QString ofProduct(const QJsonObject &product)
{
    return name(product.value(QStringLiteral("rayon")));
}

} // namespace Shelf

ProductSearchReply ProductSearchReply::read(const QJsonValue &reply, bool acceptBareArray)
{
    ProductSearchReply out;
    QJsonValue list;
    // With acceptBareArray the reply may be the product list itself; no modes are read then, and
    // out.modes stays empty.
    if (acceptBareArray && reply.isArray()) {
        list = reply;
    } else {
        const QJsonObject object = Http::requireObject(reply);
        list = object.value(QStringLiteral("produits"));
        const QJsonValue modes = object.value(QStringLiteral("mode"));
        // Modes of which none has a name are no modes; the products still count.
        if (modes.isArray() && (modes.toArray().isEmpty() ||
                                std::any_of(modes.toArray().cbegin(), modes.toArray().cend(), Readable::paymentMode)))
            out.modes = PaymentMode::labels(modes.toArray());
    }
    // A reply without produits, or with null there, returns no products and no error; any other
    // non-array value is refused by requireArray.
    if (list.isUndefined() || list.isNull())
        return out;
    // Of a mixed list only the products that can be offered; a list of none is a failed search.
    out.produits = Readable::keep(Http::requireArray(list), &Readable::product).objects();
    return out;
}

QJsonObject PaymentModeEntry::toJson() const
{
    return QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("mode_paiements"), label}};
}

namespace PaymentMode {

QString label(const QJsonValue &mode)
{
    if (!Readable::paymentMode(mode))
        return QString();
    if (mode.isObject())
        return Format::text(mode.toObject().value(QStringLiteral("mode_paiements")));
    return Format::text(mode);
}

QStringList labels(const QJsonArray &modes)
{
    QStringList out;
    out.reserve(modes.size());
    bool any = false;
    for (const QJsonValue &m : modes) {
        out.append(label(m));
        // Unreadable modes stay in the list as empty labels, so each label keeps the position it
        // has in the server's list.
        any = any || !out.last().isEmpty();
    }
    // Modes of which none has a name are a reply of the wrong shape, not "no mode".
    if (!modes.isEmpty() && !any)
        Readable::refuse();
    return out;
}

QList<PaymentModeEntry> numbered(const QStringList &labels)
{
    QList<PaymentModeEntry> out;
    out.reserve(labels.size());
    // A mode without a name is not offered; the others keep their place in the list.
    for (int i = 0; i < labels.size(); ++i)
        if (!labels.at(i).trimmed().isEmpty())
            out.append(PaymentModeEntry{i + 1, labels.at(i)});
    return out;
}

std::optional<int> idForLabel(const QList<PaymentModeEntry> &entries, const QString &label)
{
    for (const PaymentModeEntry &e : entries) {
        // The match is exact and case-sensitive; with duplicate labels the first entry wins.
        if (e.label == label)
            return e.id;
    }
    return std::nullopt;
}

} // namespace PaymentMode

namespace SaleType {

QList<Entry> entries()
{
    return {{QStringLiteral("0"), QStringLiteral("Confirmer")}, {QStringLiteral("1"), QStringLiteral("Proformat")}};
}

int statuts(const QString &key)
{
    bool ok = false;
    const int v = key.trimmed().toInt(&ok);
    // A key that is not a whole number, such as "" or "x", maps to 0, the "Confirmer" entry.
    return ok ? v : 0;
}

} // namespace SaleType

JsonWriter CreditSaleRequest::toJson() const
{
    JsonWriter body;
    body.add(QStringLiteral("statuts"), statuts)
        .add(QStringLiteral("remise"), remise)
        .add(QStringLiteral("montant_total"), montantTotal)
        .add(QStringLiteral("montant_recu"), montantRecu)
        .add(QStringLiteral("dateFacture"), dateFacture)
        .add(QStringLiteral("mode_paiement_id"), modePaiementId)
        .add(QStringLiteral("date_remboursement"), dateRemboursement);
    // The client id is written under the key fournisseur_id, and as JSON null when there is no
    // client.
    addIdOrNull(body, QStringLiteral("fournisseur_id"), clientId);
    body.add(QStringLiteral("montant_restant"), montantRestant);
    return body;
}

JsonWriter CounterSaleRequest::toJson() const
{
    // The total goes under montantTotal here, where the credit sale writes montant_total. No
    // client, repayment date or montant_restant is sent.
    return JsonWriter()
        .add(QStringLiteral("statuts"), statuts)
        .add(QStringLiteral("remise"), remise)
        .add(QStringLiteral("montantTotal"), montantTotal)
        .add(QStringLiteral("montant_recu"), montantRecu)
        .add(QStringLiteral("dateFacture"), dateFacture)
        .add(QStringLiteral("mode_paiement_id"), modePaiementId);
}

// ------------------------------------------------------------------ CartLine

qint64 CartLine::id() const
{
    return Format::readCount(record.value(QStringLiteral("id")));
}
qint64 CartLine::produitId() const
{
    return Format::readCount(record.value(QStringLiteral("produit_id")));
}
qint64 CartLine::quantite() const
{
    return Format::readQuantity(record.value(QStringLiteral("quantite")));
}
double CartLine::prixPublic() const
{
    return Format::readAmount(record.value(QStringLiteral("prix_public")));
}
QString CartLine::designation() const
{
    return Format::text(record.value(QStringLiteral("produit")).toObject().value(QStringLiteral("designation")));
}

CartLines<CartLine> CartLine::fromReply(const QJsonArray &reply)
{
    // The default IfNone::Refuse makes a cart whose elements are all unreadable throw; otherwise
    // the count of dropped elements travels with the lines.
    const Format::KeptRecords kept = Readable::keep(reply, &Readable::saleCartLine);
    CartLines<CartLine> out{{}, kept.unreadable};
    for (const QJsonObject &record : kept.objects())
        out.lines.append(CartLine{record});
    return out;
}

void addIdOrNull(JsonWriter &body, const QString &key, std::optional<qint64> id)
{
    // An absent id is sent as an explicit JSON null rather than leaving the key out.
    if (id)
        body.add(key, *id);
    else
        body.addNull(key);
}
