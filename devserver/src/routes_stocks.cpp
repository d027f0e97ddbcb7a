/*
 * Holds each user's purchase cart and the purchase orders in the server's tables, moving data from
 * a cart line into a pending order's lines, then into product stock on confirmation. storeOrder
 * takes every cart line of the calling user, prices them into a pending order and removes only
 * those lines. confirmOrder adds an order's quantities and prices to the products. payOrder
 * appends settlements and sets the status again from what is still due. The list routes share
 * ordersPage, which rebuilds each order's supplier from the suppliers table as it reads. Handlers
 * copy a table or row, change it and write it back through the server.
 */
#include "devserver.h"
#include "figures.h"
#include "route_util.h"
#include "routes.h"
#include "routes_cart.h"

#include <QDate>
#include <QDateTime>
#include <algorithm>
#include <cmath>

// Purchases: suppliers, the purchase product search, the purchase cart of each
// user, orders made from it, their confirmation, deletion and settlement.
//
// An order's `statut` is "attente" until it is confirmed, then "non_regle" until
// its settlements reach its net amount (total less discount), then "regle".

// In a namespace of their own: the server's sources compile in batches (CMakeLists.txt).
namespace StocksRoutes {
namespace {

using RouteUtil::count;
using RouteUtil::num;
using RouteUtil::pageOf;
using RouteUtil::str;
using RouteUtil::wholeNumber;

// Names of the server tables these routes read and write.
const QString kOrders = QStringLiteral("achats");
const QString kCart = QStringLiteral("paniers_achats");
const QString kProducts = QStringLiteral("produits");
const QString kSuppliers = QStringLiteral("fournisseurs");
// Orders per list page.
constexpr int kPageSize = 50;
// Cap on the number of products a search returns.
constexpr int kSearchLimit = 50;

// Dereferences ctx.user, so these routes need a signed-in user in the context.
qint64 userIdOf(const DevServer::Context &ctx)
{
    return ctx.user->value(QStringLiteral("id")).toInteger();
}

// Laravel's form of a timestamp, as the real server sends `created_at`.
QString timestampNow()
{
    // The three millisecond digits are followed by three literal zeros, giving six fractional
    // digits such as 12:30:05.123000.
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz000Z"));
}

// Gives null for a null or missing id or an unknown supplier; otherwise only the id, first name,
// last name and phone number.
QJsonValue supplierSubset(const DevServer &server, const QJsonValue &id)
{
    if (id.isNull() || id.isUndefined())
        return QJsonValue::Null;
    const auto s = server.findById(kSuppliers, count(id));
    if (!s)
        return QJsonValue::Null;
    return QJsonObject{{QStringLiteral("id"), s->value(QStringLiteral("id"))},
                       {QStringLiteral("prenom"), s->value(QStringLiteral("prenom"))},
                       {QStringLiteral("nom"), s->value(QStringLiteral("nom"))},
                       {QStringLiteral("telephone"), s->value(QStringLiteral("telephone"))}};
}

// The order as the lists send it: its supplier as the suppliers table now holds it.
QJsonObject orderReply(const DevServer &server, QJsonObject order)
{
    // An order whose supplier has since been removed keeps the supplier object it already stores;
    // an order with no supplier id gets an explicit null.
    const QJsonValue supplierId = order.value(QStringLiteral("fournisseur_id"));
    if (!supplierId.isNull() && !supplierId.isUndefined()) {
        const QJsonValue fresh = supplierSubset(server, supplierId);
        if (!fresh.isNull())
            order.insert(QStringLiteral("fournisseur"), fresh);
    } else {
        order.insert(QStringLiteral("fournisseur"), QJsonValue::Null);
    }
    return order;
}

// An empty search matches every order. The joined "prenom nom" field lets a search that spans both
// names match, such as "awa diop", as a case-insensitive substring.
bool matchesSearch(const QJsonObject &order, const QString &search)
{
    if (search.isEmpty())
        return true;
    const QJsonObject supplier = order.value(QStringLiteral("fournisseur")).toObject();
    const QStringList fields{str(order, "identifiant"), str(supplier, "prenom"), str(supplier, "nom"),
                             str(supplier, "prenom") + QLatin1Char(' ') + str(supplier, "nom")};
    return std::any_of(fields.cbegin(), fields.cend(),
                       [&search](const QString &f) { return f.contains(search, Qt::CaseInsensitive); });
}

// Figures::due reporting zero or less counts as settled, so an overpaid order is settled too.
bool isSettled(const QJsonObject &order)
{
    return Figures::due(order) <= 0;
}

enum class OrderList { Pending, History, Unpaid, Paid };

// History takes every status except "attente", including any status outside the three named ones.
bool inList(const QJsonObject &order, OrderList list)
{
    const QString statut = str(order, "statut");
    switch (list) {
    case OrderList::Pending:
        return statut == QLatin1String("attente");
    case OrderList::History:
        return statut != QLatin1String("attente");
    case OrderList::Unpaid:
        return statut == QLatin1String("non_regle");
    case OrderList::Paid:
        return statut == QLatin1String("regle");
    }
    // Reached only for a value outside the enum.
    return false;
}

// One page of 50 orders of a list, newest first, as `PageEnvelope`.
DevReply ordersPage(const DevServer &server, const DevServer::Context &ctx, OrderList list)
{
    const QString search = ctx.request.query(QStringLiteral("search")).trimmed();
    const int page = pageOf(ctx);
    QList<QJsonObject> rows;
    for (const QJsonValue &v : server.table(kOrders)) {
        // The supplier is refreshed before filtering, so a search sees the supplier's current
        // names.
        const QJsonObject order = orderReply(server, v.toObject());
        if (inList(order, list) && matchesSearch(order, search))
            rows.append(order);
    }
    // Higher ids are newer, so sorting by id descending puts the newest order first.
    std::sort(rows.begin(), rows.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value(QStringLiteral("id")).toInteger() > b.value(QStringLiteral("id")).toInteger();
    });
    const int total = int(rows.size());
    // Rounds up and never goes below 1: 101 orders give (101+49)/50 = 3 pages, and none gives 1.
    const int lastPage = std::max(1, (total + kPageSize - 1) / kPageSize);
    QJsonArray data;
    // Page 2 takes indexes 50 to 99. A page past the last gives empty data with the true totals.
    for (int i = (page - 1) * kPageSize; i < std::min(total, page * kPageSize); ++i)
        data.append(rows.at(i));
    return DevReply::json(QJsonObject{
        {QStringLiteral("data"), data},
        {QStringLiteral("current_page"), page},
        {QStringLiteral("last_page"), lastPage},
        {QStringLiteral("per_page"), kPageSize},
        {QStringLiteral("total"), total},
    });
}

std::optional<QJsonObject> orderOf(const DevServer &server, const DevServer::Context &ctx)
{
    // The first path parameter must be a whole number; anything else counts as an unknown order
    // and answers 404.
    const auto id = wholeNumber(ctx.params.value(0));
    if (!id)
        return std::nullopt;
    return server.findById(kOrders, *id);
}

// A confirmed order puts its lines into the stock, at the prices it carries.
DevReply confirmOrder(DevServer &server, const DevServer::Context &ctx)
{
    auto order = orderOf(server, ctx);
    if (!order)
        return DevReply::message(QStringLiteral("Commande introuvable"), 404);
    // Only a pending order can be confirmed, so its quantities never enter the stock twice.
    if (str(*order, "statut") != QLatin1String("attente"))
        return DevReply::message(QStringLiteral("Cette commande n'est pas en attente"), 422);
    for (const QJsonValue &l : order->value(QStringLiteral("ligne_achat")).toArray()) {
        const QJsonObject line = l.toObject();
        auto product = server.findById(kProducts, count(line.value(QStringLiteral("produit_id"))));
        // A line whose product has been removed is skipped, and the rest are still applied.
        if (!product)
            continue;
        product->insert(QStringLiteral("quantite"), count(product->value(QStringLiteral("quantite"))) +
                                                        count(line.value(QStringLiteral("quantite"))));
        // The purchase price is always overwritten, while the public price is replaced only when
        // positive and the expiry date only when it is a valid ISO date.
        product->insert(QStringLiteral("prix_cession"), line.value(QStringLiteral("prix_cession")));
        if (num(line.value(QStringLiteral("prix_public"))) > 0)
            product->insert(QStringLiteral("prix_public"), line.value(QStringLiteral("prix_public")));
        if (QDate::fromString(str(line, "date_peremption"), Qt::ISODate).isValid())
            product->insert(QStringLiteral("date_peremption"), line.value(QStringLiteral("date_peremption")));
        // Each product is written back as soon as its line is applied.
        server.replaceById(kProducts, *product);
    }
    // An order that owes nothing, such as one with a zero total, goes straight to "regle" without
    // a payment.
    order->insert(QStringLiteral("statut"), isSettled(*order) ? QStringLiteral("regle") : QStringLiteral("non_regle"));
    server.replaceById(kOrders, *order);
    return DevReply::message(QStringLiteral("Commande validée avec succès"));
}

DevReply deleteOrder(DevServer &server, const DevServer::Context &ctx)
{
    const auto order = orderOf(server, ctx);
    if (!order)
        return DevReply::message(QStringLiteral("Commande introuvable"), 404);
    // Only a pending order may be deleted; a confirmed one has already changed the stock.
    if (str(*order, "statut") != QLatin1String("attente"))
        return DevReply::message(QStringLiteral("Seule une commande en attente peut être supprimée"), 422);
    server.removeById(kOrders, order->value(QStringLiteral("id")).toInteger());
    return DevReply::message(QStringLiteral("Commande supprimée avec succès"));
}

DevReply payOrder(DevServer &server, const DevServer::Context &ctx)
{
    auto order = orderOf(server, ctx);
    if (!order)
        return DevReply::message(QStringLiteral("Commande introuvable"), 404);
    // Payments are refused until the order has been confirmed.
    if (str(*order, "statut") == QLatin1String("attente"))
        return DevReply::message(QStringLiteral("Cette commande n'est pas encore validée"), 422);
    const QJsonObject body = ctx.request.json().toObject();
    const QJsonValue montantValue = body.value(QStringLiteral("montant"));
    // montant must be a JSON number. A numeric string becomes NaN and is refused, unlike num()
    // elsewhere.
    const double montant = montantValue.isDouble() ? montantValue.toDouble() : std::nan("");
    if (!std::isfinite(montant) || montant <= 0)
        return DevReply::message(QStringLiteral("Montant invalide"), 422);
    const QJsonArray modes = server.table(QStringLiteral("modes"));
    const qint64 modeId = count(body.value(QStringLiteral("mode_paiement_id")));
    // The mode id is a 1-based position in the modes table, not a mode's own id field: 2 picks
    // modes.at(1).
    if (modeId < 1 || modeId > modes.size())
        return DevReply::message(QStringLiteral("Mode de paiement invalide"), 422);
    // Figures::settlementRefusal may refuse the amount for this order; its message is returned
    // with 422.
    if (const std::optional<QString> refusal = Figures::settlementRefusal(*order, montant))
        return DevReply::message(*refusal, 422);

    QString when = body.value(QStringLiteral("date_reglements")).toString();
    const QDateTime at = QDateTime::fromString(when, Qt::ISODateWithMs);
    // A valid ISO date with milliseconds is converted to UTC in the same six-digit form as
    // timestampNow. Anything else is stamped with the current time.
    when = at.isValid() ? at.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz000Z")) : timestampNow();

    QJsonArray settlements = order->value(QStringLiteral("reglement_fournisseurs")).toArray();
    // Settlement ids run across all orders: with ids 3 and 7 stored anywhere, the next is 8; with
    // none it is 1.
    int nextSettlement = 1;
    for (const QJsonValue &o : server.table(kOrders))
        for (const QJsonValue &s : o[QStringLiteral("reglement_fournisseurs")].toArray())
            nextSettlement = std::max(nextSettlement, s[QStringLiteral("id")].toInt() + 1);
    // The payer's id, names, matricule and avatar are copied into the settlement.
    const QJsonObject &user = *ctx.user;
    settlements.append(QJsonObject{
        {QStringLiteral("id"), nextSettlement},
        {QStringLiteral("montant"), montant},
        {QStringLiteral("libelle"), body.value(QStringLiteral("libelle")).toString()},
        {QStringLiteral("mode_paiement_id"), modeId},
        {QStringLiteral("mode_paiement"), modes.at(int(modeId - 1))},
        {QStringLiteral("user"), QJsonObject{{QStringLiteral("id"), user.value(QStringLiteral("id"))},
                                             {QStringLiteral("prenom"), user.value(QStringLiteral("prenom"))},
                                             {QStringLiteral("nom"), user.value(QStringLiteral("nom"))},
                                             {QStringLiteral("matricule"), user.value(QStringLiteral("matricule"))},
                                             {QStringLiteral("avatar"), user.value(QStringLiteral("avatar"))}}},
        {QStringLiteral("created_at"), when},
    });
    order->insert(QStringLiteral("reglement_fournisseurs"), settlements);
    // totalReglements is kept as a running sum next to the settlements array, and the status is
    // computed after it is updated.
    order->insert(QStringLiteral("totalReglements"), num(order->value(QStringLiteral("totalReglements"))) + montant);
    order->insert(QStringLiteral("statut"), isSettled(*order) ? QStringLiteral("regle") : QStringLiteral("non_regle"));
    server.replaceById(kOrders, *order);
    return DevReply::message(QStringLiteral("Paiement enregistré avec succès"));
}

// ------------------------------------------------------------ products and cart

DevReply searchProducts(const DevServer &server, const DevServer::Context &ctx)
{
    const QString search = ctx.request.query(QStringLiteral("search")).trimmed();
    QJsonArray found;
    for (const QJsonValue &v : server.table(kProducts)) {
        const QJsonObject product = v.toObject();
        // An empty search keeps every product up to the cap.
        if (!search.isEmpty() &&
            !product.value(QStringLiteral("designation")).toString().contains(search, Qt::CaseInsensitive))
            continue;
        found.append(product);
        if (found.size() >= kSearchLimit)
            break;
    }
    // The real server has answered in three shapes over time; the client reads
    // all of them. A test may pick one with the value "produits_commandes_forme"
    // ("imbrique", "tableau", "objet"); otherwise the initial load answers the
    // nested form and a search the object.
    QString shape = server.value(QStringLiteral("produits_commandes_forme")).toString();
    if (shape.isEmpty())
        shape = search.isEmpty() ? QStringLiteral("imbrique") : QStringLiteral("objet");
    // The nested form is a two-element array: the products, then an object whose total is the
    // number returned, at most 50.
    if (shape == QLatin1String("imbrique"))
        return DevReply::json(QJsonArray{found, QJsonObject{{QStringLiteral("total"), found.size()}}});
    if (shape == QLatin1String("tableau"))
        return DevReply::json(found);
    return DevReply::json(QJsonObject{{QStringLiteral("produits"), found}});
}

// Lines stay in table order. Each is joined to its product's designation, which is an empty string
// when the product is gone.
QJsonArray cartOf(const DevServer &server, qint64 userId)
{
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
            {QStringLiteral("prix_cession"), line.value(QStringLiteral("prix_cession"))},
            {QStringLiteral("date_peremption"), line.value(QStringLiteral("date_peremption"))},
            {QStringLiteral("produit"),
             QJsonObject{{QStringLiteral("designation"),
                          product ? product->value(QStringLiteral("designation")) : QJsonValue(QString())}}},
        });
    }
    return out;
}

// A line owned by another user is treated like a missing one, so each user can only reach their
// own lines.
std::optional<QJsonObject> userLine(const DevServer &server, qint64 userId, const QString &lineId)
{
    const auto id = wholeNumber(lineId);
    if (!id)
        return std::nullopt;
    const auto line = server.findById(kCart, *id);
    if (!line || line->value(QStringLiteral("user_id")).toInteger() != userId)
        return std::nullopt;
    return line;
}

// The price and date fields shared by the add and the update; empty when valid,
// else the refusal's message.
QString readLineValues(const QJsonObject &body, QJsonObject &line)
{
    // A quantity below 1 is refused.
    const qint64 quantite = count(body.value(QStringLiteral("quantite")));
    if (quantite < 1)
        return QStringLiteral("Quantité invalide");
    const double prixPublic = num(body.value(QStringLiteral("prix_public")));
    const double prixCession = num(body.value(QStringLiteral("prix_cession")));
    // Prices must be finite and not negative.
    if (!std::isfinite(prixPublic) || !std::isfinite(prixCession) || prixPublic < 0 || prixCession < 0)
        return QStringLiteral("Prix invalide");
    const QString date = body.value(QStringLiteral("date_peremption")).toString();
    // An empty date is allowed and stored as null; anything else must be an ISO date.
    if (!date.isEmpty() && !QDate::fromString(date, Qt::ISODate).isValid())
        return QStringLiteral("Date de péremption invalide");
    // Nothing is written into the line until every check has passed, so a refusal leaves it
    // unchanged.
    line.insert(QStringLiteral("quantite"), quantite);
    // A missing price is stored as 0; a price that was sent is kept as the body gave it.
    line.insert(QStringLiteral("prix_public"), body.value(QStringLiteral("prix_public")).isUndefined()
                                                   ? QJsonValue(0)
                                                   : body.value(QStringLiteral("prix_public")));
    line.insert(QStringLiteral("prix_cession"), body.value(QStringLiteral("prix_cession")).isUndefined()
                                                    ? QJsonValue(0)
                                                    : body.value(QStringLiteral("prix_cession")));
    line.insert(QStringLiteral("date_peremption"), date.isEmpty() ? QJsonValue::Null : QJsonValue(date));
    return QString();
}

DevReply addLine(DevServer &server, const DevServer::Context &ctx)
{
    const QJsonObject body = ctx.request.json().toObject();
    // The product is found by the body's "id", not by "produit_id".
    const auto product = server.findById(kProducts, count(body.value(QStringLiteral("id"))));
    if (!product)
        return DevReply::message(QStringLiteral("Produit introuvable"), 404);
    QJsonObject line{{QStringLiteral("id"), server.nextId(kCart)},
                     {QStringLiteral("user_id"), userIdOf(ctx)},
                     {QStringLiteral("produit_id"), product->value(QStringLiteral("id"))}};
    if (const QString problem = readLineValues(body, line); !problem.isEmpty())
        return DevReply::message(problem, 422);
    // The whole cart table is copied, extended and written back.
    QJsonArray rows = server.table(kCart);
    rows.append(line);
    server.setTable(kCart, rows);
    return DevReply::message(QStringLiteral("Produit ajouté au panier"));
}

DevReply updateLine(DevServer &server, const DevServer::Context &ctx)
{
    auto line = userLine(server, userIdOf(ctx), ctx.params.value(0));
    if (!line)
        return DevReply::message(QStringLiteral("Ligne du panier introuvable"), 404);
    const QJsonObject body = ctx.request.json().toObject();
    // An update cannot change the product: the body's produit_id must equal the line's own.
    if (count(body.value(QStringLiteral("produit_id"))) != line->value(QStringLiteral("produit_id")).toInteger())
        return DevReply::message(QStringLiteral("Produit introuvable"), 404);
    if (const QString problem = readLineValues(body, *line); !problem.isEmpty())
        return DevReply::message(problem, 422);
    server.replaceById(kCart, *line);
    return DevReply::message(QStringLiteral("Ligne modifiée avec succès"));
}

DevReply deleteLine(DevServer &server, const DevServer::Context &ctx)
{
    const auto line = userLine(server, userIdOf(ctx), ctx.params.value(0));
    if (!line)
        return DevReply::message(QStringLiteral("Ligne du panier introuvable"), 404);
    server.removeById(kCart, line->value(QStringLiteral("id")).toInteger());
    return DevReply::message(QStringLiteral("Produit retiré du panier"));
}

// The cart becomes a pending order carrying its lines; the cart is emptied.
DevReply storeOrder(DevServer &server, const DevServer::Context &ctx)
{
    const qint64 userId = userIdOf(ctx);
    const QJsonArray cart = cartOf(server, userId);
    if (cart.isEmpty())
        return DevReply::message(QStringLiteral("Panier vide"), 422);
    const QJsonObject body = ctx.request.json().toObject();
    const QJsonValue supplierId = body.value(QStringLiteral("fournisseur_id"));
    QJsonValue supplier = QJsonValue::Null;
    // A supplier is optional, but one that is given must exist, or nothing is stored.
    if (!supplierId.isNull() && !supplierId.isUndefined()) {
        supplier = supplierSubset(server, supplierId);
        if (supplier.isNull())
            return DevReply::message(QStringLiteral("Fournisseur introuvable"), 422);
    }
    QString date = body.value(QStringLiteral("dateFacture")).toString();
    // A missing or invalid invoice date becomes today's local date.
    if (!QDate::fromString(date, Qt::ISODate).isValid())
        date = QDate::currentDate().toString(Qt::ISODate);

    QJsonArray lines;
    double total = 0;
    for (const QJsonValue &v : cart) {
        const QJsonObject l = v.toObject();
        // The total is the sum of purchase price × quantity: 3 × 1500 plus 1 × 200 gives 4700.
        total += num(l.value(QStringLiteral("prix_cession"))) * double(count(l.value(QStringLiteral("quantite"))));
        lines.append(QJsonObject{{QStringLiteral("produit_id"), l.value(QStringLiteral("produit_id"))},
                                 {QStringLiteral("quantite"), l.value(QStringLiteral("quantite"))},
                                 {QStringLiteral("prix_cession"), l.value(QStringLiteral("prix_cession"))},
                                 {QStringLiteral("prix_public"), l.value(QStringLiteral("prix_public"))},
                                 {QStringLiteral("date_peremption"), l.value(QStringLiteral("date_peremption"))},
                                 {QStringLiteral("produits"), l.value(QStringLiteral("produit"))}});
    }
    // cartTotalProblem compares the client's montantTotal with that total; any message it returns
    // refuses the order before anything is written.
    if (const QString problem = cartTotalProblem(num(body.value(QStringLiteral("montantTotal"))), total);
        !problem.isEmpty())
        return DevReply::message(problem, 422);
    QJsonArray orders = server.table(kOrders);
    // A new order has no discount and no settlements, and starts as "attente".
    orders.append(QJsonObject{
        {QStringLiteral("id"), server.nextId(kOrders)},
        {QStringLiteral("identifiant"), body.value(QStringLiteral("identifiant")).toString()},
        {QStringLiteral("statuts"), count(body.value(QStringLiteral("statuts")))},
        {QStringLiteral("statut"), QStringLiteral("attente")},
        {QStringLiteral("date_facture"), date},
        {QStringLiteral("created_at"), timestampNow()},
        {QStringLiteral("remise"), 0},
        {QStringLiteral("montant_total"), total},
        {QStringLiteral("totalReglements"), 0},
        {QStringLiteral("fournisseur_id"), supplier.isNull() ? QJsonValue::Null : supplierId},
        {QStringLiteral("fournisseur"), supplier},
        {QStringLiteral("ligne_achat"), lines},
        {QStringLiteral("reglement_fournisseurs"), QJsonArray()},
        {QStringLiteral("user_id"), userId},
    });
    // The order is written before the cart is emptied. Only this user's lines are removed, and
    // other users' carts are kept.
    server.setTable(kOrders, orders);
    QJsonArray kept;
    for (const QJsonValue &v : server.table(kCart))
        if (v.toObject().value(QStringLiteral("user_id")).toInteger() != userId)
            kept.append(v);
    server.setTable(kCart, kept);
    return DevReply::message(QStringLiteral("Commande enregistrée avec succès"));
}

} // namespace
} // namespace StocksRoutes

// Every lambda holds the server by reference, so the server must outlive these routes.
void registerStocksRoutes(DevServer &server)
{
    using namespace StocksRoutes;
    // Suppliers are answered as the full table, with no paging or search.
    server.route("GET", QStringLiteral("fournisseurs"),
                 [&server](DevServer::Context &) { return DevReply::json(server.table(kSuppliers)); });
    server.route("GET", QStringLiteral("produits-commandes-02"),
                 [&server](DevServer::Context &ctx) { return searchProducts(server, ctx); });
    server.route("GET", QStringLiteral("paniers-achats"),
                 [&server](DevServer::Context &ctx) { return DevReply::json(cartOf(server, userIdOf(ctx))); });
    server.route("POST", QStringLiteral("paniers-achats-store"),
                 [&server](DevServer::Context &ctx) { return addLine(server, ctx); });
    server.route("PUT", QStringLiteral("paniers-achats-update/{id}"),
                 [&server](DevServer::Context &ctx) { return updateLine(server, ctx); });
    server.route("DELETE", QStringLiteral("paniers-achats-delete/{id}"),
                 [&server](DevServer::Context &ctx) { return deleteLine(server, ctx); });
    server.route("POST", QStringLiteral("achats-store"),
                 [&server](DevServer::Context &ctx) { return storeOrder(server, ctx); });

    server.route("GET", QStringLiteral("commandes-attentes-v02"),
                 [&server](DevServer::Context &ctx) { return ordersPage(server, ctx, OrderList::Pending); });
    server.route("GET", QStringLiteral("commandes-v02"),
                 [&server](DevServer::Context &ctx) { return ordersPage(server, ctx, OrderList::History); });
    server.route("GET", QStringLiteral("commandes-non-regler-v02"),
                 [&server](DevServer::Context &ctx) { return ordersPage(server, ctx, OrderList::Unpaid); });
    server.route("GET", QStringLiteral("commandes-regler-v02"),
                 [&server](DevServer::Context &ctx) { return ordersPage(server, ctx, OrderList::Paid); });
    // The confirm, delete and pay routes take the order id as their first path parameter.
    server.route("POST", QStringLiteral("commandes-confirmer-v02/{id}"),
                 [&server](DevServer::Context &ctx) { return confirmOrder(server, ctx); });
    server.route("DELETE", QStringLiteral("commandes-delete-v02/{id}"),
                 [&server](DevServer::Context &ctx) { return deleteOrder(server, ctx); });
    server.route("POST", QStringLiteral("commandes-payer/{id}"),
                 [&server](DevServer::Context &ctx) { return payOrder(server, ctx); });
}
