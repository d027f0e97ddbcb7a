/*
 * Manages each signed-in user's cart lines in the paniers table and turns them into a sale in the
 * ventes table. A line carries user_id, produit_id, quantite and the prix_public copied from the
 * product when the line was added, so totals follow that copied price. Adding, changing and
 * validating all check quantities against the product's quantite, which sellCartOf lowers when a
 * sale is stored. The credit sale also uses the functions outside the namespace. The till and the
 * credit sale both read, check, sell and clear the same lines in the same order: lines, stock,
 * total, sell, clear.
 */
#include "routes_cart.h"

#include "devserver.h"
#include "route_util.h"
#include "routes.h"

#include <QDate>
#include <QDateTime>
#include <cmath>

// In a namespace of their own: the server's sources compile in batches (CMakeLists.txt).
namespace CartRoutes {
namespace {

using RouteUtil::count;
using RouteUtil::num;
using RouteUtil::shelfOfAnyId;

const QString kCart = QStringLiteral("paniers");
const QString kProducts = QStringLiteral("produits");

// Requires ctx.user to be set; it is dereferenced directly.
qint64 userIdOf(const DevServer::Context &ctx)
{
    return ctx.user->value(QStringLiteral("id")).toInteger();
}

// A line owned by another user answers nullopt just like a missing one. Update and delete
// therefore give 404 for lines the caller does not own.
std::optional<QJsonObject> userLine(const DevServer &server, qint64 userId, qint64 lineId)
{
    const auto line = server.findById(kCart, lineId);
    if (!line || line->value(QStringLiteral("user_id")).toInteger() != userId)
        return std::nullopt;
    return line;
}

DevReply searchProducts(const DevServer &server, const DevServer::Context &ctx)
{
    const QString search = ctx.request.query(QStringLiteral("search")).trimmed();
    QJsonArray found;
    for (const QJsonValue &v : server.table(kProducts)) {
        QJsonObject product = v.toObject();
        // Case-insensitive substring match on designation. When a search is given, every match is
        // returned with no cap.
        if (!search.isEmpty() &&
            !product.value(QStringLiteral("designation")).toString().contains(search, Qt::CaseInsensitive))
            continue;
        // Adds rayon to this copy only; the stored product row is unchanged.
        product.insert(QStringLiteral("rayon"), shelfOfAnyId(server, product));
        found.append(product);
        // An empty search is the mode load; a page of products is enough.
        if (search.isEmpty() && found.size() >= 50)
            break;
    }
    // The modes table is answered unchanged under mode, next to the products.
    return DevReply::json(QJsonObject{{QStringLiteral("produits"), found},
                                      {QStringLiteral("mode"), server.table(QStringLiteral("modes"))}});
}

DevReply addLine(DevServer &server, const DevServer::Context &ctx)
{
    const QJsonObject body = ctx.request.json().toObject();
    const qint64 userId = userIdOf(ctx);
    const auto product = server.findById(kProducts, count(body.value(QStringLiteral("id"))));
    if (!product)
        return DevReply::message(QStringLiteral("Produit introuvable"), 404);
    // Zero or a negative quantity is refused before the cart is read.
    const qint64 quantite = count(body.value(QStringLiteral("quantite")));
    if (quantite < 1)
        return DevReply::message(QStringLiteral("Quantité invalide"), 422);

    const qint64 productId = product->value(QStringLiteral("id")).toInteger();
    std::optional<QJsonObject> existing;
    // There is at most one line per user and product, so adding a product already in the cart
    // merges into that line.
    for (const QJsonValue &v : server.table(kCart)) {
        const QJsonObject line = v.toObject();
        if (line.value(QStringLiteral("user_id")).toInteger() == userId &&
            line.value(QStringLiteral("produit_id")).toInteger() == productId) {
            existing = line;
            break;
        }
    }
    // The stock check covers the merged quantity. With 3 in the cart, adding 2 against a stock of
    // 4 gives 5 > 4, which is refused with nothing changed.
    const qint64 total = quantite + (existing ? count(existing->value(QStringLiteral("quantite"))) : 0);
    if (total > count(product->value(QStringLiteral("quantite"))))
        return DevReply::message(QStringLiteral("Stock insuffisant"), 422);

    if (existing) {
        existing->insert(QStringLiteral("quantite"), total);
        server.replaceById(kCart, *existing);
    } else {
        // The new line gets nextId and copies prix_public, so a later price change in produits
        // does not alter this line's price.
        QJsonArray rows = server.table(kCart);
        rows.append(QJsonObject{{QStringLiteral("id"), server.nextId(kCart)},
                                {QStringLiteral("user_id"), userId},
                                {QStringLiteral("produit_id"), productId},
                                {QStringLiteral("quantite"), quantite},
                                {QStringLiteral("prix_public"), product->value(QStringLiteral("prix_public"))}});
        server.setTable(kCart, rows);
    }
    return DevReply::message(QStringLiteral("Produit ajouté au panier"));
}

DevReply updateLine(DevServer &server, const DevServer::Context &ctx)
{
    const QJsonObject body = ctx.request.json().toObject();
    // The {id} path parameter names the cart line, not the product.
    auto line = userLine(server, userIdOf(ctx), ctx.params.value(0).toLongLong());
    if (!line)
        return DevReply::message(QStringLiteral("Ligne du panier introuvable"), 404);
    // The new quantity replaces the old one instead of adding to it, so only this quantity is
    // checked against the stock.
    const qint64 quantite = count(body.value(QStringLiteral("quantite")));
    if (quantite < 1)
        return DevReply::message(QStringLiteral("Quantité invalide"), 422);
    const auto product = server.findById(kProducts, line->value(QStringLiteral("produit_id")).toInteger());
    if (!product)
        return DevReply::message(QStringLiteral("Produit introuvable"), 404);
    if (quantite > count(product->value(QStringLiteral("quantite"))))
        return DevReply::message(QStringLiteral("Stock insuffisant"), 422);
    line->insert(QStringLiteral("quantite"), quantite);
    server.replaceById(kCart, *line);
    return DevReply::message(QStringLiteral("Quantité modifiée avec succès"));
}

DevReply deleteLine(DevServer &server, const DevServer::Context &ctx)
{
    const auto line = userLine(server, userIdOf(ctx), ctx.params.value(0).toLongLong());
    if (!line)
        return DevReply::message(QStringLiteral("Ligne du panier introuvable"), 404);
    server.removeById(kCart, line->value(QStringLiteral("id")).toInteger());
    return DevReply::message(QStringLiteral("Produit retiré du panier"));
}

DevReply storeSale(DevServer &server, const DevServer::Context &ctx)
{
    const QJsonObject body = ctx.request.json().toObject();
    const qint64 userId = userIdOf(ctx);
    // Every check runs before anything is written, so a refused sale leaves cart, stock and sales
    // as they were.
    if (cartLinesOf(server, userId).isEmpty())
        return DevReply::message(QStringLiteral("Panier vide"), 422);
    if (const QString problem = cartStockProblem(server, userId); !problem.isEmpty())
        return DevReply::message(problem, 422);

    const qint64 statuts = count(body.value(QStringLiteral("statuts")));
    const double remise = num(body.value(QStringLiteral("remise")));
    const double total = num(body.value(QStringLiteral("montantTotal")));
    // montantTotal is checked against the server's own sum of the lines' copied prices.
    if (const QString problem = cartTotalProblem(total, cartTotalOf(server, userId)); !problem.isEmpty())
        return DevReply::message(problem, 422);
    const double recu = num(body.value(QStringLiteral("montant_recu")));
    const double net = total - remise;
    QString statut;
    double regle = 0;
    // statuts 1 records a pending sale with nothing paid. Otherwise, with montantTotal 10000 and
    // remise 500 the net is 9500. montant_recu 10000 gives regle with 9500 recorded, and 6000
    // gives non_regle with 6000 recorded.
    if (statuts == 1) {
        statut = QStringLiteral("attente");
    } else if (recu >= net) {
        statut = QStringLiteral("regle");
        regle = net;
    } else {
        statut = QStringLiteral("non_regle");
        regle = recu;
    }

    QString date = body.value(QStringLiteral("dateFacture")).toString();
    // A missing or non-ISO dateFacture falls back to today's date.
    if (!QDate::fromString(date, Qt::ISODate).isValid())
        date = QDate::currentDate().toString(Qt::ISODate);
    // The identifiant uses the date's first four characters and the id padded to four digits. Id 7
    // gives FV-<year>-0007, and a five-digit id is not cut.
    const int id = server.nextId(QStringLiteral("ventes"));
    // Must run before clearCartOf, which drops the very lines this reads; it also lowers the
    // stock.
    const QJsonArray lines = sellCartOf(server, userId);
    QJsonArray sales = server.table(QStringLiteral("ventes"));
    // A counter sale has no client: client_id is null and the client's names and telephone are
    // empty.
    sales.append(QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("identifiant"), QStringLiteral("FV-%1-%2").arg(date.left(4)).arg(id, 4, 10, QLatin1Char('0'))},
        {QStringLiteral("date_facture"), date},
        {QStringLiteral("montant_total"), total},
        {QStringLiteral("remise"), remise},
        {QStringLiteral("totalReglements"), regle},
        {QStringLiteral("statut"), statut},
        {QStringLiteral("mode_paiement_id"), count(body.value(QStringLiteral("mode_paiement_id")))},
        {QStringLiteral("client_id"), QJsonValue::Null},
        {QStringLiteral("client"), QJsonObject{{QStringLiteral("prenom"), QString()},
                                               {QStringLiteral("nom"), QString()},
                                               {QStringLiteral("telephone"), QString()}}},
        {QStringLiteral("ligne_vente"), lines},
        {QStringLiteral("user_id"), userId},
        {QStringLiteral("created_at"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
    });
    server.setTable(QStringLiteral("ventes"), sales);
    clearCartOf(server, userId);
    return DevReply::message(QStringLiteral("Vente enregistrée avec succès"));
}

} // namespace
} // namespace CartRoutes

// Shapes the lines as the paniers route answers them, nesting the product's designation under
// produit. A product no longer in produits gives an empty designation.
QJsonArray cartLinesOf(const DevServer &server, qint64 userId)
{
    using namespace CartRoutes;
    QJsonArray out;
    for (const QJsonValue &v : server.table(kCart)) {
        const QJsonObject line = v.toObject();
        if (line.value(QStringLiteral("user_id")).toInteger() != userId)
            continue;
        const auto product = server.findById(kProducts, line.value(QStringLiteral("produit_id")).toInteger());
        out.append(QJsonObject{
            {QStringLiteral("id"), line.value(QStringLiteral("id"))},
            {QStringLiteral("produit_id"), line.value(QStringLiteral("produit_id"))},
            {QStringLiteral("quantite"), line.value(QStringLiteral("quantite"))},
            {QStringLiteral("prix_public"), line.value(QStringLiteral("prix_public"))},
            {QStringLiteral("produit"),
             QJsonObject{{QStringLiteral("designation"),
                          product ? product->value(QStringLiteral("designation")) : QJsonValue(QString())}}},
        });
    }
    return out;
}

void clearCartOf(DevServer &server, qint64 userId)
{
    using namespace CartRoutes;
    // Rebuilds the table without this user's lines; other users' lines keep their order.
    QJsonArray kept;
    for (const QJsonValue &v : server.table(kCart))
        if (v.toObject().value(QStringLiteral("user_id")).toInteger() != userId)
            kept.append(v);
    server.setTable(kCart, kept);
}

// Stops at the first failing line, either a vanished product or a quantity above the stock. A
// stock failure names the product in its message.
QString cartStockProblem(const DevServer &server, qint64 userId)
{
    using namespace CartRoutes;
    for (const QJsonValue &v : cartLinesOf(server, userId)) {
        const QJsonObject line = v.toObject();
        const auto product = server.findById(kProducts, line.value(QStringLiteral("produit_id")).toInteger());
        if (!product)
            return QStringLiteral("Produit introuvable");
        if (count(line.value(QStringLiteral("quantite"))) > count(product->value(QStringLiteral("quantite"))))
            return QStringLiteral("Stock insuffisant pour ") + product->value(QStringLiteral("designation")).toString();
    }
    return QString();
}

QString cartTotalProblem(double sent, double cartTotal)
{
    // The tolerance is under one unit either way. Sent 1500.4 against 1500 passes; 1501 against
    // 1500 is refused, since the gap of 1 is not below 1.
    if (std::abs(sent - cartTotal) < 1)
        return QString();
    return QStringLiteral("Le total envoyé ne correspond pas au panier");
}

double cartTotalOf(const DevServer &server, qint64 userId)
{
    using namespace CartRoutes;
    double total = 0;
    for (const QJsonValue &v : cartLinesOf(server, userId)) {
        const QJsonObject line = v.toObject();
        // Each line adds its copied prix_public times its quantity: lines of 2 × 500 and 1 × 1200
        // total 2200.
        total += num(line.value(QStringLiteral("prix_public"))) * double(count(line.value(QStringLiteral("quantite"))));
    }
    return total;
}

QJsonArray sellCartOf(DevServer &server, qint64 userId)
{
    using namespace CartRoutes;
    QJsonArray sold;
    for (const QJsonValue &v : cartLinesOf(server, userId)) {
        const QJsonObject line = v.toObject();
        const qint64 quantite = count(line.value(QStringLiteral("quantite")));
        // A line whose product is gone still appears in the sale lines but lowers no stock. Both
        // sale routes run cartStockProblem first.
        if (auto product = server.findById(kProducts, line.value(QStringLiteral("produit_id")).toInteger())) {
            product->insert(QStringLiteral("quantite"), count(product->value(QStringLiteral("quantite"))) - quantite);
            server.replaceById(kProducts, *product);
        }
        // The line's nested produit, which holds only the designation, is stored under produits in
        // the sale line.
        sold.append(QJsonObject{
            {QStringLiteral("produit_id"), line.value(QStringLiteral("produit_id"))},
            {QStringLiteral("quantite"), quantite},
            {QStringLiteral("prix_public"), line.value(QStringLiteral("prix_public"))},
            {QStringLiteral("produits"), line.value(QStringLiteral("produit"))},
        });
    }
    return sold;
}

void registerCartRoutes(DevServer &server)
{
    using namespace CartRoutes;
    // The {id} in the update and delete paths is read by the handlers as ctx.params.value(0).
    server.route("GET", QStringLiteral("produits-ventes-02"),
                 [&server](DevServer::Context &ctx) { return searchProducts(server, ctx); });
    server.route("GET", QStringLiteral("paniers"),
                 [&server](DevServer::Context &ctx) { return DevReply::json(cartLinesOf(server, userIdOf(ctx))); });
    server.route("POST", QStringLiteral("paniers-store"),
                 [&server](DevServer::Context &ctx) { return addLine(server, ctx); });
    server.route("PUT", QStringLiteral("paniers-update/{id}"),
                 [&server](DevServer::Context &ctx) { return updateLine(server, ctx); });
    server.route("DELETE", QStringLiteral("paniers-delete/{id}"),
                 [&server](DevServer::Context &ctx) { return deleteLine(server, ctx); });
    server.route("POST", QStringLiteral("ventes-store"),
                 [&server](DevServer::Context &ctx) { return storeSale(server, ctx); });
}
