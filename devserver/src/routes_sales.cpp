/*
 * Serves the sales routes: paged lists of sales by status, confirming and deleting a sale, the
 * journal over a period, closing a day, and listing and recording returns. Sales, products,
 * returns and closings live in server tables; each change reads a record or table, alters it and
 * writes it back with replaceById or setTable. Stock moves back to products through addStock, both
 * when a sale is deleted and when a return is recorded. Closings link the routes: closeDay stores
 * the day's net once, and recordReturn refuses a date that already has a closing.
 */
#include "devserver.h"
#include "figures.h"
#include "route_util.h"
#include "routes.h"

#include <QDate>
#include <QDateTime>
#include <algorithm>
#include <cmath>

// In a namespace of their own: the server's sources compile in batches (CMakeLists.txt).
namespace SalesRoutes {
namespace {

using RouteUtil::num;
using RouteUtil::pageOf;
using RouteUtil::str;
using RouteUtil::wholeNumber;

const QString kSales = QStringLiteral("ventes");
const QString kProducts = QStringLiteral("produits");
const QString kReturns = QStringLiteral("retours");
constexpr int kPageSize = 10;

// Matches the sale's identifiant and the client object it carries, not the client table; a sale
// without a client object can match only through identifiant.
bool matchesSearch(const QJsonObject &sale, const QString &search)
{
    if (search.isEmpty())
        return true;
    const QJsonObject client = sale.value(QStringLiteral("client")).toObject();
    const QStringList fields{str(sale, "identifiant"), str(client, "prenom"), str(client, "nom"),
                             str(client, "prenom") + QLatin1Char(' ') + str(client, "nom")};
    return std::any_of(fields.cbegin(), fields.cend(),
                       [&search](const QString &f) { return f.contains(search, Qt::CaseInsensitive); });
}

// One page of the sales of a status, newest first, as the paged lists answer.
DevReply salesPage(const DevServer &server, const DevServer::Context &ctx, const QString &statut)
{
    // The search is trimmed and the page number comes from pageOf, as in the other paged lists.
    const QString search = ctx.request.query(QStringLiteral("search")).trimmed();
    const int page = pageOf(ctx);
    QList<QJsonObject> rows;
    for (const QJsonValue &v : server.table(kSales)) {
        const QJsonObject sale = v.toObject();
        // Only sales whose statut equals the route's status exactly are kept.
        if (str(sale, "statut") == statut && matchesSearch(sale, search))
            rows.append(sale);
    }
    std::sort(rows.begin(), rows.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value(QStringLiteral("id")).toInteger() > b.value(QStringLiteral("id")).toInteger();
    });
    const int total = int(rows.size());
    // 0 rows give last_page 1; 10 rows give 1 and 11 give 2.
    const int lastPage = std::max(1, (total + kPageSize - 1) / kPageSize);
    QJsonArray data;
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

// Resolves the {id} segment to a sale; an invalid segment and an unknown id both give an empty
// optional, which the callers answer with 404.
std::optional<QJsonObject> saleOf(const DevServer &server, const DevServer::Context &ctx)
{
    const auto id = wholeNumber(ctx.params.value(0));
    if (!id)
        return std::nullopt;
    return server.findById(kSales, *id);
}

// Adds quantity to the product's stored stock, read through num; a product that no longer exists
// is skipped without error.
void addStock(DevServer &server, qint64 productId, double quantity)
{
    auto product = server.findById(kProducts, productId);
    if (!product)
        return;
    product->insert(QStringLiteral("quantite"), num(product->value(QStringLiteral("quantite"))) + quantity);
    server.replaceById(kProducts, *product);
}

// A pending sale becomes a real one: paid at the counter when it names no client,
// otherwise owed by its client.
DevReply confirmSale(DevServer &server, const DevServer::Context &ctx)
{
    auto sale = saleOf(server, ctx);
    if (!sale)
        return DevReply::message(QStringLiteral("Vente introuvable"), 404);
    // Only a sale in attente can be confirmed; confirming the same sale a second time answers 422.
    if (str(*sale, "statut") != QLatin1String("attente"))
        return DevReply::message(QStringLiteral("Cette vente n'est pas en attente"), 422);
    // Only an explicit null client_id counts as a counter sale: QJsonObject::value gives
    // undefined, not null, for a missing key, so a sale lacking client_id is treated as owed.
    if (sale->value(QStringLiteral("client_id")).isNull()) {
        sale->insert(QStringLiteral("statut"), QStringLiteral("regle"));
        // A counter sale is marked settled at its full net, so it owes nothing afterwards.
        sale->insert(QStringLiteral("totalReglements"), Figures::net(*sale));
    } else {
        sale->insert(QStringLiteral("statut"), QStringLiteral("non_regle"));
    }
    server.replaceById(kSales, *sale);
    return DevReply::message(QStringLiteral("Vente validée avec succès"));
}

// The stock taken by the sale goes back to the shelves.
DevReply deleteSale(DevServer &server, const DevServer::Context &ctx)
{
    const auto sale = saleOf(server, ctx);
    if (!sale)
        return DevReply::message(QStringLiteral("Vente introuvable"), 404);
    // Every line's quantity goes back to its product whatever the sale's status; lines naming
    // missing products are skipped by addStock.
    for (const QJsonValue &l : sale->value(QStringLiteral("ligne_vente")).toArray())
        addStock(server, l[QStringLiteral("produit_id")].toInteger(), num(l[QStringLiteral("quantite")]));
    server.removeById(kSales, sale->value(QStringLiteral("id")).toInteger());
    return DevReply::message(QStringLiteral("Vente supprimée avec succès"));
}

Figures::Period periodOf(const QString &from, const QString &to)
{
    // Each bound falls back to today when missing or not an ISO date, so a request with neither
    // date covers today alone.
    const QDate today = Figures::today();
    const QDate f = QDate::fromString(from, Qt::ISODate);
    const QDate t = QDate::fromString(to, Qt::ISODate);
    return Figures::Period{f.isValid() ? f : today, t.isValid() ? t : today};
}

// The lines sold over the period (validated sales) and the returns of it, the
// latter as negative quantities.
DevReply journal(const DevServer &server, const DevServer::Context &ctx)
{
    const Figures::Journal j = Figures::journal(
        server,
        periodOf(ctx.request.query(QStringLiteral("date_debut")), ctx.request.query(QStringLiteral("date_fin"))),
        ctx.request.query(QStringLiteral("search")).trimmed());
    // The whole period comes back as one page, so current_page and last_page are both 1.
    return DevReply::json(QJsonObject{
        {QStringLiteral("ventes"), j.lines},
        {QStringLiteral("remise"), j.remise},
        {QStringLiteral("montant_total"), j.total},
        {QStringLiteral("montant_net"), j.net()},
        {QStringLiteral("current_page"), 1},
        {QStringLiteral("last_page"), 1},
    });
}

// A day is closed once: its journal is final from then on.
DevReply closeDay(DevServer &server, const DevServer::Context &ctx)
{
    const QDate today = Figures::today();
    // Figures::closingOf finds an existing closing for today; a second close answers 422 and
    // stores nothing.
    if (Figures::closingOf(server, today))
        return DevReply::message(QStringLiteral("Les ventes du jour sont déjà clôturées"), 422);
    QJsonArray closings = server.table(QStringLiteral("clotures"));
    // The stored montant_net is the journal of today alone, computed at closing time, with no
    // search.
    closings.append(
        QJsonObject{{QStringLiteral("id"), server.nextId(QStringLiteral("clotures"))},
                    {QStringLiteral("date"), today.toString(Qt::ISODate)},
                    {QStringLiteral("montant_net"), Figures::journal(server, Figures::Period::day(today)).net()},
                    {QStringLiteral("user_id"), ctx.user->value(QStringLiteral("id"))},
                    {QStringLiteral("created_at"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)}});
    server.setTable(QStringLiteral("clotures"), closings);
    return DevReply::message(
        QStringLiteral("Ventes du %1 clôturées, récapitulatif envoyé").arg(today.toString(Qt::ISODate)));
}

DevReply listReturns(const DevServer &server, const DevServer::Context &ctx)
{
    // Both dates come from form fields and must be ISO dates; either one missing or malformed
    // answers 422, with no fallback to today as the journal has.
    const QDate from = QDate::fromString(ctx.request.form(QStringLiteral("date_debut")), Qt::ISODate);
    const QDate to = QDate::fromString(ctx.request.form(QStringLiteral("date_fin")), Qt::ISODate);
    if (!from.isValid() || !to.isValid())
        return DevReply::message(QStringLiteral("Période invalide"), 422);
    const Figures::Period period{from, to};
    QList<QJsonObject> rows;
    for (const QJsonValue &v : server.table(kReturns)) {
        // A return is kept when the day of its created_at, by Figures::dayOf, lies within the
        // period.
        if (period.contains(Figures::dayOf(str(v.toObject(), "created_at"))))
            rows.append(v.toObject());
    }
    std::sort(rows.begin(), rows.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value(QStringLiteral("id")).toInteger() > b.value(QStringLiteral("id")).toInteger();
    });
    QJsonArray out;
    for (const QJsonObject &r : rows)
        out.append(r);
    return DevReply::json(out);
}

// A returned product goes back into stock.
DevReply recordReturn(DevServer &server, const DevServer::Context &ctx)
{
    // Checks run in order, product, quantity, date, then closing; the first failure answers and
    // nothing is written.
    const auto productId = wholeNumber(ctx.request.form(QStringLiteral("id")));
    const auto product = productId ? server.findById(kProducts, *productId) : std::nullopt;
    if (!product)
        return DevReply::message(QStringLiteral("Produit introuvable"), 404);
    const auto quantity = wholeNumber(ctx.request.form(QStringLiteral("quantite")));
    // Quantity must be a whole number of at least 1.
    if (!quantity || *quantity < 1)
        return DevReply::message(QStringLiteral("Quantité invalide"), 422);
    const QString date = ctx.request.form(QStringLiteral("dateEnreg"));
    if (!QDate::fromString(date, Qt::ISODate).isValid())
        return DevReply::message(QStringLiteral("Date de retour invalide"), 422);
    // A return dated on a closed day is refused with 422, so that day's closed journal stays as it
    // was.
    if (Figures::closingOf(server, QDate::fromString(date, Qt::ISODate)))
        return DevReply::message(
            QStringLiteral("Les ventes de ce jour sont clôturées : le retour ne peut plus y être enregistré"), 422);

    // The user's fields are copied into the return as they stand at recording time.
    const QJsonObject &user = *ctx.user;
    // created_at is stamped on the chosen date by Figures::stampOn, so the return falls into that
    // day's journal and return lists.
    const QJsonObject record{
        {QStringLiteral("id"), server.nextId(kReturns)},
        {QStringLiteral("produit_id"), *productId},
        {QStringLiteral("quantite"), *quantity},
        // Credited at the price the product sells at: the journal and the returns
        // list show this one price.
        {QStringLiteral("prix_cession"), num(product->value(QStringLiteral("prix_public")))},
        {QStringLiteral("created_at"), Figures::stampOn(QDate::fromString(date, Qt::ISODate))},
        {QStringLiteral("produit"),
         QJsonObject{{QStringLiteral("designation"), product->value(QStringLiteral("designation"))}}},
        {QStringLiteral("user"), QJsonObject{{QStringLiteral("nom"), user.value(QStringLiteral("nom"))},
                                             {QStringLiteral("prenom"), user.value(QStringLiteral("prenom"))},
                                             {QStringLiteral("matricule"), user.value(QStringLiteral("matricule"))},
                                             {QStringLiteral("avatar"), user.value(QStringLiteral("avatar"))}}},
    };
    QJsonArray returns = server.table(kReturns);
    returns.append(record);
    server.setTable(kReturns, returns);
    // Stock is credited only after the return is stored, both within this one request.
    addStock(server, *productId, double(*quantity));
    return DevReply::json(QJsonObject{{QStringLiteral("message"), QStringLiteral("Retour enregistré avec succès")},
                                      {QStringLiteral("retour"), record}});
}

} // namespace
} // namespace SalesRoutes

void registerSalesRoutes(DevServer &server)
{
    using namespace SalesRoutes;
    // The three status lists share salesPage and differ only in the statut they keep.
    server.route("GET", QStringLiteral("ventes-en-attente-v02"),
                 [&server](DevServer::Context &ctx) { return salesPage(server, ctx, QStringLiteral("attente")); });
    server.route("GET", QStringLiteral("ventes-regler-v02"),
                 [&server](DevServer::Context &ctx) { return salesPage(server, ctx, QStringLiteral("regle")); });
    server.route("GET", QStringLiteral("ventes-non-regler-02"),
                 [&server](DevServer::Context &ctx) { return salesPage(server, ctx, QStringLiteral("non_regle")); });
    // Confirming and deleting are GET routes with the sale id in the {id} segment.
    server.route("GET", QStringLiteral("ventes-en-attente/{id}"),
                 [&server](DevServer::Context &ctx) { return confirmSale(server, ctx); });
    server.route("GET", QStringLiteral("ventes-supprime/{id}"),
                 [&server](DevServer::Context &ctx) { return deleteSale(server, ctx); });
    server.route("GET", QStringLiteral("ventes-historic"),
                 [&server](DevServer::Context &ctx) { return journal(server, ctx); });
    server.route("GET", QStringLiteral("cloturer"),
                 [&server](DevServer::Context &ctx) { return closeDay(server, ctx); });
    // Both POST routes read form fields: the first lists returns over a period, the second records
    // one.
    server.route("POST", QStringLiteral("ventes-retourner"),
                 [&server](DevServer::Context &ctx) { return listReturns(server, ctx); });
    server.route("POST", QStringLiteral("ventes-annuler"),
                 [&server](DevServer::Context &ctx) { return recordReturn(server, ctx); });
}
