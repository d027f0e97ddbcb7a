/*
 * Reads one key at a time from sale records, their lines, their client and their settlements. Each
 * reader stays lenient: a missing or ill-typed value falls back through Format::text, readAmount
 * or readNonNegative, so a list gets something to show instead of a refusal. The derived figures
 * build on the plain readers: montant from quantite and price, total from montant, net from
 * montantTotal and remise, and reste from net and totalReglements. No reader keeps state between
 * calls.
 */
#include "models/sale_record.h"

#include "core/format.h"

namespace ClientRecord {

QString displayName(const QJsonObject &client)
{
    return Format::text(client.value(QStringLiteral("prenom"))) + QLatin1Char(' ') +
           Format::text(client.value(QStringLiteral("nom")));
}

QString telephone(const QJsonObject &client)
{
    return Format::text(client.value(QStringLiteral("telephone")));
}

} // namespace ClientRecord

namespace SaleInvoiceLine {

QString designation(const QJsonObject &line)
{
    // A line whose produits is missing or not an object reads as an empty object, so the
    // designation becomes whatever Format::text gives for an absent value.
    return Format::text(line.value(QStringLiteral("produits")).toObject().value(QStringLiteral("designation")));
}

double price(const QJsonObject &line, const QString &priceKey)
{
    return Format::readAmount(line.value(priceKey));
}

double quantite(const QJsonObject &line)
{
    return Format::readNonNegative(line.value(QStringLiteral("quantite")));
}

QString quantiteText(const QJsonObject &line)
{
    return Format::quantityText(line.value(QStringLiteral("quantite")));
}

double montant(const QJsonObject &line, const QString &priceKey)
{
    // For example, a line of 3 at a prix_public of 1500 gives 4500; a line with no readable price
    // or quantity adds 0.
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
    const QJsonValue v = sale.value(QStringLiteral("id"));
    // The value must be a JSON number equal to its integer form. 12 passes, 12.5 gives none, and a
    // text such as "12" gives none. 0 and negative whole numbers pass this check.
    if (!v.isDouble() || v.toDouble() != double(v.toInteger()))
        return std::nullopt;
    return v.toInteger();
}

QString identifiant(const QJsonObject &sale)
{
    return Format::text(sale.value(QStringLiteral("identifiant")));
}

QString dateFacture(const QJsonObject &sale)
{
    return Format::text(sale.value(QStringLiteral("date_facture")));
}

double montantTotal(const QJsonObject &sale)
{
    return Format::readAmount(sale.value(QStringLiteral("montant_total")));
}

double remise(const QJsonObject &sale)
{
    return Format::readNonNegative(sale.value(QStringLiteral("remise")));
}

double totalReglements(const QJsonObject &sale)
{
    return Format::readAmount(sale.value(QStringLiteral("totalReglements")));
}

double net(const QJsonObject &sale)
{
    // Nothing clamps the result, so a remise above montant_total gives a net below 0.
    return montantTotal(sale) - remise(sale);
}

// For example, a net of 1000.6 shows as 1001 and payments of 400.2 show as 400, which gives a
// reste of 601 rather than 600.4.
double reste(const QJsonObject &sale)
{
    // From the whole francs MONTANT and PAYÉ show, so that the three always add up
    // and the RESTE shown is what a settlement may pay.
    return double(Format::roundHalfAway(net(sale)) - Format::roundHalfAway(totalReglements(sale)));
}

QJsonObject client(const QJsonObject &sale)
{
    return sale.value(QStringLiteral("client")).toObject();
}

QJsonArray lignes(const QJsonObject &sale)
{
    return sale.value(QStringLiteral("ligne_vente")).toArray();
}

std::optional<QJsonArray> reglements(const QJsonObject &sale)
{
    const QJsonValue v = sale.value(QStringLiteral("reglements"));
    // A missing or null reglements gives none, which callers can tell apart from an empty array;
    // an empty array gives an empty list.
    if (!v.isArray())
        return std::nullopt;
    return v.toArray();
}

QString dateRemboursement(const QJsonObject &sale)
{
    return Format::text(sale.value(QStringLiteral("date_remboursement")));
}

bool rembourse(const QJsonObject &sale)
{
    return sale.value(QStringLiteral("rembourse")).toBool(false);
}

} // namespace SaleRecord

namespace Settlement {

namespace {
QJsonObject user(const QJsonObject &s)
{
    // A missing or non-object user reads as an empty object, so userName, matricule and avatar
    // each fall back to Format::text of an absent value.
    return s.value(QStringLiteral("user")).toObject();
}
} // namespace

QString userName(const QJsonObject &settlement)
{
    const QJsonObject u = user(settlement);
    return Format::text(u.value(QStringLiteral("prenom"))) + QLatin1Char(' ') +
           Format::text(u.value(QStringLiteral("nom")));
}

QString matricule(const QJsonObject &settlement)
{
    return Format::text(user(settlement).value(QStringLiteral("matricule")));
}

QString avatar(const QJsonObject &settlement)
{
    // A file name the server looks up: as sent (it travels as one encoded path segment).
    const QJsonValue v = user(settlement).value(QStringLiteral("avatar"));
    return v.isString() ? v.toString() : Format::text(v);
}

QString modeLabel(const QJsonObject &settlement)
{
    // The label sits one level down, inside the mode_paiement object, under mode_paiements.
    return Format::text(
        settlement.value(QStringLiteral("mode_paiement")).toObject().value(QStringLiteral("mode_paiements")));
}

QString libelle(const QJsonObject &settlement)
{
    return Format::text(settlement.value(QStringLiteral("libelle")));
}

double montant(const QJsonObject &settlement)
{
    return Format::readAmount(settlement.value(QStringLiteral("montant")));
}

QString createdAt(const QJsonObject &settlement)
{
    return Format::text(settlement.value(QStringLiteral("created_at")));
}

} // namespace Settlement
