/*
 * Computes the money figures several routes share from the DevServer's JSON tables: sales,
 * returns, purchase orders, products, losses and closings, each read through DevServer::table and
 * kept to a Period by the day its record carries. Sales count only once validated (isInvoice), and
 * journal, profit and bestSellers all walk them through forEachSoldLine and forEachReturn, so they
 * keep and skip the same records. Every amount goes through amount(), which turns a NaN or
 * infinite result into 0 so that one bad field cannot spoil a whole sum. recordLoss is the only
 * function here that writes: it puts back the losses table with one more row.
 */
#include "figures.h"

#include "devserver.h"
#include "route_util.h"

#include <QDateTime>
#include <QMap>
#include <algorithm>
#include <cmath>

namespace Figures {

namespace {

using RouteUtil::str;

const QString kSales = QStringLiteral("ventes");
const QString kReturns = QStringLiteral("retours");
const QString kOrders = QStringLiteral("achats");
const QString kProducts = QStringLiteral("produits");
const QString kLosses = QStringLiteral("pertes");
const QString kClosings = QStringLiteral("clotures");

// Amounts come as numbers or numeric texts; anything else is worth nothing.
double amount(const QJsonValue &v)
{
    // A NaN or infinite value counts as 0, so a single such field adds nothing instead of making
    // the total NaN.
    const double d = RouteUtil::num(v);
    return std::isfinite(d) ? d : 0.0;
}

double amount(const QJsonObject &o, const char *key)
{
    return amount(o.value(QLatin1String(key)));
}

// Every line of the validated sales of the period, with its sale.
template <typename F> void forEachSoldLine(const DevServer &server, const Period *period, F &&f)
{
    // Pending sales are skipped. A null period keeps every validated sale, which bestSellers
    // relies on. A date_facture that does not parse gives an invalid day, and Period::contains
    // refuses an invalid day, so that sale is left out.
    for (const QJsonValue &v : server.table(kSales)) {
        const QJsonObject sale = v.toObject();
        if (!isInvoice(sale) || (period && !period->contains(dayOf(str(sale, "date_facture")))))
            continue;
        for (const QJsonValue &l : sale.value(QStringLiteral("ligne_vente")).toArray())
            f(sale, l.toObject());
    }
}

template <typename F> void forEachReturn(const DevServer &server, const Period *period, F &&f)
{
    // Returns carry no status, so only their created_at day is checked, under the same null-period
    // rule as the sales.
    for (const QJsonValue &v : server.table(kReturns)) {
        const QJsonObject r = v.toObject();
        if (!period || period->contains(dayOf(str(r, "created_at"))))
            f(r);
    }
}

// Discounts are per sale, not per line. They are summed over the same validated sales of the
// period that forEachSoldLine visits.
double validatedDiscounts(const DevServer &server, const Period &period)
{
    double remise = 0;
    for (const QJsonValue &v : server.table(kSales)) {
        const QJsonObject sale = v.toObject();
        if (isInvoice(sale) && period.contains(dayOf(str(sale, "date_facture"))))
            remise += amount(sale, "remise");
    }
    return remise;
}

// The designation sits inside a nested object: a line's "produits" or a return's "produit". When
// that object is missing, the result is an empty text.
QString designationOf(const QJsonObject &record, const char *nested)
{
    return record.value(QLatin1String(nested)).toObject().value(QStringLiteral("designation")).toString();
}

} // namespace

QDate today()
{
    return QDate::currentDate();
}

QDate dayOf(const QString &stamp)
{
    // Only the first ten characters are read, so a plain day and a full time stamp on that day
    // give the same QDate. A shorter text, or one not in ISO form, gives an invalid date that no
    // Period contains.
    return QDate::fromString(stamp.left(10), Qt::ISODate);
}

QString stampOn(const QDate &day)
{
    // The day comes from the argument, but the time of day is the current UTC clock, written with
    // zero microseconds in the form the records use.
    return day.toString(Qt::ISODate) + QLatin1Char('T') +
           QDateTime::currentDateTimeUtc().time().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(".000000Z");
}

bool isInvoice(const QJsonObject &saleOrOrder)
{
    // Only the statut "attente" marks a pending record; any other statut value counts as an
    // invoice.
    return str(saleOrOrder, "statut") != QLatin1String("attente");
}

double net(const QJsonObject &invoice)
{
    return amount(invoice, "montant_total") - amount(invoice, "remise");
}

double paid(const QJsonObject &invoice)
{
    return amount(invoice, "totalReglements");
}

double due(const QJsonObject &invoice)
{
    return net(invoice) - paid(invoice);
}

std::optional<QString> settlementRefusal(const QJsonObject &invoice, double montant)
{
    // The due is rounded to whole francs before the comparison. With 1000.4 due, 1000 passes and
    // 1001 is refused; with 999.6 due, 1000 passes.
    if (montant > std::round(due(invoice)))
        return QStringLiteral("Le montant dépasse le reste à payer");
    return std::nullopt;
}

Account accountOf(const QList<QJsonObject> &invoices)
{
    Account a;
    for (const QJsonObject &invoice : invoices) {
        // What is invoiced is the net, not the gross total, so Account::due equals the sum of each
        // invoice's due().
        a.invoiced += net(invoice);
        a.paid += paid(invoice);
    }
    return a;
}

QList<QJsonObject> purchaseInvoices(const DevServer &server)
{
    QList<QJsonObject> out;
    // Only pending orders are left out. There is no period, so the account spans every confirmed
    // order.
    for (const QJsonValue &v : server.table(kOrders)) {
        if (isInvoice(v.toObject()))
            out.append(v.toObject());
    }
    return out;
}

double returnPrice(const DevServer &server, const QJsonObject &ret)
{
    // A stored prix_cession wins, even when it is 0. Only a return without that key falls back to
    // its product's current prix_public, and a return whose product no longer exists is credited
    // at 0.
    if (ret.contains(QStringLiteral("prix_cession")))
        return amount(ret, "prix_cession");
    const auto product = server.findById(kProducts, ret.value(QStringLiteral("produit_id")).toInteger());
    return product ? amount(*product, "prix_public") : 0.0;
}

Journal journal(const DevServer &server, const Period &period, const QString &search)
{
    Journal j;
    j.remise = validatedDiscounts(server, period);
    // An empty search keeps every line. Otherwise a line stays when its designation or the sale's
    // identifiant contains the search, ignoring case. Returns pass an empty identifiant, so they
    // match on designation alone.
    const auto wanted = [&search](const QString &designation, const QString &identifiant) {
        return search.isEmpty() || designation.contains(search, Qt::CaseInsensitive) ||
               identifiant.contains(search, Qt::CaseInsensitive);
    };
    forEachSoldLine(server, &period, [&](const QJsonObject &sale, const QJsonObject &line) {
        const QString designation = designationOf(line, "produits");
        if (!wanted(designation, str(sale, "identifiant")))
            return;
        // Lines add quantity times unit price at full price; discounts stay apart in j.remise, and
        // Journal::net subtracts them.
        const double q = amount(line, "quantite");
        const double price = amount(line, "prix_public");
        j.total += q * price;
        j.lines.append(QJsonObject{{QStringLiteral("designation"), designation},
                                   {QStringLiteral("prix_public"), price},
                                   {QStringLiteral("quantite"), q},
                                   {QStringLiteral("identifiant"), sale.value(QStringLiteral("identifiant"))},
                                   {QStringLiteral("date_facture"), sale.value(QStringLiteral("date_facture"))}});
    });
    forEachReturn(server, &period, [&](const QJsonObject &r) {
        const QString designation = designationOf(r, "produit");
        if (!wanted(designation, QString()))
            return;
        const double price = returnPrice(server, r);
        // The quantity is negated so that a return takes money off: 2 units returned at 500 give a
        // line with quantite -2 and lower the total by 1000. The line is dated by the return's
        // created_at day, under the same date_facture key as the sales lines.
        const double q = -amount(r, "quantite");
        j.total += q * price;
        j.lines.append(QJsonObject{{QStringLiteral("designation"), designation},
                                   {QStringLiteral("prix_public"), price},
                                   {QStringLiteral("quantite"), q},
                                   {QStringLiteral("date_facture"), str(r, "created_at").left(10)}});
    });
    return j;
}

double profit(const DevServer &server, const Period &period)
{
    // This holds the purchase cost per product id. A line whose product is missing from the table
    // gets a cost of 0 from cost.value, so its whole price counts as earned.
    QMap<qint64, double> cost;
    for (const QJsonValue &p : server.table(kProducts))
        cost.insert(p[QStringLiteral("id")].toInteger(), amount(p.toObject(), "prix_cession"));
    // earned is the margin on the lines, less the discounts, less the margin given back by
    // returns. For example, 3 units sold at 1500 that cost 1000 each, a discount of 200 and one
    // unit returned at 1500 give 1500 - 200 - 500 = 800.
    double earned = -validatedDiscounts(server, period);
    forEachSoldLine(server, &period, [&](const QJsonObject &, const QJsonObject &line) {
        earned += amount(line, "quantite") *
                  (amount(line, "prix_public") - cost.value(line.value(QStringLiteral("produit_id")).toInteger()));
    });
    forEachReturn(server, &period, [&](const QJsonObject &r) {
        earned -= amount(r, "quantite") *
                  (returnPrice(server, r) - cost.value(r.value(QStringLiteral("produit_id")).toInteger()));
    });
    return earned;
}

QList<Sold> bestSellers(const DevServer &server)
{
    QMap<qint64, Sold> sold;
    const auto add = [&sold](qint64 productId, double quantity, double value) {
        // The first use of a product id creates a zeroed Sold, and later sales and returns add to
        // it.
        Sold &s = sold[productId];
        s.productId = productId;
        s.quantity += quantity;
        s.amount += value;
    };
    // All time: best sellers take no period.
    forEachSoldLine(server, nullptr, [&](const QJsonObject &, const QJsonObject &line) {
        const double q = amount(line, "quantite");
        add(line.value(QStringLiteral("produit_id")).toInteger(), q, q * amount(line, "prix_public"));
    });
    forEachReturn(server, nullptr, [&](const QJsonObject &r) {
        const double q = amount(r, "quantite");
        add(r.value(QStringLiteral("produit_id")).toInteger(), -q, -q * returnPrice(server, r));
    });
    QList<Sold> out;
    // QMap iterates by ascending product id, and stable_sort keeps that order among equal
    // quantities, which gives ties by product. A product with a net quantity of 0 or less is
    // dropped, as is an id no longer in the products table.
    for (const Sold &s : std::as_const(sold)) {
        if (s.quantity > 0 && server.findById(kProducts, s.productId))
            out.append(s);
    }
    std::stable_sort(out.begin(), out.end(), [](const Sold &a, const Sold &b) { return a.quantity > b.quantity; });
    return out;
}

std::optional<QJsonObject> closingOf(const DevServer &server, const QDate &day)
{
    // The first closing on the day is returned; any later one for the same day is never seen.
    for (const QJsonValue &v : server.table(kClosings)) {
        if (dayOf(str(v.toObject(), "date")) == day)
            return v.toObject();
    }
    return std::nullopt;
}

double lossValue(const QJsonObject &loss)
{
    // A loss is valued at the prix_cession stored on it, not at the product's current price.
    return amount(loss, "prix_cession") * amount(loss, "quantite");
}

double losses(const DevServer &server, const Period &period)
{
    double total = 0;
    for (const QJsonValue &v : server.table(kLosses)) {
        if (period.contains(dayOf(str(v.toObject(), "created_at"))))
            total += lossValue(v.toObject());
    }
    return total;
}

void recordLoss(DevServer &server, const QJsonObject &product, double quantity)
{
    // The table is read, one row is appended and the whole table is set back. The id is taken from
    // nextId before the row exists. The purchase price is stored on the row, so later changes to
    // the product do not revalue the loss.
    QJsonArray rows = server.table(kLosses);
    rows.append(QJsonObject{{QStringLiteral("id"), server.nextId(kLosses)},
                            {QStringLiteral("produit_id"), product.value(QStringLiteral("id"))},
                            {QStringLiteral("quantite"), quantity},
                            {QStringLiteral("prix_cession"), amount(product, "prix_cession")},
                            {QStringLiteral("created_at"), stampOn(today())}});
    server.setTable(kLosses, rows);
}

} // namespace Figures
