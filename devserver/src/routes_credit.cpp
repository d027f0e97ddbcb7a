/*
 * Serves the client list, the catalogue with each product's shelf, and the credit sale. A credit
 * sale sells the caller's cart through the helpers of routes_cart.h, in the same order as the
 * till. It checks the lines, the stock, the client and the total, then lowers the stock, appends
 * the sale to ventes and clears the cart. Unlike the till sale, it names a client and can record
 * an initial payment as the sale's first reglement. It also carries a repayment date and a
 * rembourse flag, which paySale sets once the sale is paid in full.
 */
#include "devserver.h"
#include "route_util.h"
#include "routes.h"
#include "routes_cart.h"

#include <QDate>
#include <QDateTime>
#include <cmath>

// The credit sale: the client list, the plain product list and the credit sale
// itself, which sells the same per-user cart as the till.

// In a namespace of their own: the server's sources compile in batches (CMakeLists.txt).
namespace CreditRoutes {
namespace {

using RouteUtil::count;
using RouteUtil::num;

// Only the id, names and telephone reach the caller; any other stored client fields stay on the
// server.
QJsonObject clientPublic(const QJsonObject &c)
{
    return QJsonObject{{QStringLiteral("id"), c.value(QStringLiteral("id"))},
                       {QStringLiteral("prenom"), c.value(QStringLiteral("prenom"))},
                       {QStringLiteral("nom"), c.value(QStringLiteral("nom"))},
                       {QStringLiteral("telephone"), c.value(QStringLiteral("telephone"))}};
}

// The catalogue as a plain array, each product with its shelf object.
DevReply allProducts(const DevServer &server)
{
    QJsonArray out;
    for (const QJsonValue &v : server.table(QStringLiteral("produits"))) {
        QJsonObject product = v.toObject();
        QJsonValue shelf = QJsonValue::Null;
        // The shelf is looked up by rayon_id in rayons and cut to three fields. No matching shelf
        // gives null.
        if (const auto r = server.findById(QStringLiteral("rayons"), count(product.value(QStringLiteral("rayon_id")))))
            shelf = QJsonObject{{QStringLiteral("id"), r->value(QStringLiteral("id"))},
                                {QStringLiteral("rayons"), r->value(QStringLiteral("rayons"))},
                                {QStringLiteral("created_at"), r->value(QStringLiteral("created_at"))}};
        product.insert(QStringLiteral("rayon"), shelf);
        out.append(product);
    }
    return DevReply::json(out);
}

DevReply storeCreditSale(DevServer &server, const DevServer::Context &ctx)
{
    const QJsonValue parsed = ctx.request.json();
    // A body that is not a JSON object is refused here, before any cart or client check.
    if (!parsed.isObject())
        return DevReply::message(QStringLiteral("Requête invalide"), 422);
    const QJsonObject body = parsed.toObject();
    const qint64 userId = ctx.user->value(QStringLiteral("id")).toInteger();
    if (cartLinesOf(server, userId).isEmpty())
        return DevReply::message(QStringLiteral("Panier vide"), 422);
    if (const QString problem = cartStockProblem(server, userId); !problem.isEmpty())
        return DevReply::message(problem, 422);
    // The client's id travels under the supplier's key.
    const QJsonValue clientId = body.value(QStringLiteral("fournisseur_id"));
    // Only a JSON number is looked up. A string, null, a missing id or an id with no client row is
    // refused.
    const auto client =
        clientId.isDouble() ? server.findById(QStringLiteral("clients"), count(clientId)) : std::nullopt;
    if (!client)
        return DevReply::message(QStringLiteral("Veuillez choisir un client"), 422);

    const qint64 statuts = count(body.value(QStringLiteral("statuts")));
    const double remise = num(body.value(QStringLiteral("remise")));
    const double total = num(body.value(QStringLiteral("montant_total")));
    if (const QString problem = cartTotalProblem(total, cartTotalOf(server, userId)); !problem.isEmpty())
        return DevReply::message(problem, 422);
    // A negative received amount counts as 0.
    const double recu = std::max(0.0, num(body.value(QStringLiteral("montant_recu"))));
    const double net = total - remise;
    QString statut;
    if (statuts == 1)
        statut = QStringLiteral("attente");
    else if (recu >= net)
        statut = QStringLiteral("regle");
    else
        statut = QStringLiteral("non_regle");
    // A pending sale records nothing paid; otherwise the payment is capped at the net. With a net
    // of 9500, receiving 12000 records 9500 as regle, and receiving 6000 records 6000 as
    // non_regle.
    const double regle = statuts == 1 ? 0.0 : std::min(recu, net);

    QString date = body.value(QStringLiteral("dateFacture")).toString();
    if (!QDate::fromString(date, Qt::ISODate).isValid())
        date = QDate::currentDate().toString(Qt::ISODate);
    const QString repayment = body.value(QStringLiteral("date_remboursement")).toString();
    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    const qint64 modeId = count(body.value(QStringLiteral("mode_paiement_id")));
    // Modes are picked by position: mode_paiement_id n is the n-th row, matching the 1..n
    // numbering of mode-paiements. An id outside 1..size puts null in the settlement.
    const QJsonArray modes = server.table(QStringLiteral("modes"));

    QJsonArray reglements;
    // A non-zero payment becomes settlement 1, shaped like the ones paySale appends, with the
    // caller as its user.
    if (regle > 0) {
        const QJsonObject &user = *ctx.user;
        reglements.append(QJsonObject{
            {QStringLiteral("id"), 1},
            {QStringLiteral("montant"), regle},
            {QStringLiteral("libelle"), QStringLiteral("Acompte à la vente")},
            {QStringLiteral("created_at"), now},
            {QStringLiteral("mode_paiement"),
             modeId >= 1 && modeId <= modes.size() ? modes.at(modeId - 1) : QJsonValue()},
            {QStringLiteral("user"), QJsonObject{{QStringLiteral("prenom"), user.value(QStringLiteral("prenom"))},
                                                 {QStringLiteral("nom"), user.value(QStringLiteral("nom"))},
                                                 {QStringLiteral("matricule"), user.value(QStringLiteral("matricule"))},
                                                 {QStringLiteral("avatar"), user.value(QStringLiteral("avatar"))}}},
        });
    }

    // Same identifiant scheme as the till sale. The sale lines must be taken before the cart is
    // cleared.
    const int id = server.nextId(QStringLiteral("ventes"));
    const QJsonArray lines = sellCartOf(server, userId);
    QJsonArray sales = server.table(QStringLiteral("ventes"));
    // date_remboursement is null when not sent. rembourse is true only for a sale settled in full
    // at creation.
    sales.append(QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("identifiant"), QStringLiteral("FV-%1-%2").arg(date.left(4)).arg(id, 4, 10, QLatin1Char('0'))},
        {QStringLiteral("date_facture"), date},
        {QStringLiteral("montant_total"), total},
        {QStringLiteral("remise"), remise},
        {QStringLiteral("totalReglements"), regle},
        {QStringLiteral("reglements"), reglements},
        {QStringLiteral("statut"), statut},
        {QStringLiteral("mode_paiement_id"), modeId},
        {QStringLiteral("client_id"), client->value(QStringLiteral("id"))},
        {QStringLiteral("client"), clientPublic(*client)},
        {QStringLiteral("date_remboursement"), repayment.isEmpty() ? QJsonValue() : QJsonValue(repayment)},
        {QStringLiteral("rembourse"), statut == QLatin1String("regle")},
        {QStringLiteral("ligne_vente"), lines},
        {QStringLiteral("user_id"), userId},
        {QStringLiteral("created_at"), now},
    });
    server.setTable(QStringLiteral("ventes"), sales);
    clearCartOf(server, userId);
    return DevReply::message(QStringLiteral("Vente à crédit enregistrée avec succès"));
}

} // namespace
} // namespace CreditRoutes

void registerCreditRoutes(DevServer &server)
{
    using namespace CreditRoutes;
    server.route("GET", QStringLiteral("clients"), [&server](DevServer::Context &) {
        QJsonArray out;
        for (const QJsonValue &v : server.table(QStringLiteral("clients")))
            out.append(clientPublic(v.toObject()));
        return DevReply::json(out);
    });
    server.route("GET", QStringLiteral("produits"), [&server](DevServer::Context &) { return allProducts(server); });
    server.route("POST", QStringLiteral("ventes-store-credit"),
                 [&server](DevServer::Context &ctx) { return storeCreditSale(server, ctx); });
}
