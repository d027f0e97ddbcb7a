// Clients and suppliers: their records (paged list, create, update, delete),
// their invoices and their accounts, computed from the sales and purchase orders
// the server holds. Clients and suppliers are records of one shape (`id`,
// `prenom`, `nom`, `telephone`; a supplier's name in `prenom`, its address in
// `nom`), so every route exists under both stems.
#include "devserver.h"
#include "figures.h"
#include "route_util.h"
#include "routes.h"

#include <algorithm>
#include <cmath>

// In a namespace of their own: the server's sources compile in batches (CMakeLists.txt).
namespace PartyRoutes {
namespace {

using RouteUtil::pageOf;
using RouteUtil::wholeNumber;

// Rows per page for both the party list and the accounts list; pageReply derives last_page from
// it.
constexpr int kPageSize = 10;

// Reads a key as a string; a missing key or any non-string value (number, null, object) yields an
// empty QString, so a number is never turned into text.
QString text(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? v.toString() : QString();
}

// What differs between the two kinds of party.
struct Party
{
    // Table holding the party records; it also forms the route stem, so "clients" gives
    // "clients-store" and "clients-update/{id}".
    QString table;        // "clients", "fournisseurs"
    // Table of orders whose rows name a party through foreignKey; it is searched for invoices, for
    // accounts and before a removal.
    QString invoiceTable; // "ventes", "achats"
    QString foreignKey;   // the invoice's key naming the party
    QString embedded;     // the party object an invoice carries
    // The texts from created to firstFieldMissing are sent as the reply message of the matching
    // route outcome; firstFieldMissing answers a blank prenom with 422.
    QString created;
    QString updated;
    QString deleted;
    QString notFound;
    QString hasInvoices;
    QString firstFieldMissing;
};

// Built once on first call as a function-local static, so the address that registerParty stores
// stays valid for the rest of the run.
const Party &clientParty()
{
    static const Party p{QStringLiteral("clients"),
                         QStringLiteral("ventes"),
                         QStringLiteral("client_id"),
                         QStringLiteral("client"),
                         QStringLiteral("Client ajouté avec succès"),
                         QStringLiteral("Client modifié avec succès"),
                         QStringLiteral("Client supprimé avec succès"),
                         QStringLiteral("Client introuvable"),
                         QStringLiteral("Ce client a des factures : il ne peut pas être supprimé"),
                         QStringLiteral("Le prénom du client est obligatoire")};
    return p;
}

// Same shape as clientParty, with the supplier tables, key and messages; also a function-local
// static whose address the routes keep.
const Party &supplierParty()
{
    static const Party p{QStringLiteral("fournisseurs"),
                         QStringLiteral("achats"),
                         QStringLiteral("fournisseur_id"),
                         QStringLiteral("fournisseur"),
                         QStringLiteral("Fournisseur ajouté avec succès"),
                         QStringLiteral("Fournisseur modifié avec succès"),
                         QStringLiteral("Fournisseur supprimé avec succès"),
                         QStringLiteral("Fournisseur introuvable"),
                         QStringLiteral("Ce fournisseur a des commandes : il ne peut pas être supprimé"),
                         QStringLiteral("Le nom du fournisseur est obligatoire")};
    return p;
}

// The record as the lists send it: the four keys of the contract and nothing else.
QJsonObject publicRecord(const QJsonObject &row)
{
    return QJsonObject{{QStringLiteral("id"), row.value(QStringLiteral("id"))},
                       {QStringLiteral("prenom"), row.value(QStringLiteral("prenom"))},
                       {QStringLiteral("nom"), row.value(QStringLiteral("nom"))},
                       {QStringLiteral("telephone"), row.value(QStringLiteral("telephone"))}};
}

// An empty search matches every row. Otherwise the row matches if any field contains the search,
// ignoring case; the joined "prenom nom" field lets a search like "jean du" find prenom "Jean"
// with nom "Dupont", which neither field alone contains.
bool matches(const QJsonObject &row, const QString &search)
{
    if (search.isEmpty())
        return true;
    const QString prenom = text(row, "prenom");
    const QString nom = text(row, "nom");
    const QStringList fields{prenom, nom, text(row, "telephone"), prenom + QLatin1Char(' ') + nom};
    return std::any_of(fields.cbegin(), fields.cend(),
                       [&search](const QString &f) { return f.contains(search, Qt::CaseInsensitive); });
}

// Newest record first, ten to a page.
DevReply pageReply(QList<QJsonObject> rows, int page)
{
    const int total = int(rows.size());
    // Rounds up: 23 rows give (23 + 9) / 10 = 3 pages; 0 rows still report one page, so last_page
    // is never 0.
    const int lastPage = std::max(1, (total + kPageSize - 1) / kPageSize);
    QJsonArray data;
    // Page 3 of 23 rows copies indexes 20 to 22; a page past the last copies nothing and answers
    // empty data alongside the real total.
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

// Collects every party row that matches the search, whole and unpaged, newest first; both the list
// and the accounts page from this one ordering.
QList<QJsonObject> partiesMatching(const DevServer &server, const Party &party, const QString &search)
{
    QList<QJsonObject> rows;
    for (const QJsonValue &v : server.table(party.table)) {
        const QJsonObject row = v.toObject();
        if (matches(row, search))
            rows.append(row);
    }
    // Higher id first; a row without a numeric id reads as 0 and sinks to the end.
    std::sort(rows.begin(), rows.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value(QStringLiteral("id")).toInteger() > b.value(QStringLiteral("id")).toInteger();
    });
    return rows;
}

DevReply listPage(const DevServer &server, const Party &party, const DevServer::Context &ctx)
{
    QList<QJsonObject> rows;
    // The search is trimmed before matching, so "  jean " searches "jean"; each row is cut down to
    // its four public keys before paging.
    for (const QJsonObject &row : partiesMatching(server, party, ctx.request.query(QStringLiteral("search")).trimmed()))
        rows.append(publicRecord(row));
    return pageReply(rows, pageOf(ctx));
}

// Returns the party's orders that Figures::isInvoice accepts, in table order.
QList<QJsonObject> invoicesOf(const DevServer &server, const Party &party, qint64 partyId)
{
    QList<QJsonObject> out;
    for (const QJsonValue &v : server.table(party.invoiceTable)) {
        const QJsonObject invoice = v.toObject();
        // A missing or non-integer key reads as -1 and so matches no party id taken from a route.
        if (invoice.value(party.foreignKey).toInteger(-1) == partyId && Figures::isInvoice(invoice))
            out.append(invoice);
    }
    return out;
}

// The invoice with its party as the record stands now (a rename shows at once).
QJsonObject withParty(const DevServer &server, const Party &party, QJsonObject invoice)
{
    // When the party record is gone the invoice goes out as stored, without a refreshed party
    // object.
    if (const auto record = server.findById(party.table, invoice.value(party.foreignKey).toInteger(-1))) {
        QJsonObject embedded{{QStringLiteral("prenom"), record->value(QStringLiteral("prenom"))},
                             {QStringLiteral("nom"), record->value(QStringLiteral("nom"))},
                             {QStringLiteral("telephone"), record->value(QStringLiteral("telephone"))}};
        // Overwrites whatever party object the invoice carried with the three current fields.
        invoice.insert(party.embedded, embedded);
    }
    return invoice;
}

DevReply invoices(const DevServer &server, const Party &party, const DevServer::Context &ctx)
{
    const auto id = wholeNumber(ctx.params.value(0));
    // The id comes from the {id} segment; a segment that is not a whole number, or an id with no
    // party record, answers notFound with 404 before any invoice is read.
    if (!id || !server.findById(party.table, *id))
        return DevReply::message(party.notFound, 404);
    QList<QJsonObject> rows = invoicesOf(server, party, *id);
    std::sort(rows.begin(), rows.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value(QStringLiteral("id")).toInteger() > b.value(QStringLiteral("id")).toInteger();
    });
    QJsonArray out;
    for (const QJsonObject &invoice : rows)
        out.append(withParty(server, party, invoice));
    return DevReply::json(out);
}

// Invoiced is the net of each invoice (total less discount); paid is what the
// settlements of those invoices came to.
DevReply accounts(const DevServer &server, const Party &party, const DevServer::Context &ctx)
{
    // Each matching party becomes one row whatever its activity; a party with no invoices still
    // appears, with whatever Figures::accountOf gives for an empty list.
    QList<QJsonObject> rows;
    for (const QJsonObject &record :
         partiesMatching(server, party, ctx.request.query(QStringLiteral("search")).trimmed())) {
        // Figures::accountOf receives only this party's invoices, so invoiced, paid and due() are
        // per party; every matching party is computed before paging keeps ten of them.
        const Figures::Account account =
            Figures::accountOf(invoicesOf(server, party, record.value(QStringLiteral("id")).toInteger()));
        rows.append(QJsonObject{
            {QStringLiteral("id"), record.value(QStringLiteral("id"))},
            {QStringLiteral("prenom"), record.value(QStringLiteral("prenom"))},
            {QStringLiteral("nom"), record.value(QStringLiteral("nom"))},
            {QStringLiteral("telephone"), record.value(QStringLiteral("telephone"))},
            {QStringLiteral("total_achats"), account.invoiced},
            {QStringLiteral("total_reglements"), account.paid},
            {QStringLiteral("reste_a_payer"), account.due()},
        });
    }
    return pageReply(rows, pageOf(ctx));
}

DevReply create(DevServer &server, const Party &party, const DevServer::Context &ctx)
{
    // create reads a JSON body, while update reads form fields; a body that is not a JSON object
    // is refused with 400.
    const QJsonValue parsed = ctx.request.json();
    if (!parsed.isObject())
        return DevReply::message(QStringLiteral("Corps de requête invalide"), 400);
    const QJsonObject body = parsed.toObject();
    // Only a blank prenom is refused; the stored prenom keeps its surrounding spaces, since the
    // trimmed copy is used only for this test.
    if (text(body, "prenom").trimmed().isEmpty())
        return DevReply::message(party.firstFieldMissing, 422);
    // The id is taken before the row is built, so the reply's data carries the same id as the
    // stored row.
    const int id = server.nextId(party.table);
    const QJsonObject row{{QStringLiteral("id"), id},
                          {QStringLiteral("prenom"), text(body, "prenom")},
                          {QStringLiteral("nom"), text(body, "nom")},
                          {QStringLiteral("telephone"), text(body, "telephone")}};
    // The table is copied, extended and written back whole with setTable; the new row goes last,
    // and the lists re-sort by id anyway.
    QJsonArray rows = server.table(party.table);
    rows.append(row);
    server.setTable(party.table, rows);
    return DevReply::json(QJsonObject{{QStringLiteral("message"), party.created}, {QStringLiteral("data"), row}}, 201);
}

DevReply update(DevServer &server, const Party &party, const DevServer::Context &ctx)
{
    const auto id = wholeNumber(ctx.params.value(0));
    // An invalid id segment and an unknown id both end in 404 through the empty optional.
    std::optional<QJsonObject> row = id ? server.findById(party.table, *id) : std::nullopt;
    if (!row)
        return DevReply::message(party.notFound, 404);
    // The three fields come from the request's form fields; prenom must be non-blank, while nom
    // and telephone are taken as given.
    const QString prenom = ctx.request.form(QStringLiteral("prenom"));
    if (prenom.trimmed().isEmpty())
        return DevReply::message(party.firstFieldMissing, 422);
    // insert on the fetched row keeps id and any other stored keys; replaceById then writes it
    // back under the same id.
    row->insert(QStringLiteral("prenom"), prenom);
    row->insert(QStringLiteral("nom"), ctx.request.form(QStringLiteral("nom")));
    row->insert(QStringLiteral("telephone"), ctx.request.form(QStringLiteral("telephone")));
    server.replaceById(party.table, *row);
    return DevReply::message(party.updated);
}

// A party that invoices name stays: removing it would leave them without one.
DevReply remove(DevServer &server, const Party &party, const DevServer::Context &ctx)
{
    const auto id = wholeNumber(ctx.params.value(0));
    if (!id || !server.findById(party.table, *id))
        return DevReply::message(party.notFound, 404);
    // Any row of the order table naming the party blocks removal, not only those
    // Figures::isInvoice counts as invoices; the reply is 422 and nothing is removed.
    for (const QJsonValue &v : server.table(party.invoiceTable)) {
        if (v.toObject().value(party.foreignKey).toInteger(-1) == *id)
            return DevReply::message(party.hasInvoices, 422);
    }
    server.removeById(party.table, *id);
    return DevReply::message(party.deleted);
}

void registerParty(DevServer &server, const Party &party, const QString &listPath, const QString &accountsPath,
                   const QString &invoicesPath)
{
    // The lambdas keep a pointer to a static Party and a reference to the server, so the server
    // must outlive the routes it holds.
    const Party *p = &party;
    const QString &stem = party.table;
    // List is a GET on listPath; create, update and delete sit under the table stem; accounts is a
    // POST on accountsPath; a party's invoices are a GET on invoicesPath with the id in its {id}
    // segment.
    server.route("GET", listPath, [&server, p](DevServer::Context &ctx) { return listPage(server, *p, ctx); });
    server.route("POST", stem + QStringLiteral("-store"),
                 [&server, p](DevServer::Context &ctx) { return create(server, *p, ctx); });
    server.route("PUT", stem + QStringLiteral("-update/{id}"),
                 [&server, p](DevServer::Context &ctx) { return update(server, *p, ctx); });
    server.route("DELETE", stem + QStringLiteral("-delete/{id}"),
                 [&server, p](DevServer::Context &ctx) { return remove(server, *p, ctx); });
    server.route("POST", accountsPath, [&server, p](DevServer::Context &ctx) { return accounts(server, *p, ctx); });
    server.route("GET", invoicesPath, [&server, p](DevServer::Context &ctx) { return invoices(server, *p, ctx); });
}

} // namespace
} // namespace PartyRoutes

void registerPartyRoutes(DevServer &server)
{
    using namespace PartyRoutes;
    // Registers the same six routes twice, once with the client settings and once with the
    // supplier settings, each under its own paths.
    registerParty(server, clientParty(), QStringLiteral("clients-v02"), QStringLiteral("compte-clients-v02"),
                  QStringLiteral("facture-clients/{id}"));
    registerParty(server, supplierParty(), QStringLiteral("fournisseurs-v02"),
                  QStringLiteral("compte-fournisseurs-v02"), QStringLiteral("facture-fournisseurs/{id}"));
}
