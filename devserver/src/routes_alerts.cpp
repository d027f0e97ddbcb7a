/*
 * Ranks products by their recherches count and serves the ranking through slice and topLevelPage,
 * with the paging keys beside data. The withdrawal route walks the produits table, hands each
 * expired product's quantity to Figures::recordLoss before zeroing it, and writes the table back
 * once. Shelf writes require a non-blank name that no other shelf holds, ignoring case, and a
 * shelf cannot be deleted while a product's numeric rayon_id names it. Each route lambda holds the
 * server by reference.
 */
#include "devserver.h"
#include "figures.h"
#include "route_util.h"
#include "routes.h"
#include "stock_rules.h"

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <algorithm>
#include <functional>

// The most searched products (paging at the top level), the withdrawal of
// expired stock, and the shelf writes.
// In a namespace of their own: the server's sources compile in batches (CMakeLists.txt).
namespace AlertRoutes {
namespace {

using RouteUtil::pageOf;

const QString kProducts = QStringLiteral("produits");
const QString kShelves = QStringLiteral("rayons");
constexpr int kPageSize = 10;

// Unlike RouteUtil::num, a non-finite value such as 1e9999 reads as 0, as does unreadable text, so
// the sort never compares NaN.
double num(const QJsonValue &v)
{
    const double d = v.isString() ? v.toString().trimmed().toDouble() : v.toDouble();
    return std::isfinite(d) ? d : 0.0;
}

struct Slice
{
    QJsonArray data;
    int page = 1;
    int lastPage = 1;
    int total = 0;
};

Slice slice(const QList<QJsonObject> &rows, int page)
{
    Slice s;
    s.total = int(rows.size());
    // The count divided by ten, rounded up, at least 1: 25 rows give 3.
    s.lastPage = std::max(1, (s.total + kPageSize - 1) / kPageSize);
    s.page = page;
    // Page 3 of 25 rows takes rows 20 to 24; a page past the last gives empty data with total and
    // lastPage still set.
    for (int i = (page - 1) * kPageSize; i >= 0 && i < std::min(s.total, page * kPageSize); ++i)
        s.data.append(rows.at(i));
    return s;
}

DevReply topLevelPage(const QList<QJsonObject> &rows, int page)
{
    const Slice s = slice(rows, page);
    // Sends data and the four paging counts only, with no page links.
    return DevReply::json(QJsonObject{{QStringLiteral("data"), s.data},
                                      {QStringLiteral("current_page"), s.page},
                                      {QStringLiteral("last_page"), s.lastPage},
                                      {QStringLiteral("per_page"), kPageSize},
                                      {QStringLiteral("total"), s.total}});
}

QList<QJsonObject> mostSearched(const DevServer &server)
{
    QList<QJsonObject> products;
    for (const QJsonValue &v : server.table(kProducts)) {
        // QJsonValue::operator[] on a non-object gives undefined, which reads as 0, so such rows
        // are left out along with those never searched.
        if (num(v[QStringLiteral("recherches")]) > 0)
            products.append(v.toObject());
    }
    // stable_sort keeps table order among equal counts, so pages stay the same across calls while
    // the table is unchanged.
    std::stable_sort(products.begin(), products.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return num(a.value(QStringLiteral("recherches"))) > num(b.value(QStringLiteral("recherches")));
    });
    QList<QJsonObject> rows;
    for (const QJsonObject &p : products) {
        QJsonObject product{
            {QStringLiteral("id"), p.value(QStringLiteral("id"))},
            {QStringLiteral("designation"), p.value(QStringLiteral("designation"))},
            {QStringLiteral("created_at"), p.contains(QStringLiteral("created_at"))
                                               ? p.value(QStringLiteral("created_at"))
                                               : QJsonValue(QStringLiteral("2026-01-05T08:00:00.000000Z"))}};
        // The count is rounded to a whole number: 12.6 sent as text becomes 13.
        rows.append(
            QJsonObject{{QStringLiteral("produits"), product},
                        {QStringLiteral("total_recherches"), qRound64(num(p.value(QStringLiteral("recherches"))))}});
    }
    return rows;
}

QString shelfName(const QJsonObject &body)
{
    // A non-text name reads as empty, which both write routes answer with 422.
    return body.value(QStringLiteral("rayons")).toString().trimmed();
}

bool shelfNameTaken(const DevServer &server, const QString &name, qint64 exceptId)
{
    for (const QJsonValue &v : server.table(kShelves)) {
        // Names match ignoring case, so Antalgiques blocks antalgiques; the row with id exceptId
        // is skipped, letting a renamed shelf keep its own name, and create passes -1.
        if (v[QStringLiteral("id")].toInteger() != exceptId &&
            v[QStringLiteral("rayons")].toString().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace
} // namespace AlertRoutes

void registerAlertRoutes(DevServer &server)
{
    using namespace AlertRoutes;
    using Ctx = DevServer::Context;

    server.route("GET", QStringLiteral("produits-plus-vus"),
                 [&server](Ctx &ctx) { return topLevelPage(mostSearched(server), pageOf(ctx)); });

    // Withdrawal: every expired product leaves the stock, shown or not, and what
    // it held is a loss of the day.
    server.route("GET", QStringLiteral("perimes-all"), [&server](Ctx &) {
        const QDate today = Figures::today();
        QJsonArray rows = server.table(kProducts);
        int withdrawn = 0;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            QJsonObject p = rows.at(i).toObject();
            if (StockRules::isExpired(p, today)) {
                // The loss takes the quantity held before it is set to 0; swapping these two steps
                // would record a loss of 0.
                Figures::recordLoss(server, p, StockRules::quantity(p));
                p.insert(QStringLiteral("quantite"), 0);
                rows.replace(i, p);
                ++withdrawn;
            }
        }
        // The products table is written once after the loop, with every withdrawn product at
        // quantite 0.
        server.setTable(kProducts, rows);
        return DevReply::message(withdrawn == 0
                                     ? QStringLiteral("Aucun produit périmé à retirer")
                                     : QStringLiteral("%1 produit(s) périmé(s) retiré(s) du stock").arg(withdrawn));
    });

    server.route("POST", QStringLiteral("rayons-store"), [&server](Ctx &ctx) {
        const QString name = shelfName(ctx.request.json().toObject());
        if (name.isEmpty())
            return DevReply::message(QStringLiteral("Le nom du rayon est obligatoire"), 422);
        if (shelfNameTaken(server, name, -1))
            return DevReply::message(QStringLiteral("Ce rayon existe déjà"), 422);
        QJsonArray rows = server.table(kShelves);
        // created_at uses the same six-digit fractional format as nowStamp in the admin routes.
        rows.append(QJsonObject{{QStringLiteral("id"), server.nextId(kShelves)},
                                {QStringLiteral("rayons"), name},
                                {QStringLiteral("created_at"), QDateTime::currentDateTimeUtc().toString(
                                                                   QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz000Z"))}});
        server.setTable(kShelves, rows);
        return DevReply::message(QStringLiteral("Rayon enregistré avec succès"));
    });
    server.route("PUT", QStringLiteral("rayons-update/{id}"), [&server](Ctx &ctx) {
        bool ok = false;
        const qint64 id = ctx.params.value(0).toLongLong(&ok);
        // A non-numeric id and an unknown id both answer 404, before the body is read.
        auto shelf = ok ? server.findById(kShelves, id) : std::nullopt;
        if (!shelf)
            return DevReply::message(QStringLiteral("Rayon introuvable"), 404);
        const QString name = shelfName(ctx.request.json().toObject());
        if (name.isEmpty())
            return DevReply::message(QStringLiteral("Le nom du rayon est obligatoire"), 422);
        if (shelfNameTaken(server, name, id))
            return DevReply::message(QStringLiteral("Ce rayon existe déjà"), 422);
        // The trimmed name is stored, so later case-insensitive checks compare trimmed names.
        shelf->insert(QStringLiteral("rayons"), name);
        server.replaceById(kShelves, *shelf);
        return DevReply::message(QStringLiteral("Rayon modifié avec succès"));
    });
    server.route("DELETE", QStringLiteral("rayons-delete/{id}"), [&server](Ctx &ctx) {
        bool ok = false;
        const qint64 id = ctx.params.value(0).toLongLong(&ok);
        if (!ok || !server.findById(kShelves, id))
            return DevReply::message(QStringLiteral("Rayon introuvable"), 404);
        // QJsonValue::toInteger gives 0 for a rayon_id held as text, so only numeric references
        // block deletion.
        for (const QJsonValue &v : server.table(kProducts)) {
            if (v[QStringLiteral("rayon_id")].toInteger() == id)
                return DevReply::message(QStringLiteral("Ce rayon contient des produits"), 422);
        }
        server.removeById(kShelves, id);
        return DevReply::message(QStringLiteral("Rayon supprimé avec succès"));
    });
}
