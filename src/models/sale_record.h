#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <optional>

// Readers of the sale invoice records of the sale lists. Records stay
// string-keyed maps; each reader takes one key the way the lists read it.

namespace ClientRecord {
// prenom + " " + nom, a null part as "".
QString displayName(const QJsonObject &client);
// `telephone` as text ("" when null or missing).
QString telephone(const QJsonObject &client);
} // namespace ClientRecord

namespace SaleInvoiceLine {
QString designation(const QJsonObject &line); // produits.designation, "" when missing
// The unit price under `priceKey` (prix_public for sales, prix_cession for purchases)
// and the quantity, read leniently (missing or unreadable count as 0).
double price(const QJsonObject &line, const QString &priceKey = QStringLiteral("prix_public"));
double quantite(const QJsonObject &line);
// The quantity as the server sent it, for display ("0" when missing or out of sense).
QString quantiteText(const QJsonObject &line);
double montant(const QJsonObject &line, const QString &priceKey = QStringLiteral("prix_public"));
// Sum of quantite × price over the lines.
double total(const QJsonArray &lines, const QString &priceKey = QStringLiteral("prix_public"));
} // namespace SaleInvoiceLine

namespace SaleRecord {
// The id used in the row requests; none when it is not a whole number.
std::optional<qint64> id(const QJsonObject &sale);
QString identifiant(const QJsonObject &sale);
QString dateFacture(const QJsonObject &sale);
double montantTotal(const QJsonObject &sale);
double remise(const QJsonObject &sale);
double totalReglements(const QJsonObject &sale);
double net(const QJsonObject &sale); // montant_total − remise
// net − totalReglements, each rounded to whole francs as the lists show them.
double reste(const QJsonObject &sale);
// The client object; an empty one when missing or null.
QJsonObject client(const QJsonObject &sale);
QJsonArray lignes(const QJsonObject &sale);
// `reglements` when it is an array; none otherwise.
std::optional<QJsonArray> reglements(const QJsonObject &sale);
QString dateRemboursement(const QJsonObject &sale); // "" when null or missing
bool rembourse(const QJsonObject &sale);            // only a JSON true counts
} // namespace SaleRecord

// One settlement (`reglements` element).
namespace Settlement {
QString userName(const QJsonObject &settlement); // prenom + " " + nom of `user`
QString matricule(const QJsonObject &settlement);
QString avatar(const QJsonObject &settlement); // "" when user or avatar is null
QString modeLabel(const QJsonObject &settlement);
QString libelle(const QJsonObject &settlement);
double montant(const QJsonObject &settlement);
QString createdAt(const QJsonObject &settlement);
} // namespace Settlement
