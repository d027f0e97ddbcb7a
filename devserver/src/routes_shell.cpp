#include "devserver.h"
#include "routes.h"
#include "stock_rules.h"

#include <QBuffer>
#include <QDate>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <algorithm>

namespace {

double num(const QJsonValue &v)
{
    return v.isString() ? v.toString().toDouble() : v.toDouble();
}

QJsonObject pharmacyOf(const DevServer &server, const QJsonObject &user)
{
    const QJsonArray list = user.value(QStringLiteral("etablissements")).toArray();
    const qint64 id = list.isEmpty() ? 1
                                     : list.at(0)
                                           .toObject()
                                           .value(QStringLiteral("etablissement_sante"))
                                           .toObject()
                                           .value(QStringLiteral("id"))
                                           .toInteger();
    return server.findById(QStringLiteral("pharmacies"), id).value_or(QJsonObject());
}

} // namespace

QJsonObject computeDashboard(const DevServer &server)
{
    const QDate today = QDate::currentDate();
    double venteJour = 0, venteAn = 0, benefice = 0;
    QMap<qint64, double> sold;
    QMap<qint64, double> cost;
    for (const QJsonValue &p : server.table(QStringLiteral("produits")))
        cost.insert(p[QStringLiteral("id")].toInteger(), num(p[QStringLiteral("prix_cession")]));
    for (const QJsonValue &v : server.table(QStringLiteral("ventes"))) {
        const QJsonObject s = v.toObject();
        const QDate day = QDate::fromString(s.value(QStringLiteral("date_facture")).toString().left(10), Qt::ISODate);
        const double net = num(s.value(QStringLiteral("montant_total"))) - num(s.value(QStringLiteral("remise")));
        if (day == today)
            venteJour += net;
        if (day.year() != today.year())
            continue;
        venteAn += net;
        benefice -= num(s.value(QStringLiteral("remise")));
        for (const QJsonValue &l : s.value(QStringLiteral("ligne_vente")).toArray()) {
            const qint64 pid = l[QStringLiteral("produit_id")].toInteger();
            const double q = num(l[QStringLiteral("quantite")]);
            sold[pid] += q;
            benefice += q * (num(l[QStringLiteral("prix_public")]) - cost.value(pid));
        }
    }
    double achatDu = 0, achat = 0;
    for (const QJsonValue &a : server.table(QStringLiteral("achats"))) {
        achat += num(a[QStringLiteral("montant_total")]);
        if (a[QStringLiteral("statut")].toString() != QLatin1String("attente"))
            achatDu += num(a[QStringLiteral("montant_total")]) - num(a[QStringLiteral("totalReglements")]);
    }
    double perte = 0;
    for (const QJsonValue &p : server.table(QStringLiteral("pertes")))
        perte += num(p[QStringLiteral("montant")]);
    double stock = 0;
    int perimes = 0, rupture = 0, peremption = 0;
    QList<QPair<int, QString>> searched;
    for (const QJsonValue &v : server.table(QStringLiteral("produits"))) {
        const QJsonObject p = v.toObject();
        const double q = num(p.value(QStringLiteral("quantite")));
        stock += q * num(p.value(QStringLiteral("prix_cession")));
        if (StockRules::isOutOfStock(p))
            ++rupture;
        if (StockRules::isExpired(p, today))
            ++perimes;
        else if (StockRules::isExpiring(p, today))
            ++peremption;
        searched.append(
            {p.value(QStringLiteral("recherches")).toInt(), p.value(QStringLiteral("designation")).toString()});
    }
    QList<QPair<double, qint64>> ranking;
    for (auto it = sold.cbegin(); it != sold.cend(); ++it)
        ranking.append({it.value(), it.key()});
    std::sort(ranking.begin(), ranking.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QJsonArray top;
    for (int i = 0; i < ranking.size() && i < 5; ++i) {
        const auto p = server.findById(QStringLiteral("produits"), ranking[i].second);
        top.append(
            QJsonObject{{QStringLiteral("designation"), p ? p->value(QStringLiteral("designation")) : QJsonValue()},
                        {QStringLiteral("total_ventes"), qRound64(ranking[i].first)}});
    }
    std::sort(searched.begin(), searched.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QJsonArray recherche;
    for (int i = 0; i < searched.size() && i < 5; ++i)
        recherche.append(QJsonObject{{QStringLiteral("designation"), searched[i].second},
                                     {QStringLiteral("total"), searched[i].first}});
    return QJsonObject{
        {QStringLiteral("montantAchatDue"), achatDu},    {QStringLiteral("montantVenteDue"), venteJour},
        {QStringLiteral("montantVente"), venteAn},       {QStringLiteral("montantAchat"), achat},
        {QStringLiteral("benefice"), benefice},          {QStringLiteral("chiffreAffaire"), venteAn},
        {QStringLiteral("montantPerte"), perte},         {QStringLiteral("montantStock"), stock},
        {QStringLiteral("countPerimes"), perimes},       {QStringLiteral("countRupture"), rupture},
        {QStringLiteral("countPeremption"), peremption}, {QStringLiteral("produitsVendus"), top},
        {QStringLiteral("produitRecherche"), recherche},
    };
}

void registerShellRoutes(DevServer &server)
{
    server.route("GET", QStringLiteral("ma-pharmacies"), [&server](DevServer::Context &ctx) {
        return DevReply::json(QJsonArray{pharmacyOf(server, *ctx.user)});
    });

    server.route("GET", QStringLiteral("dashboard"),
                 [&server](DevServer::Context &) { return DevReply::json(computeDashboard(server)); });

    // Avatars are served by the online host outside /api; the demo draws one.
    server.route(
        "GET", QStringLiteral("avatar/{file}"),
        [](DevServer::Context &ctx) {
            QImage img(96, 96, QImage::Format_ARGB32);
            img.fill(Qt::transparent);
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            p.setBrush(QColor(0x0D, 0xAA, 0x1F));
            p.setPen(Qt::NoPen);
            p.drawEllipse(0, 0, 96, 96);
            p.setBrush(Qt::white);
            p.drawEllipse(30, 16, 36, 36);
            p.drawChord(14, 56, 68, 60, 0, 180 * 16);
            p.end();
            QByteArray png;
            QBuffer buf(&png);
            buf.open(QIODevice::WriteOnly);
            img.save(&buf, "PNG");
            (void)ctx;
            return DevReply::raw(200, png, "image/png");
        },
        false);
}
