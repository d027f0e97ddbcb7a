#include "devserver.h"
#include "routes.h"
#include "stock_rules.h"

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <algorithm>
#include <functional>

// The stock alert lists: expiring, expired and out-of-stock products (paging under
// `meta`), best sellers and most searched (paging at the top level), the
// withdrawal of expired stock, and the shelf writes.
namespace {

const QString kProducts = QStringLiteral("produits");
const QString kShelves = QStringLiteral("rayons");
constexpr int kPageSize = 10;

double num(const QJsonValue &v)
{
    const double d = v.isString() ? v.toString().trimmed().toDouble() : v.toDouble();
    return std::isfinite(d) ? d : 0.0;
}

int pageOf(const DevServer::Context &ctx)
{
    bool ok = false;
    const qint64 page = ctx.request.query(QStringLiteral("page")).trimmed().toLongLong(&ok);
    return ok ? int(std::clamp<qint64>(page, 1, 1000000)) : 1;
}

QJsonValue shelfOf(const DevServer &server, const QJsonObject &product)
{
    const QJsonValue id = product.value(QStringLiteral("rayon_id"));
    if (!id.isDouble())
        return QJsonValue::Null;
    const auto shelf = server.findById(kShelves, id.toInteger());
    return shelf ? QJsonValue(*shelf) : QJsonValue(QJsonValue::Null);
}

QJsonObject withShelf(const DevServer &server, QJsonObject product)
{
    product.insert(QStringLiteral("rayon"), shelfOf(server, product));
    product.remove(QStringLiteral("recherches"));
    return product;
}

bool matches(const QJsonObject &product, const QString &search)
{
    return search.isEmpty() ||
           product.value(QStringLiteral("designation")).toString().contains(search, Qt::CaseInsensitive);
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
    s.lastPage = std::max(1, (s.total + kPageSize - 1) / kPageSize);
    s.page = page;
    for (int i = (page - 1) * kPageSize; i >= 0 && i < std::min(s.total, page * kPageSize); ++i)
        s.data.append(rows.at(i));
    return s;
}

QList<QJsonObject> selectProducts(const DevServer &server, const std::function<bool(const QJsonObject &)> &keep,
                                  const QString &search = QString())
{
    QList<QJsonObject> rows;
    for (const QJsonValue &v : server.table(kProducts)) {
        const QJsonObject p = v.toObject();
        if (keep(p) && matches(p, search))
            rows.append(withShelf(server, p));
    }
    return rows;
}

DevReply metaPage(const QList<QJsonObject> &rows, int page)
{
    const Slice s = slice(rows, page);
    return DevReply::json(QJsonObject{
        {QStringLiteral("data"), s.data},
        {QStringLiteral("meta"), QJsonObject{{QStringLiteral("current_page"), s.page},
                                             {QStringLiteral("last_page"), s.lastPage},
                                             {QStringLiteral("per_page"), kPageSize},
                                             {QStringLiteral("total"), s.total}}},
    });
}

DevReply topLevelPage(const QList<QJsonObject> &rows, int page)
{
    const Slice s = slice(rows, page);
    return DevReply::json(QJsonObject{{QStringLiteral("data"), s.data},
                                      {QStringLiteral("current_page"), s.page},
                                      {QStringLiteral("last_page"), s.lastPage},
                                      {QStringLiteral("per_page"), kPageSize},
                                      {QStringLiteral("total"), s.total}});
}

QJsonArray toArray(const QList<QJsonObject> &rows)
{
    QJsonArray a;
    for (const QJsonObject &o : rows)
        a.append(o);
    return a;
}

// Sold quantities and amounts per product over the confirmed sales, best first.
QList<QJsonObject> bestSellers(const DevServer &server, const QString &search)
{
    QMap<qint64, QPair<double, double>> sold; // quantity, amount
    for (const QJsonValue &v : server.table(QStringLiteral("ventes"))) {
        const QJsonObject sale = v.toObject();
        if (sale.value(QStringLiteral("statut")).toString() == QLatin1String("attente"))
            continue;
        for (const QJsonValue &l : sale.value(QStringLiteral("ligne_vente")).toArray()) {
            const QJsonObject line = l.toObject();
            const qint64 id = line.value(QStringLiteral("produit_id")).toInteger();
            const double q = num(line.value(QStringLiteral("quantite")));
            sold[id].first += q;
            sold[id].second += q * num(line.value(QStringLiteral("prix_public")));
        }
    }
    QList<QJsonObject> rows;
    for (auto it = sold.cbegin(); it != sold.cend(); ++it) {
        const auto product = server.findById(kProducts, it.key());
        if (!product || !matches(*product, search))
            continue;
        const QJsonValue shelf = shelfOf(server, *product);
        rows.append(QJsonObject{
            {QStringLiteral("produit_id"), it.key()},
            {QStringLiteral("rayons"), shelf.isObject() ? shelf[QStringLiteral("rayons")] : QJsonValue::Null},
            {QStringLiteral("designation"), product->value(QStringLiteral("designation"))},
            {QStringLiteral("quantite"), qRound64(it.value().first)},
            {QStringLiteral("montant_total"), qRound64(it.value().second)},
        });
    }
    std::stable_sort(rows.begin(), rows.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value(QStringLiteral("quantite")).toDouble() > b.value(QStringLiteral("quantite")).toDouble();
    });
    return rows;
}

QList<QJsonObject> mostSearched(const DevServer &server)
{
    QList<QJsonObject> products;
    for (const QJsonValue &v : server.table(kProducts)) {
        if (num(v[QStringLiteral("recherches")]) > 0)
            products.append(v.toObject());
    }
    std::stable_sort(products.begin(), products.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return num(a.value(QStringLiteral("recherches"))) > num(b.value(QStringLiteral("recherches")));
    });
    QList<QJsonObject> rows;
    for (const QJsonObject &p : products) {
        QJsonObject product{{QStringLiteral("id"), p.value(QStringLiteral("id"))},
                            {QStringLiteral("designation"), p.value(QStringLiteral("designation"))},
                            {QStringLiteral("created_at"), p.contains(QStringLiteral("created_at"))
                                                               ? p.value(QStringLiteral("created_at"))
                                                               : QJsonValue(QStringLiteral("2026-01-05T08:00:00.000000Z"))}};
        rows.append(QJsonObject{{QStringLiteral("produits"), product},
                                {QStringLiteral("total_recherches"), qRound64(num(p.value(QStringLiteral("recherches"))))}});
    }
    return rows;
}

QString shelfName(const QJsonObject &body)
{
    return body.value(QStringLiteral("rayons")).toString().trimmed();
}

bool shelfNameTaken(const DevServer &server, const QString &name, qint64 exceptId)
{
    for (const QJsonValue &v : server.table(kShelves)) {
        if (v[QStringLiteral("id")].toInteger() != exceptId &&
            v[QStringLiteral("rayons")].toString().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

void registerAlertRoutes(DevServer &server)
{
    using Ctx = DevServer::Context;
    const auto search = [](const Ctx &ctx) { return ctx.request.query(QStringLiteral("search")).trimmed(); };

    server.route("GET", QStringLiteral("produits-peremption-v02"), [&server, search](Ctx &ctx) {
        const QDate today = QDate::currentDate();
        return metaPage(selectProducts(
                            server, [today](const QJsonObject &p) { return StockRules::isExpiring(p, today); },
                            search(ctx)),
                        pageOf(ctx));
    });
    server.route("GET", QStringLiteral("produits-perimes-v02"), [&server, search](Ctx &ctx) {
        const QDate today = QDate::currentDate();
        return metaPage(selectProducts(
                            server, [today](const QJsonObject &p) { return StockRules::isExpired(p, today); },
                            search(ctx)),
                        pageOf(ctx));
    });
    server.route("GET", QStringLiteral("produits-rupture-v02"), [&server, search](Ctx &ctx) {
        return metaPage(selectProducts(server, &StockRules::isOutOfStock, search(ctx)), pageOf(ctx));
    });
    server.route("GET", QStringLiteral("produits-plus-vendus-v02"), [&server, search](Ctx &ctx) {
        return topLevelPage(bestSellers(server, search(ctx)), pageOf(ctx));
    });
    server.route("GET", QStringLiteral("produits-plus-vus"),
                 [&server](Ctx &ctx) { return topLevelPage(mostSearched(server), pageOf(ctx)); });

    // The spreadsheet feeds of the alert lists: every matching product, unpaged.
    server.route("GET", QStringLiteral("produits-peremption-excel"), [&server](Ctx &) {
        const QDate today = QDate::currentDate();
        return DevReply::json(toArray(
            selectProducts(server, [today](const QJsonObject &p) { return StockRules::isExpiring(p, today); })));
    });
    server.route("GET", QStringLiteral("produits-perimes-excel"), [&server](Ctx &) {
        const QDate today = QDate::currentDate();
        return DevReply::json(toArray(
            selectProducts(server, [today](const QJsonObject &p) { return StockRules::isExpired(p, today); })));
    });
    server.route("GET", QStringLiteral("produits-rupture-excel"), [&server](Ctx &) {
        return DevReply::json(toArray(selectProducts(server, &StockRules::isOutOfStock)));
    });
    server.route("GET", QStringLiteral("produits-vendus-excel"),
                 [&server](Ctx &) { return DevReply::json(toArray(bestSellers(server, QString()))); });

    // Withdrawal: every expired product leaves the stock, shown or not.
    server.route("GET", QStringLiteral("perimes-all"), [&server](Ctx &) {
        const QDate today = QDate::currentDate();
        QJsonArray rows = server.table(kProducts);
        int withdrawn = 0;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            QJsonObject p = rows.at(i).toObject();
            if (StockRules::isExpired(p, today)) {
                p.insert(QStringLiteral("quantite"), 0);
                rows.replace(i, p);
                ++withdrawn;
            }
        }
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
        auto shelf = ok ? server.findById(kShelves, id) : std::nullopt;
        if (!shelf)
            return DevReply::message(QStringLiteral("Rayon introuvable"), 404);
        const QString name = shelfName(ctx.request.json().toObject());
        if (name.isEmpty())
            return DevReply::message(QStringLiteral("Le nom du rayon est obligatoire"), 422);
        if (shelfNameTaken(server, name, id))
            return DevReply::message(QStringLiteral("Ce rayon existe déjà"), 422);
        shelf->insert(QStringLiteral("rayons"), name);
        server.replaceById(kShelves, *shelf);
        return DevReply::message(QStringLiteral("Rayon modifié avec succès"));
    });
    server.route("DELETE", QStringLiteral("rayons-delete/{id}"), [&server](Ctx &ctx) {
        bool ok = false;
        const qint64 id = ctx.params.value(0).toLongLong(&ok);
        if (!ok || !server.findById(kShelves, id))
            return DevReply::message(QStringLiteral("Rayon introuvable"), 404);
        for (const QJsonValue &v : server.table(kProducts)) {
            if (v[QStringLiteral("rayon_id")].toInteger() == id)
                return DevReply::message(QStringLiteral("Ce rayon contient des produits"), 422);
        }
        server.removeById(kShelves, id);
        return DevReply::message(QStringLiteral("Rayon supprimé avec succès"));
    });
}
