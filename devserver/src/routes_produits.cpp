/*
 * Serves products over HTTP: paged lists filtered by a Selection (all, expired, expiring, out of
 * stock) and a search, unpaged feeds of the same selections, the best-seller ranking, the shelves,
 * and store, update and delete of product records. productsOf is the shared path for lists and
 * feeds: it keeps the products that pass both the Selection test from StockRules and the search on
 * designation, qrcode or shelf name, nests each one's shelf with withShelf, and sorts them.
 * resourcePage cuts the rows into pages of ten, with the paging nested under meta or set beside
 * the data. Writes go through readProduct, which returns either a refusal text or a cleaned
 * record, and then through nameTaken, which keeps names unique regardless of case.
 */
#include "devserver.h"
#include "figures.h"
#include "route_util.h"
#include "routes.h"
#include "stock_rules.h"

#include <QDate>
#include <algorithm>
#include <cmath>
#include <variant>

// In a namespace of their own: the server's sources compile in batches (CMakeLists.txt).
namespace ProduitsRoutes {
namespace {

using RouteUtil::pageOf;
using RouteUtil::shelfOf;
using RouteUtil::wholeNumber;

// Products are the table every route here reads; shelves validate rayon_id, give each product its
// nested shelf and answer the rayons route.
const QString kProducts = QStringLiteral("produits");
const QString kShelves = QStringLiteral("rayons");
constexpr int kPageSize = 10;
// Products whose expiry falls within this many months count as expiring.

// A product as the lists answer it: its record with its shelf nested.
QJsonObject withShelf(const DevServer &server, QJsonObject product)
{
    // shelfOf supplies the nested shelf; recherches is dropped so every list and feed answers
    // without that counter, while the stored record keeps it.
    product.insert(QStringLiteral("rayon"), shelfOf(server, product));
    product.remove(QStringLiteral("recherches"));
    return product;
}

// Which products a list or feed keeps; each value maps to one StockRules test in selected.
enum class Selection { All, Expired, Expiring, OutOfStock };

bool selected(const QJsonObject &p, Selection selection)
{
    // Today is read on each call, so the expired and expiring lists change as the date passes
    // without any write.
    const QDate today = QDate::currentDate();
    switch (selection) {
    case Selection::All:
        return true;
    case Selection::Expired:
        return StockRules::isExpired(p, today);
    case Selection::Expiring:
        return StockRules::isExpiring(p, today);
    case Selection::OutOfStock:
        return StockRules::isOutOfStock(p);
    }
    // Reached only for a value outside the four enumerators, which selects nothing.
    return false;
}

bool matches(const DevServer &server, const QJsonObject &p, const QString &search)
{
    if (search.isEmpty())
        return true;
    // The shelf's name is its "rayons" key; when shelfOf gives no object the name is empty, so
    // only designation and qrcode can match.
    const QString shelf = shelfOf(server, p).toObject().value(QStringLiteral("rayons")).toString();
    return p.value(QStringLiteral("designation")).toString().contains(search, Qt::CaseInsensitive) ||
           p.value(QStringLiteral("qrcode")).toString().contains(search, Qt::CaseInsensitive) ||
           shelf.contains(search, Qt::CaseInsensitive);
}

QList<QJsonObject> productsOf(const DevServer &server, Selection selection, const QString &search = QString())
{
    QList<QJsonObject> out;
    for (const QJsonValue &v : server.table(kProducts)) {
        const QJsonObject p = v.toObject();
        if (selected(p, selection) && matches(server, p, search))
            out.append(withShelf(server, p));
    }
    // Expiry lists read soonest first; the catalogue by name.
    const bool byDate = selection == Selection::Expired || selection == Selection::Expiring;
    // stable_sort keeps table order among products with equal keys. Dates compare as strings,
    // which gives date order for the yyyy-MM-dd form readProduct enforces; a product without the
    // key reads as "" and sorts first.
    std::stable_sort(out.begin(), out.end(), [byDate](const QJsonObject &a, const QJsonObject &b) {
        const QString key = byDate ? QStringLiteral("date_peremption") : QStringLiteral("designation");
        return a.value(key).toString() < b.value(key).toString();
    });
    return out;
}

// The page number and trimmed search that the paged product lists read from the query.
struct Paging
{
    int page = 1;
    QString search;
};

Paging pagingOf(const DevServer::Context &ctx)
{
    Paging p;
    p.page = pageOf(ctx);
    p.search = ctx.request.query(QStringLiteral("search")).trimmed();
    return p;
}

// Laravel resource paging: the rows, then the paging under `meta`.
DevReply resourcePage(const QList<QJsonObject> &rows, int page, bool flat)
{
    const int total = int(rows.size());
    // Same rounding as the other lists: 31 rows give 4 pages, and an empty list still reports
    // last_page 1.
    const int lastPage = std::max(1, (total + kPageSize - 1) / kPageSize);
    QJsonArray data;
    for (int i = (page - 1) * kPageSize; i < std::min(total, page * kPageSize); ++i)
        data.append(rows.at(i));
    const QJsonObject paging{
        {QStringLiteral("current_page"), page},
        {QStringLiteral("last_page"), lastPage},
        {QStringLiteral("per_page"), kPageSize},
        {QStringLiteral("total"), total},
    };
    // Flat puts current_page, last_page, per_page and total at the top level beside data, the
    // shape the party and sales lists answer; the best-seller list uses it, while the product
    // lists nest them under meta.
    if (flat) {
        QJsonObject reply = paging;
        reply.insert(QStringLiteral("data"), data);
        return DevReply::json(reply);
    }
    return DevReply::json(QJsonObject{{QStringLiteral("data"), data}, {QStringLiteral("meta"), paging}});
}

DevReply productPage(const DevServer &server, const DevServer::Context &ctx, Selection selection)
{
    const Paging p = pagingOf(ctx);
    return resourcePage(productsOf(server, selection, p.search), p.page, false);
}

// The unpaged feeds: every product of the selection, sorted as the lists are, with no search
// applied.
DevReply feed(const DevServer &server, Selection selection)
{
    QJsonArray out;
    for (const QJsonObject &p : productsOf(server, selection))
        out.append(p);
    return DevReply::json(out);
}

// The best sellers as the dashboard ranks them, with their shelf, filtered by the search.
QList<QJsonObject> bestSellers(const DevServer &server, const QString &search = QString())
{
    QList<QJsonObject> rows;
    // Keeps the order Figures::bestSellers returns; a sold product whose record is gone, or that
    // the search rejects, is skipped, so the list may hold fewer rows than the ranking.
    for (const Figures::Sold &s : Figures::bestSellers(server)) {
        const auto product = server.findById(kProducts, s.productId);
        if (!product || !matches(server, *product, search))
            continue;
        const QJsonValue shelf = shelfOf(server, *product);
        // rayons carries the shelf's name, or null when the product's shelf is not found.
        rows.append(QJsonObject{
            {QStringLiteral("rayons"), shelf.isObject() ? shelf[QStringLiteral("rayons")] : QJsonValue::Null},
            {QStringLiteral("designation"), product->value(QStringLiteral("designation"))},
            {QStringLiteral("quantite"), s.quantity},
            {QStringLiteral("montant_total"), s.amount},
        });
    }
    return rows;
}

// The checks a real server makes on a product body; the refusal's text, or the
// record to store.
std::variant<QString, QJsonObject> readProduct(const DevServer &server, const RecordedRequest &request)
{
    // Checks run in a fixed order and the first failure's text is returned, so a body with a bad
    // shelf and an empty designation reports only the shelf.
    const QJsonValue body = request.json();
    if (!body.isObject())
        return QStringLiteral("Requête invalide");
    const QJsonObject b = body.toObject();
    const QJsonValue rayonId = b.value(QStringLiteral("rayon_id"));
    // rayon_id must be a JSON number naming an existing shelf; a numeric string such as "3" is
    // refused.
    if (!rayonId.isDouble() || !server.findById(kShelves, rayonId.toInteger()))
        return QStringLiteral("Le rayon sélectionné est invalide.");
    const QString designation = b.value(QStringLiteral("designation")).toString().trimmed();
    if (designation.isEmpty())
        return QStringLiteral("Le champ désignation est obligatoire.");
    const QJsonValue quantite = b.value(QStringLiteral("quantite"));
    // Quantity must be a whole number of zero or more: 4 passes, 4.5 and -1 are refused, and 4.0
    // is stored as 4.
    if (!quantite.isDouble() || std::trunc(quantite.toDouble()) != quantite.toDouble() || quantite.toDouble() < 0)
        return QStringLiteral("Le champ quantité doit être un entier.");
    for (const char *key : {"prix_cession", "prix_public"}) {
        const QJsonValue v = b.value(QLatin1String(key));
        // Both prices must be JSON numbers of zero or more; fractions are allowed.
        if (!v.isDouble() || v.toDouble() < 0)
            return QStringLiteral("Le prix doit être un nombre.");
    }
    const QString date = b.value(QStringLiteral("date_peremption")).toString();
    // Only yyyy-MM-dd dates that exist pass, so 2023-02-30 or 30/01/2023 is refused.
    if (!QDate::fromString(date, QStringLiteral("yyyy-MM-dd")).isValid())
        return QStringLiteral("La date de péremption est invalide.");
    // The record keeps designation and qrcode trimmed, quantite and rayon_id as integers, and
    // drops any other key of the body; id and recherches are left to the caller.
    return QJsonObject{
        {QStringLiteral("designation"), designation},
        {QStringLiteral("prix_public"), b.value(QStringLiteral("prix_public"))},
        {QStringLiteral("prix_cession"), b.value(QStringLiteral("prix_cession"))},
        {QStringLiteral("quantite"), quantite.toInteger()},
        {QStringLiteral("date_peremption"), date},
        {QStringLiteral("rayon_id"), rayonId.toInteger()},
        {QStringLiteral("qrcode"), b.value(QStringLiteral("qrcode")).toString().trimmed()},
    };
}

// Names compare case-insensitively, so "Sirop" clashes with "SIROP"; exceptId skips the record
// being updated, and store passes -1 so that every product counts.
bool nameTaken(const DevServer &server, const QString &designation, qint64 exceptId)
{
    for (const QJsonValue &v : server.table(kProducts))
        if (v[QStringLiteral("id")].toInteger() != exceptId &&
            v[QStringLiteral("designation")].toString().compare(designation, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

DevReply storeProduct(DevServer &server, const DevServer::Context &ctx)
{
    auto read = readProduct(server, ctx.request);
    if (auto *refusal = std::get_if<QString>(&read))
        return DevReply::message(*refusal, 422);
    QJsonObject product = std::get<QJsonObject>(read);
    if (nameTaken(server, product.value(QStringLiteral("designation")).toString(), -1))
        return DevReply::message(QStringLiteral("Ce produit existe déjà."), 422);
    // The id comes from nextId and recherches starts at 0; the reply is a plain message, not the
    // stored record.
    product.insert(QStringLiteral("id"), server.nextId(kProducts));
    product.insert(QStringLiteral("recherches"), 0);
    QJsonArray rows = server.table(kProducts);
    rows.append(product);
    server.setTable(kProducts, rows);
    return DevReply::message(QStringLiteral("Produit enregistré avec succès"));
}

DevReply updateProduct(DevServer &server, const DevServer::Context &ctx)
{
    const auto id = wholeNumber(ctx.params.value(0));
    // Existence is checked before the body, so an unknown id answers 404 even when the body is
    // also invalid.
    const auto existing = id ? server.findById(kProducts, *id) : std::nullopt;
    if (!existing)
        return DevReply::message(QStringLiteral("Produit introuvable"), 404);
    auto read = readProduct(server, ctx.request);
    if (auto *refusal = std::get_if<QString>(&read))
        return DevReply::message(*refusal, 422);
    QJsonObject product = *existing;
    const QJsonObject fields = std::get<QJsonObject>(read);
    if (nameTaken(server, fields.value(QStringLiteral("designation")).toString(), *id))
        return DevReply::message(QStringLiteral("Ce produit existe déjà."), 422);
    // Copies the validated fields over the stored record, so id, recherches and any other stored
    // key survive the update.
    for (auto it = fields.begin(); it != fields.end(); ++it)
        product.insert(it.key(), it.value());
    server.replaceById(kProducts, product);
    return DevReply::message(QStringLiteral("Produit modifié avec succès"));
}

DevReply deleteProduct(DevServer &server, const DevServer::Context &ctx)
{
    const auto id = wholeNumber(ctx.params.value(0));
    // removeById's result tells whether a record went; a false result answers 404 just as an
    // invalid id does.
    if (!id || !server.removeById(kProducts, *id))
        return DevReply::message(QStringLiteral("Produit introuvable"), 404);
    return DevReply::message(QStringLiteral("Produit supprimé avec succès"));
}

} // namespace
} // namespace ProduitsRoutes

void registerProduitsRoutes(DevServer &server)
{
    using namespace ProduitsRoutes;
    // The four paged lists share productPage and differ only in Selection; each honours search and
    // page.
    server.route("GET", QStringLiteral("produits-v02"),
                 [&server](DevServer::Context &ctx) { return productPage(server, ctx, Selection::All); });
    server.route("GET", QStringLiteral("produits-perimes-v02"),
                 [&server](DevServer::Context &ctx) { return productPage(server, ctx, Selection::Expired); });
    server.route("GET", QStringLiteral("produits-peremption-v02"),
                 [&server](DevServer::Context &ctx) { return productPage(server, ctx, Selection::Expiring); });
    server.route("GET", QStringLiteral("produits-rupture-v02"),
                 [&server](DevServer::Context &ctx) { return productPage(server, ctx, Selection::OutOfStock); });
    // The best-seller list answers in the flat paging shape, unlike the other product lists.
    server.route("GET", QStringLiteral("produits-plus-vendus-v02"), [&server](DevServer::Context &ctx) {
        const Paging p = pagingOf(ctx);
        return resourcePage(bestSellers(server, p.search), p.page, true);
    });

    // The feeds ignore search and page and answer a bare JSON array.
    server.route("GET", QStringLiteral("produits-excel"),
                 [&server](DevServer::Context &) { return feed(server, Selection::All); });
    server.route("GET", QStringLiteral("produits-perimes-excel"),
                 [&server](DevServer::Context &) { return feed(server, Selection::Expired); });
    server.route("GET", QStringLiteral("produits-peremption-excel"),
                 [&server](DevServer::Context &) { return feed(server, Selection::Expiring); });
    server.route("GET", QStringLiteral("produits-rupture-excel"),
                 [&server](DevServer::Context &) { return feed(server, Selection::OutOfStock); });
    // The best-seller feed has no search filter and keeps the ranking order.
    server.route("GET", QStringLiteral("produits-vendus-excel"), [&server](DevServer::Context &) {
        QJsonArray out;
        for (const QJsonObject &row : bestSellers(server))
            out.append(row);
        return DevReply::json(out);
    });

    server.route("POST", QStringLiteral("produits-store"),
                 [&server](DevServer::Context &ctx) { return storeProduct(server, ctx); });
    server.route("PUT", QStringLiteral("produits-update/{id}"),
                 [&server](DevServer::Context &ctx) { return updateProduct(server, ctx); });
    server.route("DELETE", QStringLiteral("produits-delete/{id}"),
                 [&server](DevServer::Context &ctx) { return deleteProduct(server, ctx); });

    // Shelves are answered as stored, with no paging, filter or nesting.
    server.route("GET", QStringLiteral("rayons"),
                 [&server](DevServer::Context &) { return DevReply::json(server.table(kShelves)); });
}
