/*
 * Serves the staff-side routes: the users who share a pharmacy with the caller, edits to a
 * pharmacy, the expense list and its writes, and the losses of a period. Each handler reads and
 * writes the server's named tables through DevServer and answers a DevReply; writes replace a
 * whole table or one row by id. The expense and loss lists are sorted by newestFirst and then cut
 * by envelope, so both come back ten rows a page in one paged shape. registerAdminRoutes binds
 * each handler with a lambda that holds the server by reference, so the server must outlive its
 * routes.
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
namespace AdminRoutes {
namespace {

using RouteUtil::pageOf;

// kExpenses and kLosses also serve as the path in the paging links that envelope builds.
const QString kUsers = QStringLiteral("users");
const QString kPharmacies = QStringLiteral("pharmacies");
const QString kExpenses = QStringLiteral("depenses");
const QString kLosses = QStringLiteral("pertes");
const QString kModes = QStringLiteral("modes");
constexpr int kPageSize = 10;

// Collects the etablissement_sante id of each etablissements entry, in order and with duplicates
// kept; an entry without a numeric id adds 0, and a user without the list gives an empty list.
QList<qint64> pharmaciesOf(const QJsonObject &user)
{
    QList<qint64> ids;
    for (const QJsonValue &e : user.value(QStringLiteral("etablissements")).toArray())
        ids << e.toObject()
                   .value(QStringLiteral("etablissement_sante"))
                   .toObject()
                   .value(QStringLiteral("id"))
                   .toInteger();
    return ids;
}

// A page of rows in the paged envelope of the lists.
QJsonObject envelope(const QList<QJsonObject> &rows, int page, const QString &path)
{
    // The row count divided by ten, rounded up, and never below 1: 23 rows give 3, no rows give 1.
    const int last = qMax(1, int((rows.size() + kPageSize - 1) / kPageSize));
    QJsonArray data;
    // Page 3 takes rows 20 to 29, so 23 rows yield rows 20 to 22; a page past the last yields
    // empty data with the paging keys still set.
    for (int i = (page - 1) * kPageSize; i < rows.size() && i < page * kPageSize; ++i)
        data.append(rows.at(i));
    // Links read like /api/depenses?page=2; a default QJsonValue is null, so next_page_url is null
    // on the last page and prev_page_url on the first.
    const auto url = [&path](int p) { return QJsonValue(QStringLiteral("/api/%1?page=%2").arg(path).arg(p)); };
    return QJsonObject{
        {QStringLiteral("data"), data},
        {QStringLiteral("current_page"), page},
        {QStringLiteral("last_page"), last},
        {QStringLiteral("per_page"), kPageSize},
        {QStringLiteral("total"), int(rows.size())},
        {QStringLiteral("next_page_url"), page < last ? url(page + 1) : QJsonValue()},
        {QStringLiteral("prev_page_url"), page > 1 ? url(page - 1) : QJsonValue()},
    };
}

void newestFirst(QList<QJsonObject> &rows)
{
    // Sorts by created_at text, largest first, then by id, largest first; text order follows time
    // only for stamps of one fixed width, and a row without created_at compares as empty and lands
    // last.
    std::sort(rows.begin(), rows.end(), [](const QJsonObject &a, const QJsonObject &b) {
        const QString ca = a.value(QStringLiteral("created_at")).toString();
        const QString cb = b.value(QStringLiteral("created_at")).toString();
        if (ca != cb)
            return ca > cb;
        return a.value(QStringLiteral("id")).toInteger() > b.value(QStringLiteral("id")).toInteger();
    });
}

QString nowStamp()
{
    // The milliseconds are followed by three literal zeros, giving six fractional digits, e.g.
    // 08:00:00.123000Z.
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz000Z"));
}

// A positive amount, sent as a number or as its text with a point.
std::optional<double> positiveAmount(const QJsonValue &v)
{
    double amount = 0;
    if (v.isDouble()) {
        amount = v.toDouble();
    } else if (v.isString()) {
        bool ok = false;
        amount = v.toString().trimmed().toDouble(&ok);
        if (!ok)
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    // Zero, negatives, NaN and infinities are refused, so each expense written here has a finite
    // montant above 0.
    if (!std::isfinite(amount) || amount <= 0)
        return std::nullopt;
    return amount;
}

DevReply listUsers(const DevServer &server, const DevServer::Context &ctx)
{
    // Dereferences ctx.user, so it must be set when this handler runs.
    const QList<qint64> mine = pharmaciesOf(*ctx.user);
    QJsonArray out;
    for (const QJsonValue &v : server.table(kUsers)) {
        QJsonObject u = DevServer::publicUser(v.toObject());
        const QList<qint64> theirs = pharmaciesOf(u);
        // Keeps only users sharing at least one pharmacy id with the caller, the caller included;
        // a user with no etablissements is never listed.
        if (std::none_of(theirs.cbegin(), theirs.cend(), [&mine](qint64 id) { return mine.contains(id); }))
            continue;
        // A missing statut is answered as Actif; the stored row is left as it is.
        if (!u.contains(QStringLiteral("statut")))
            u.insert(QStringLiteral("statut"), QStringLiteral("Actif"));
        out.append(u);
    }
    return DevReply::json(out);
}

DevReply updatePharmacy(DevServer &server, const DevServer::Context &ctx)
{
    bool ok = false;
    // A non-numeric id and an unknown id both answer 404, and the 404 is decided before the 403
    // check.
    const qint64 id = ctx.params.value(0).toLongLong(&ok);
    std::optional<QJsonObject> row = ok ? server.findById(kPharmacies, id) : std::nullopt;
    if (!row)
        return DevReply::message(QStringLiteral("Pharmacie introuvable"), 404);
    // Staff edit the pharmacy they work for, no other.
    if (!pharmaciesOf(*ctx.user).contains(id))
        return DevReply::message(QStringLiteral("Action non autorisée"), 403);
    const QJsonValue body = ctx.request.json();
    if (!body.isObject())
        return DevReply::message(QStringLiteral("Données invalides"), 422);
    const QJsonObject fields = body.toObject();
    static const QStringList keys{QStringLiteral("nom"),  QStringLiteral("telephone"), QStringLiteral("email"),
                                  QStringLiteral("pays"), QStringLiteral("ville"),     QStringLiteral("adresse")};
    // A number or null reads as empty through toString, so both fields must be non-blank text.
    for (const QString &required : {QStringLiteral("nom"), QStringLiteral("telephone")})
        if (fields.value(required).toString().trimmed().isEmpty())
            return DevReply::message(QStringLiteral("Le champ %1 est obligatoire.").arg(required), 422);
    // Only the six known keys, and only when sent as text, overwrite the row; absent keys keep
    // their stored values.
    for (const QString &key : keys)
        if (fields.value(key).isString())
            row->insert(key, fields.value(key));
    // The row is saved first, and the staff copies below are filled from this saved row.
    server.replaceById(kPharmacies, *row);

    // The staff records carry a copy of their pharmacy, as sign-in returns it.
    QJsonArray users = server.table(kUsers);
    // QJsonArray and QJsonObject hand out copies, so each nested level is edited locally and
    // written back, then the users table is set once.
    for (int i = 0; i < users.size(); ++i) {
        QJsonObject u = users[i].toObject();
        QJsonArray list = u.value(QStringLiteral("etablissements")).toArray();
        for (int j = 0; j < list.size(); ++j) {
            QJsonObject e = list[j].toObject();
            QJsonObject est = e.value(QStringLiteral("etablissement_sante")).toObject();
            if (est.value(QStringLiteral("id")).toInteger() != id)
                continue;
            // A key the row lacks yields an undefined value, which QJsonObject::insert treats as
            // removing that key from the copy.
            for (const QString &key : keys)
                est.insert(key, row->value(key));
            e.insert(QStringLiteral("etablissement_sante"), est);
            list[j] = e;
        }
        u.insert(QStringLiteral("etablissements"), list);
        users[i] = u;
    }
    server.setTable(kUsers, users);
    return DevReply::json(QJsonObject{{QStringLiteral("message"), QStringLiteral("Pharmacie modifiée avec succès")},
                                      {QStringLiteral("pharmacie"), *row}});
}

DevReply listExpenses(const DevServer &server, const DevServer::Context &ctx)
{
    QList<QJsonObject> rows;
    for (const QJsonValue &v : server.table(kExpenses))
        rows.append(v.toObject());
    // All expenses are sorted before paging, so page 1 holds the ten newest.
    newestFirst(rows);
    return DevReply::json(QJsonObject{{QStringLiteral("depenses"), envelope(rows, pageOf(ctx), kExpenses)}});
}

DevReply createExpense(DevServer &server, const DevServer::Context &ctx)
{
    // A body that is not an object reads as an empty one and fails the montant check with 422.
    const QJsonObject body = ctx.request.json().toObject();
    const std::optional<double> amount = positiveAmount(body.value(QStringLiteral("montant")));
    if (!amount)
        return DevReply::message(QStringLiteral("Le montant doit être un nombre supérieur à 0."), 422);
    QJsonValue mode; // null unless a known mode is named
    const QString label = body.value(QStringLiteral("mode_paiement")).toString();
    const QJsonArray modes = server.table(kModes);
    // The mode matches by exact label text, and its id is the row's position plus one: a match on
    // the third row gives id 3. An empty or unknown label leaves mode null.
    for (int i = 0; i < modes.size(); ++i) {
        if (!label.isEmpty() && modes[i].toObject().value(QStringLiteral("mode_paiements")).toString() == label) {
            mode = QJsonObject{{QStringLiteral("id"), i + 1}, {QStringLiteral("mode_paiements"), label}};
            break;
        }
    }
    // categories is kept only as text, otherwise null; a non-text libelle becomes an empty text.
    const QJsonValue categories = body.value(QStringLiteral("categories"));
    const QJsonObject row{
        {QStringLiteral("id"), server.nextId(kExpenses)},
        {QStringLiteral("created_at"), nowStamp()},
        {QStringLiteral("categories"), categories.isString() ? categories : QJsonValue()},
        {QStringLiteral("libelle"), body.value(QStringLiteral("libelle")).toString()},
        {QStringLiteral("montant"), *amount},
        {QStringLiteral("mode_paiement"), mode},
    };
    QJsonArray rows = server.table(kExpenses);
    rows.append(row);
    server.setTable(kExpenses, rows);
    return DevReply::message(QStringLiteral("Dépense enregistrée avec succès"));
}

DevReply deleteExpense(DevServer &server, const DevServer::Context &ctx)
{
    bool ok = false;
    const qint64 id = ctx.params.value(0).toLongLong(&ok);
    // An unreadable id and one removeById does not find both answer 404.
    if (!ok || !server.removeById(kExpenses, id))
        return DevReply::message(QStringLiteral("Dépense introuvable"), 404);
    return DevReply::message(QStringLiteral("Dépense supprimée avec succès"));
}

DevReply lossesOfPeriod(const DevServer &server, const DevServer::Context &ctx)
{
    const QJsonObject body = ctx.request.json().toObject();
    // Both dates come from the JSON body as ISO yyyy-MM-dd text; either one missing or unreadable
    // answers 422.
    const QDate from = QDate::fromString(body.value(QStringLiteral("date_debut")).toString(), Qt::ISODate);
    const QDate to = QDate::fromString(body.value(QStringLiteral("date_fin")).toString(), Qt::ISODate);
    if (!from.isValid() || !to.isValid())
        return DevReply::message(QStringLiteral("Les dates de la période sont invalides."), 422);
    QList<QJsonObject> rows;
    for (const QJsonValue &v : server.table(kLosses)) {
        const QJsonObject stored = v.toObject();
        const QString created = stored.value(QStringLiteral("created_at")).toString();
        if (!Figures::Period{from, to}.contains(Figures::dayOf(created)))
            continue;
        // A missing produit_id reads as 0; a product no longer found leaves designation null, and
        // the loss is still listed.
        const qint64 productId = stored.value(QStringLiteral("produit_id")).toInteger();
        const std::optional<QJsonObject> product = server.findById(QStringLiteral("produits"), productId);
        const QJsonObject row{
            {QStringLiteral("id"), stored.value(QStringLiteral("id"))},
            {QStringLiteral("produit_id"), productId},
            {QStringLiteral("created_at"), created},
            {QStringLiteral("quantite"), stored.value(QStringLiteral("quantite"))},
            {QStringLiteral("prix_cession"), stored.value(QStringLiteral("prix_cession"))},
            {QStringLiteral("produit"),
             QJsonObject{{QStringLiteral("id"), productId},
                         {QStringLiteral("designation"),
                          product ? product->value(QStringLiteral("designation")) : QJsonValue()}}},
        };
        rows.append(row);
    }
    newestFirst(rows);
    // montant comes from Figures::losses over the same period, so it does not change with the page
    // asked for.
    return DevReply::json(QJsonObject{{QStringLiteral("pertes"), envelope(rows, pageOf(ctx), kLosses)},
                                      {QStringLiteral("montant"), Figures::losses(server, Figures::Period{from, to})}});
}

} // namespace
} // namespace AdminRoutes

void registerAdminRoutes(DevServer &server)
{
    using namespace AdminRoutes;
    server.route("GET", kUsers, [&server](DevServer::Context &ctx) { return listUsers(server, ctx); });
    server.route("PUT", QStringLiteral("pharmacies/{id}"),
                 [&server](DevServer::Context &ctx) { return updatePharmacy(server, ctx); });
    server.route("GET", kExpenses, [&server](DevServer::Context &ctx) { return listExpenses(server, ctx); });
    server.route("POST", kExpenses, [&server](DevServer::Context &ctx) { return createExpense(server, ctx); });
    server.route("DELETE", QStringLiteral("depenses-delete/{id}"),
                 [&server](DevServer::Context &ctx) { return deleteExpense(server, ctx); });
    // A POST because the period is read from the body; the page still comes from the query through
    // pageOf.
    server.route("POST", kLosses, [&server](DevServer::Context &ctx) { return lossesOfPeriod(server, ctx); });
}
