/*
 * Serves the payment modes and the settlement of an existing sale. Modes are numbered by their
 * position in the modes table, and that number is the mode_paiement_id accepted by paySale and by
 * the credit sale. paySale validates the sale, the amount, the mode and the date, then asks
 * Figures::settlementRefusal whether the amount may be taken. It then appends a settlement to the
 * sale's reglements and raises its totalReglements.
 */
#include "devserver.h"
#include "figures.h"
#include "route_util.h"
#include "routes.h"

#include <QDateTime>

// In a namespace of their own: the server's sources compile in batches (CMakeLists.txt).
namespace ListRoutes {
namespace {

using RouteUtil::num;

const QString kSales = QStringLiteral("ventes");

// The modes as the server lists them; clients number them 1..n in this order.
DevReply paymentModes(const DevServer &server)
{
    QJsonArray out;
    int n = 0;
    for (const QJsonValue &m : server.table(QStringLiteral("modes"))) {
        QJsonObject mode = m.toObject();
        // Any stored id is overwritten with the row's 1-based position.
        mode.insert(QStringLiteral("id"), ++n);
        out.append(mode);
    }
    return DevReply::json(out);
}

// A settlement against a sale; a sale paid in full moves to the paid list.
DevReply paySale(DevServer &server, const DevServer::Context &ctx)
{
    bool okId = false;
    // A non-numeric {id} fails to parse and answers 404, like an unknown sale.
    const qint64 id = ctx.params.value(0).toLongLong(&okId);
    auto sale = okId ? server.findById(kSales, id) : std::nullopt;
    if (!sale)
        return DevReply::message(QStringLiteral("Vente introuvable"), 404);
    const QJsonObject body = ctx.request.json().toObject();
    const QJsonValue montant = body.value(QStringLiteral("montant"));
    // Only a JSON number is accepted; a numeric string is refused.
    if (!montant.isDouble())
        return DevReply::message(QStringLiteral("Le montant est obligatoire"), 422);
    const QJsonArray modes = server.table(QStringLiteral("modes"));
    const qint64 modeId = body.value(QStringLiteral("mode_paiement_id")).toInteger();
    // A missing or non-integer value reads as 0 and is refused along with any other id outside
    // 1..size.
    if (modeId < 1 || modeId > modes.size())
        return DevReply::message(QStringLiteral("Mode de paiement invalide"), 422);
    // The settlement date must parse as an ISO date-time with milliseconds. It is only checked;
    // the settlement stores the current time as created_at.
    if (!QDateTime::fromString(body.value(QStringLiteral("date_reglements")).toString(), Qt::ISODateWithMs).isValid())
        return DevReply::message(QStringLiteral("Date de règlement invalide"), 422);
    // A refusal message is answered as 422, and nothing is written.
    if (const std::optional<QString> refusal = Figures::settlementRefusal(*sale, montant.toDouble()))
        return DevReply::message(*refusal, 422);

    const QJsonObject &user = *ctx.user;
    QJsonArray reglements = sale->value(QStringLiteral("reglements")).toArray();
    // Settlement ids count from 1 within each sale.
    reglements.append(QJsonObject{
        {QStringLiteral("id"), int(reglements.size()) + 1},
        {QStringLiteral("user"), QJsonObject{{QStringLiteral("prenom"), user.value(QStringLiteral("prenom"))},
                                             {QStringLiteral("nom"), user.value(QStringLiteral("nom"))},
                                             {QStringLiteral("matricule"), user.value(QStringLiteral("matricule"))},
                                             {QStringLiteral("avatar"), user.value(QStringLiteral("avatar"))}}},
        {QStringLiteral("mode_paiement"), modes.at(modeId - 1).toObject()},
        {QStringLiteral("created_at"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
        {QStringLiteral("libelle"), body.value(QStringLiteral("libelle")).toString()},
        {QStringLiteral("montant"), montant.toDouble()},
    });
    const double paid = num(sale->value(QStringLiteral("totalReglements"))) + montant.toDouble();
    sale->insert(QStringLiteral("reglements"), reglements);
    sale->insert(QStringLiteral("totalReglements"), paid);
    const double net = num(sale->value(QStringLiteral("montant_total"))) - num(sale->value(QStringLiteral("remise")));
    // With a net of 9500, 6000 already paid and a payment of 3500, paid reaches 9500 and the sale
    // becomes regle. A smaller payment leaves statut as it was, including attente.
    if (paid >= net) {
        sale->insert(QStringLiteral("statut"), QStringLiteral("regle"));
        sale->insert(QStringLiteral("rembourse"), true);
    }
    server.replaceById(kSales, *sale);
    return DevReply::message(QStringLiteral("Paiement enregistré avec succès"));
}

} // namespace
} // namespace ListRoutes

void registerListRoutes(DevServer &server)
{
    using namespace ListRoutes;
    server.route(
        "GET", QStringLiteral("mode-paiements"), [&server](DevServer::Context &) { return paymentModes(server); },
        false);
    server.route("POST", QStringLiteral("ventes-payer/{id}"),
                 [&server](DevServer::Context &ctx) { return paySale(server, ctx); });
}
