/*
 * Answers the shell's GET routes: the signed-in user's pharmacy, the dashboard figures and a drawn
 * avatar picture. computeDashboard takes its money totals from Figures over today and the current
 * year. It walks the products table once for the stock value, the three alert counts and the most
 * searched products. The route lambdas hold the server by reference, so the server must outlive
 * its routes.
 */
#include "devserver.h"
#include "figures.h"
#include "routes.h"
#include "stock_rules.h"

#include <QBuffer>
#include <QDate>
#include <QImage>
#include <QPainter>
#include <algorithm>

// In a namespace of their own: the server's sources compile in batches (CMakeLists.txt).
namespace ShellRoutes {
namespace {

// A numeric string is parsed as a number; one that does not parse gives 0, as does any other
// non-number.
double num(const QJsonValue &v)
{
    return v.isString() ? v.toString().toDouble() : v.toDouble();
}

QJsonObject pharmacyOf(const DevServer &server, const QJsonObject &user)
{
    const QJsonArray list = user.value(QStringLiteral("etablissements")).toArray();
    // A user with no establishments falls back to pharmacy id 1. Otherwise only the first entry's
    // nested id counts, and a missing id reads as 0.
    const qint64 id = list.isEmpty() ? 1
                                     : list.at(0)
                                           .toObject()
                                           .value(QStringLiteral("etablissement_sante"))
                                           .toObject()
                                           .value(QStringLiteral("id"))
                                           .toInteger();
    // An unknown pharmacy id answers an empty object rather than an error.
    return server.findById(QStringLiteral("pharmacies"), id).value_or(QJsonObject());
}

} // namespace
} // namespace ShellRoutes

// Each card is the figure of the page that lists it: the day's and the year's
// journal, the supplier accounts, the best sellers, the losses of the year so far
// and the stock alert lists.
QJsonObject computeDashboard(const DevServer &server)
{
    using namespace ShellRoutes;
    const QDate today = Figures::today();
    const Figures::Period year = Figures::Period::yearOf(today);
    const double venteJour = Figures::journal(server, Figures::Period::day(today)).net();
    const double venteAn = Figures::journal(server, year).net();
    const Figures::Account purchases = Figures::accountOf(Figures::purchaseInvoices(server));
    // Losses run from the first day of the year up to today, not to the year's end.
    const double perte = Figures::losses(server, Figures::Period{year.from, today});
    double stock = 0;
    int perimes = 0, rupture = 0, peremption = 0;
    QList<QPair<int, QString>> searched;
    for (const QJsonValue &v : server.table(QStringLiteral("produits"))) {
        const QJsonObject p = v.toObject();
        // Stock is valued at the purchase price: quantity 4 at prix_cession 250 adds 1000.
        stock += StockRules::quantity(p) * num(p.value(QStringLiteral("prix_cession")));
        // Out of stock is counted on its own, so a product can also count as expired or expiring.
        if (StockRules::isOutOfStock(p))
            ++rupture;
        // Because of the else, an expired product is never also counted as expiring.
        if (StockRules::isExpired(p, today))
            ++perimes;
        else if (StockRules::isExpiring(p, today))
            ++peremption;
        searched.append(
            {p.value(QStringLiteral("recherches")).toInt(), p.value(QStringLiteral("designation")).toString()});
    }
    QJsonArray top;
    for (const Figures::Sold &s : Figures::bestSellers(server)) {
        // Only the first five entries in bestSellers' order are kept.
        if (top.size() == 5)
            break;
        // A best seller whose product has left the table still takes a slot, with a null
        // designation.
        const auto p = server.findById(QStringLiteral("produits"), s.productId);
        top.append(
            QJsonObject{{QStringLiteral("designation"), p ? p->value(QStringLiteral("designation")) : QJsonValue()},
                        {QStringLiteral("total_ventes"), qRound64(s.quantity)}});
    }
    // Most searched first; std::sort is not stable, so products with equal counts come in no fixed
    // order.
    std::sort(searched.begin(), searched.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QJsonArray recherche;
    for (int i = 0; i < searched.size() && i < 5; ++i)
        recherche.append(QJsonObject{{QStringLiteral("designation"), searched[i].second},
                                     {QStringLiteral("total"), searched[i].first}});
    // The year's net appears twice, as montantVente and chiffreAffaire, while montantVenteDue
    // carries the day's net.
    return QJsonObject{
        {QStringLiteral("montantAchatDue"), purchases.due()},
        {QStringLiteral("montantVenteDue"), venteJour},
        {QStringLiteral("montantVente"), venteAn},
        {QStringLiteral("montantAchat"), purchases.invoiced},
        {QStringLiteral("benefice"), Figures::profit(server, year)},
        {QStringLiteral("chiffreAffaire"), venteAn},
        {QStringLiteral("montantPerte"), perte},
        {QStringLiteral("montantStock"), stock},
        {QStringLiteral("countPerimes"), perimes},
        {QStringLiteral("countRupture"), rupture},
        {QStringLiteral("countPeremption"), peremption},
        {QStringLiteral("produitsVendus"), top},
        {QStringLiteral("produitRecherche"), recherche},
    };
}

void registerShellRoutes(DevServer &server)
{
    using namespace ShellRoutes;
    server.route("GET", QStringLiteral("ma-pharmacies"),
                 [&server](DevServer::Context &ctx) { return DevReply::json(pharmacyOf(server, *ctx.user)); });

    server.route("GET", QStringLiteral("dashboard"),
                 [&server](DevServer::Context &) { return DevReply::json(computeDashboard(server)); });

    // Avatars are served by the online host outside /api; the demo draws one.
    server.route(
        "GET", QStringLiteral("avatar/{file}"),
        [](DevServer::Context &ctx) {
            // A 96×96 transparent image holds a green disc with a white head and shoulders drawn
            // on it.
            QImage img(96, 96, QImage::Format_ARGB32);
            img.fill(Qt::transparent);
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            p.setBrush(QColor(0x0D, 0xAA, 0x1F));
            p.setPen(Qt::NoPen);
            p.drawEllipse(0, 0, 96, 96);
            p.setBrush(Qt::white);
            p.drawEllipse(30, 16, 36, 36);
            // Qt angles are in sixteenths of a degree, so 0 to 180*16 keeps the upper half of the
            // ellipse as the shoulders.
            p.drawChord(14, 56, 68, 60, 0, 180 * 16);
            p.end();
            QByteArray png;
            // The PNG is encoded into memory through a QBuffer, with no file written.
            QBuffer buf(&png);
            buf.open(QIODevice::WriteOnly);
            img.save(&buf, "PNG");
            (void)ctx;
            return DevReply::raw(200, png, "image/png");
        },
        false);
}
