#include "models/sale_record.h"

#include "core/format.h"

namespace {
QString recordKey(const char *k)
{
    return QString::fromLatin1(k);
}
} // namespace

namespace ClientRecord {

QString displayName(const QJsonObject &client)
{
    return Format::text(client.value(recordKey("prenom"))) + QLatin1Char(' ') +
           Format::text(client.value(recordKey("nom")));
}

QString telephone(const QJsonObject &client)
{
    return Format::text(client.value(recordKey("telephone")));
}

} // namespace ClientRecord

namespace SaleInvoiceLine {

QString designation(const QJsonObject &line)
{
    return Format::text(line.value(recordKey("produits")).toObject().value(recordKey("designation")));
}

double price(const QJsonObject &line, const QString &priceKey)
{
    return Format::readAmount(line.value(priceKey));
}

double quantite(const QJsonObject &line)
{
    return Format::readNonNegative(line.value(recordKey("quantite")));
}

QString quantiteText(const QJsonObject &line)
{
    return Format::quantityText(line.value(recordKey("quantite")));
}

double montant(const QJsonObject &line, const QString &priceKey)
{
    return quantite(line) * price(line, priceKey);
}

double total(const QJsonArray &lines, const QString &priceKey)
{
    double sum = 0;
    for (const QJsonValue &l : lines)
        sum += montant(l.toObject(), priceKey);
    return sum;
}

} // namespace SaleInvoiceLine

namespace SaleRecord {

std::optional<qint64> id(const QJsonObject &sale)
{
    const QJsonValue v = sale.value(recordKey("id"));
    if (!v.isDouble() || v.toDouble() != double(v.toInteger()))
        return std::nullopt;
    return v.toInteger();
}

QString identifiant(const QJsonObject &sale)
{
    return Format::text(sale.value(recordKey("identifiant")));
}

QString dateFacture(const QJsonObject &sale)
{
    return Format::text(sale.value(recordKey("date_facture")));
}

double montantTotal(const QJsonObject &sale)
{
    return Format::readAmount(sale.value(recordKey("montant_total")));
}

double remise(const QJsonObject &sale)
{
    return Format::readNonNegative(sale.value(recordKey("remise")));
}

double totalReglements(const QJsonObject &sale)
{
    return Format::readAmount(sale.value(recordKey("totalReglements")));
}

double net(const QJsonObject &sale)
{
    return montantTotal(sale) - remise(sale);
}

double reste(const QJsonObject &sale)
{
    // From the whole francs MONTANT and PAYÉ show, so that the three always add up
    // and the RESTE shown is what a settlement may pay.
    return double(Format::roundHalfAway(net(sale)) - Format::roundHalfAway(totalReglements(sale)));
}

QJsonObject client(const QJsonObject &sale)
{
    return sale.value(recordKey("client")).toObject();
}

QJsonArray lignes(const QJsonObject &sale)
{
    return sale.value(recordKey("ligne_vente")).toArray();
}

std::optional<QJsonArray> reglements(const QJsonObject &sale)
{
    const QJsonValue v = sale.value(recordKey("reglements"));
    if (!v.isArray())
        return std::nullopt;
    return v.toArray();
}

QString dateRemboursement(const QJsonObject &sale)
{
    return Format::text(sale.value(recordKey("date_remboursement")));
}

bool rembourse(const QJsonObject &sale)
{
    return sale.value(recordKey("rembourse")).toBool(false);
}

} // namespace SaleRecord

namespace Settlement {

namespace {
QJsonObject user(const QJsonObject &s)
{
    return s.value(recordKey("user")).toObject();
}
} // namespace

QString userName(const QJsonObject &settlement)
{
    const QJsonObject u = user(settlement);
    return Format::text(u.value(recordKey("prenom"))) + QLatin1Char(' ') + Format::text(u.value(recordKey("nom")));
}

QString matricule(const QJsonObject &settlement)
{
    return Format::text(user(settlement).value(recordKey("matricule")));
}

QString avatar(const QJsonObject &settlement)
{
    // A file name the server looks up: as sent (it travels as one encoded path segment).
    const QJsonValue v = user(settlement).value(recordKey("avatar"));
    return v.isString() ? v.toString() : Format::text(v);
}

QString modeLabel(const QJsonObject &settlement)
{
    return Format::text(settlement.value(recordKey("mode_paiement")).toObject().value(recordKey("mode_paiements")));
}

QString libelle(const QJsonObject &settlement)
{
    return Format::text(settlement.value(recordKey("libelle")));
}

double montant(const QJsonObject &settlement)
{
    return Format::readAmount(settlement.value(recordKey("montant")));
}

QString createdAt(const QJsonObject &settlement)
{
    return Format::text(settlement.value(recordKey("created_at")));
}

} // namespace Settlement
