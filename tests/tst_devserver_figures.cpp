// The stand-in server's figures after a day of trade driven through its routes as
// the client sends them: every amount a card shows is the one its list shows, and
// a closed day stays closed.
#include "core/http.h"
#include "core/query.h"
#include "models/sales.h"
#include "screens/admin/shared/settlement_dialogs.h"
#include "support/fixture.h"
#include "support/test_main.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>
#include <algorithm>

namespace {

// Outcome of one route call. `done` turns true once the exchange ends either way. `status` holds
// the HTTP status, or -1 when the send threw ApiError, or -2 when callRoute gave up waiting.
// `json` stays undefined unless a body was parsed.
struct Answer
{
    bool done = false;
    int status = 0;
    QJsonValue json;
};

// The body is wrapped in brackets before parsing, so an object, an array or a bare value all come
// out as element 0. A body that does not parse gives an empty array, and at(0) then yields an
// undefined value rather than failing. `done` is set after both the success and the ApiError
// paths.
QCoro::Task<> exchange(ApiRequest request, Answer *out)
{
    try {
        const ApiReply reply = co_await Http::send(std::move(request));
        out->status = reply.status;
        out->json = QJsonDocument::fromJson("[" + reply.body + "]").array().at(0);
    } catch (const ApiError &) {
        out->status = -1;
    }
    out->done = true;
}

// Runs the exchange synchronously for a test by spinning the event loop until `a.done`, for at
// most 20 seconds. The coroutine writes through a pointer to this frame's Answer, and the task is
// held in a local, so the wait has to cover the whole exchange.
Answer callRoute(ApiRequest request)
{
    Answer a;
    QCoro::Task<> task = exchange(std::move(request), &a);
    if (!QTest::qWaitFor([&a] { return a.done; }, 20000))
        a.status = -2; // no answer in time
    return a;
}

// Dates go to the routes in ISO form (YYYY-MM-DD).
QString iso(const QDate &d)
{
    return d.toString(Qt::ISODate);
}

// Appends `page` and `search` to the route path; the search defaults to an empty string.
QString paged(const QString &path, int page, const QString &search = QString())
{
    return QueryBuilder().add(QStringLiteral("page"), page).add(QStringLiteral("search"), search).appendTo(path);
}

// Amounts arrive either as JSON numbers or as numeric strings, and both are read the same way. A
// string like "9500" gives 9500. A string that does not parse, a null or a missing value gives 0.
double amountOf(const QJsonValue &v)
{
    return v.isString() ? v.toString().toDouble() : v.toDouble();
}

} // namespace

// Each test gets a fresh signed-in TestEnv from init(), and cleanup() drops it, so no server state
// carries from one test to the next.
class TestDevServerFigures : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Read once when the object is built, so every step of a run uses the same day even if the
    // clock passes midnight mid-test.
    const QDate today = QDate::currentDate();

    // ------------------------------------------------------------ requests

    QJsonObject get(const QString &path)
    {
        // QCOMPARE returns from the function it sits in. Wrapping it in a lambda records a non-200
        // status as a failure while this function still returns the (possibly empty) object.
        const Answer a = callRoute(ApiRequest::get(path, HeaderSet::JsonToken));
        [&] { QCOMPARE(a.status, 200); }();
        return a.json.toObject();
    }
    Answer post(const QString &path, const JsonWriter &body)
    {
        return callRoute(ApiRequest::post(path, HeaderSet::JsonToken, body));
    }
    // On failure the message shows the status followed by the server's "message" field, to explain
    // a refusal.
    void ok(const Answer &a)
    {
        QVERIFY2(a.status == 200, qPrintable(QString::number(a.status) + QLatin1Char(' ') +
                                             a.json.toObject().value(QStringLiteral("message")).toString()));
    }

    // Puts a product and quantity into the till's cart on the server. A later sellAtTill turns
    // that cart into a sale.
    void addToTill(qint64 productId, qint64 quantity)
    {
        ok(post(QStringLiteral("paniers-store"),
                JsonWriter().add(QStringLiteral("id"), productId).add(QStringLiteral("quantite"), quantity)));
    }
    // montantTotal is the gross amount, and montant_recu is what is left after the discount. For
    // example, sellAtTill(0, 500, 48000) sends a total of 48500 and a received amount of 48000. As
    // this test uses it, statuts 1 makes a pending proforma.
    void sellAtTill(int statuts, qint64 remise, qint64 net)
    {
        ok(post(QStringLiteral("ventes-store"), JsonWriter()
                                                    .add(QStringLiteral("statuts"), statuts)
                                                    .add(QStringLiteral("remise"), remise)
                                                    .add(QStringLiteral("montantTotal"), net + remise)
                                                    .add(QStringLiteral("montant_recu"), net)
                                                    .add(QStringLiteral("dateFacture"), iso(today))
                                                    .add(QStringLiteral("mode_paiement_id"), 1)));
    }
    // Returns the Answer instead of asserting, so callers can check the 422 refusal on a closed
    // day.
    Answer returnProduct(qint64 productId, qint64 quantity, const QDate &day)
    {
        return callRoute(ApiRequest::postForm(QStringLiteral("ventes-annuler"), HeaderSet::AcceptToken,
                                              FormBody()
                                                  .add(QStringLiteral("id"), QString::number(productId))
                                                  .add(QStringLiteral("quantite"), QString::number(quantity))
                                                  .add(QStringLiteral("dateEnreg"), iso(day))));
    }
    // Posts one settlement for the record with this id, e.g. "ventes-payer/" followed by the sale
    // id. The amount is what one payment adds toward the record's net.
    void settle(const QString &pathPrefix, qint64 id, double montant)
    {
        Shared::SettlementRequest r;
        r.montant = montant;
        r.libelle = QStringLiteral("Acompte");
        r.modePaiementId = 1;
        r.dateReglements = Shared::SettlementRequest::timestamp();
        ok(post(pathPrefix + QString::number(id), r.toJson()));
    }

    // ------------------------------------------------------------ what the routes show

    QJsonObject dashboard() { return get(QStringLiteral("dashboard")); }

    // Reads only page 1 of the journal for the date range. The net is the sum of quantity ×
    // prix_public over its lines, minus the top-level "remise". For example, 3 × 9500 + 4 × 5000 =
    // 48500, and with remise 500 that gives 48000.
    double journalNet(const QDate &from, const QDate &to)
    {
        const QJsonObject j = get(QueryBuilder()
                                      .add(QStringLiteral("page"), 1)
                                      .add(QStringLiteral("search"), QString())
                                      .add(QStringLiteral("date_debut"), iso(from))
                                      .add(QStringLiteral("date_fin"), iso(to))
                                      .appendTo(QStringLiteral("ventes-historic")));
        // As the journal page adds it up.
        double total = 0;
        // A return's line has a negative quantity, so it lowers the total.
        for (const QJsonValue &l : j.value(QStringLiteral("ventes")).toArray())
            total += l[QStringLiteral("quantite")].toDouble() * l[QStringLiteral("prix_public")].toDouble();
        return total - amountOf(j.value(QStringLiteral("remise")));
    }

    // Every row of a paged list whose paging sits at the top level.
    QJsonArray allRows(const QString &path, bool postEmpty = false)
    {
        QJsonArray rows;
        // `last` starts at 1 so page 1 is always fetched, then it is replaced by each answer's
        // last_page. A missing last_page reads as 0 and ends the loop after the current page.
        // Statuses are not checked here.
        for (int page = 1, last = 1; page <= last; ++page) {
            const Answer a = postEmpty ? callRoute(ApiRequest::postEmpty(paged(path, page), HeaderSet::JsonAcceptToken))
                                       : callRoute(ApiRequest::get(paged(path, page), HeaderSet::JsonToken));
            const QJsonObject o = a.json.toObject();
            for (const QJsonValue &v : o.value(QStringLiteral("data")).toArray())
                rows.append(v);
            last = o.value(QStringLiteral("last_page")).toInt();
        }
        return rows;
    }

    // Totals one column, such as "reste_a_payer" or "total_achats", over every page of the
    // supplier accounts. That list is fetched by a bodiless POST.
    double supplierAccounts(const char *key)
    {
        double sum = 0;
        for (const QJsonValue &row : allRows(QStringLiteral("compte-fournisseurs-v02"), true))
            sum += row[QLatin1String(key)].toDouble();
        return sum;
    }

    // What the order history shows as remaining, net of each discount.
    double historyRemaining()
    {
        // Example: an order of 160000 with a 10000 discount and 100000 settled adds 50000.
        double sum = 0;
        for (const QJsonValue &o : allRows(QStringLiteral("commandes-v02")))
            sum += amountOf(o[QStringLiteral("montant_total")]) - amountOf(o[QStringLiteral("remise")]) -
                   amountOf(o[QStringLiteral("totalReglements")]);
        return sum;
    }

    // The date range goes in the JSON body and the page in the query. The whole answer is returned
    // because callers need both its "montant" total and the paged "pertes" block.
    QJsonObject losses(const QDate &from, const QDate &to, int page = 1)
    {
        const Answer a =
            post(QStringLiteral("pertes?page=%1").arg(page),
                 JsonWriter().add(QStringLiteral("date_debut"), iso(from)).add(QStringLiteral("date_fin"), iso(to)));
        return a.json.toObject();
    }
    // Same paging walk as allRows, but the paging sits under "pertes" rather than at the top
    // level.
    QJsonArray lossRows(const QDate &from, const QDate &to)
    {
        QJsonArray rows;
        for (int page = 1, last = 1; page <= last; ++page) {
            const QJsonObject p = losses(from, to, page).value(QStringLiteral("pertes")).toObject();
            for (const QJsonValue &v : p.value(QStringLiteral("data")).toArray())
                rows.append(v);
            last = p.value(QStringLiteral("last_page")).toInt();
        }
        return rows;
    }

    // Gives the first ranked row with this exact designation. A product not yet in the ranking
    // counts as 0 sold, which keeps the before/after difference in the main test valid.
    double soldOf(const QString &designation)
    {
        for (const QJsonValue &r : allRows(QStringLiteral("produits-plus-vendus-v02")))
            if (r[QStringLiteral("designation")].toString() == designation)
                return r[QStringLiteral("quantite")].toDouble();
        return 0;
    }

    // Reads meta.total from page 1, which is the count of the whole list, not the number of rows
    // on the page.
    int listTotal(const QString &path)
    {
        return get(paged(path, 1)).value(QStringLiteral("meta"))[QStringLiteral("total")].toInt();
    }

    // Each card against the list that shows the same figure.
    void figuresAgree()
    {
        // Any failed QCOMPARE here returns early, so callers check currentTestFailed() after each
        // call before building on the figures.
        const QJsonObject d = dashboard();
        const QDate yearStart(today.year(), 1, 1);
        // The day's sales card must equal today's journal net.
        QCOMPARE(d.value(QStringLiteral("montantVenteDue")).toDouble(), journalNet(today, today));
        // The year's sales card must equal the journal over the whole calendar year, from January
        // 1 to December 31.
        QCOMPARE(d.value(QStringLiteral("montantVente")).toDouble(),
                 journalNet(yearStart, QDate(today.year(), 12, 31)));
        QCOMPARE(d.value(QStringLiteral("chiffreAffaire")).toDouble(),
                 d.value(QStringLiteral("montantVente")).toDouble());

        // The purchase-due card is checked two ways, against the supplier accounts and against the
        // order history net of discounts.
        QCOMPARE(d.value(QStringLiteral("montantAchatDue")).toDouble(), supplierAccounts("reste_a_payer"));
        QCOMPARE(d.value(QStringLiteral("montantAchatDue")).toDouble(), historyRemaining());
        QCOMPARE(d.value(QStringLiteral("montantAchat")).toDouble(), supplierAccounts("total_achats"));

        // The dashboard's best sellers are the head of "Plus vendus".
        const QJsonArray top = d.value(QStringLiteral("produitsVendus")).toArray();
        const QJsonArray ranked = allRows(QStringLiteral("produits-plus-vendus-v02"));
        // The dashboard lists at most five best sellers, or fewer when fewer products have sold.
        QCOMPARE(top.size(), std::min<qsizetype>(5, ranked.size()));
        for (int i = 0; i < top.size(); ++i) {
            QCOMPARE(top[i][QStringLiteral("designation")].toString(),
                     ranked[i][QStringLiteral("designation")].toString());
            // The dashboard's "total_ventes" is the ranking's "quantite", a count of units rather
            // than an amount.
            QCOMPARE(top[i][QStringLiteral("total_ventes")].toDouble(),
                     ranked[i][QStringLiteral("quantite")].toDouble());
        }

        // "Pertes réelles" is the year so far, as the losses page opens on it.
        double lines = 0;
        // Loss lines are priced at prix_cession. This range runs from January 1 up to today.
        for (const QJsonValue &l : lossRows(yearStart, today))
            lines += amountOf(l[QStringLiteral("prix_cession")]) * amountOf(l[QStringLiteral("quantite")]);
        QCOMPARE(d.value(QStringLiteral("montantPerte")).toDouble(), lines);
        // The losses route's own "montant" must match the same line sum.
        QCOMPARE(losses(yearStart, today).value(QStringLiteral("montant")).toDouble(), lines);

        // Each count card must equal the total of its product list.
        QCOMPARE(d.value(QStringLiteral("countPerimes")).toInt(), listTotal(QStringLiteral("produits-perimes-v02")));
        QCOMPARE(d.value(QStringLiteral("countRupture")).toInt(), listTotal(QStringLiteral("produits-rupture-v02")));
        QCOMPARE(d.value(QStringLiteral("countPeremption")).toInt(),
                 listTotal(QStringLiteral("produits-peremption-v02")));
    }

private slots:
    // A fresh server per test, signed in before any route call.
    void init()
    {
        env = std::make_unique<TestEnv>();
        env->signIn();
        // Today's demo sales, whatever the day the test runs: one paid, one pending
        // with the syrup in it.
        QJsonArray sales = env->server().table(QStringLiteral("ventes"));
        // QJsonArray holds values, so each sale is copied, changed, written back into the array,
        // and the whole table is then replaced.
        for (int i = 0; i < sales.size(); ++i) {
            QJsonObject s = sales[i].toObject();
            if (s[QStringLiteral("id")].toInt() == 1 || s[QStringLiteral("id")].toInt() == 7)
                s[QStringLiteral("date_facture")] = iso(today);
            sales[i] = s;
        }
        env->server().setTable(QStringLiteral("ventes"), sales);
        // And a product that expired yesterday, still on the shelves.
        QJsonObject expired = *env->server().findById(QStringLiteral("produits"), 12);
        expired[QStringLiteral("date_peremption")] = iso(today.addDays(-1));
        env->server().replaceById(QStringLiteral("produits"), expired);
    }
    // Dropping the env ends the server so the next test starts from the seed data.
    void cleanup() { env.reset(); }

    void aDayOfTradeAgreesOnEveryScreen()
    {
        figuresAgree();
        // Later steps compare against figures read here, so they would mean nothing once agreement
        // has already failed.
        if (QTest::currentTestFailed())
            return;
        // Snapshot used for the purchase-due and loss deltas further on.
        const QJsonObject before = dashboard();
        const double dayBefore = journalNet(today, today);
        const QString syrup = QStringLiteral("PARACÉTAMOL SIROP ENFANT"); // product 6, 9500
        const double syrupBefore = soldOf(syrup);

        // The till: 3 syrups and 4 paracetamol (28,500 + 20,000) less 500.
        addToTill(6, 3);
        addToTill(5, 4);
        sellAtTill(0, 500, 48000);
        // A proforma of 2 syrups: pending, it counts nowhere.
        addToTill(6, 2);
        // 2 × 9500 = 19000, sent with statuts 1 so it enters neither the journal nor the sold
        // counts.
        sellAtTill(1, 0, 19000);
        // On credit to IBRAHIMA SOW: a syrup and 2 ibuprofen (9,500 + 16,000) less 1,500, 4,000 paid.
        addToTill(6, 1);
        addToTill(7, 2);
        // 9500 + 2 × 8000 = 25500 gross, minus the 1500 discount gives a net of 24000. With 4000
        // received, 20000 remains.
        CreditSaleRequest credit;
        credit.statuts = 0;
        credit.remise = 1500;
        credit.montantTotal = 25500;
        credit.montantRecu = 4000;
        credit.dateFacture = iso(today);
        credit.modePaiementId = 1;
        credit.dateRemboursement = iso(today.addDays(30));
        credit.clientId = 2;
        credit.montantRestant = 20000;
        ok(post(QStringLiteral("ventes-store-credit"), credit.toJson()));
        // The credit sale is expected to be the first unpaid row on page 1; the client name check
        // below confirms it is the right one.
        const QJsonObject owed = get(paged(QStringLiteral("ventes-non-regler-02"), 1))
                                     .value(QStringLiteral("data"))
                                     .toArray()
                                     .first()
                                     .toObject();
        QCOMPARE(owed[QStringLiteral("client")][QStringLiteral("prenom")].toString(), QStringLiteral("IBRAHIMA"));
        // A settlement changes what is owed but not the journal, so the journal check below does
        // not include it.
        settle(QStringLiteral("ventes-payer/"), owed[QStringLiteral("id")].toInteger(), 10000);
        // One syrup comes back.
        ok(returnProduct(6, 1, today));

        // +48000 for the till sale, +24000 for the credit sale's net, −9500 for the returned
        // syrup. The proforma adds nothing.
        QCOMPARE(journalNet(today, today), dayBefore + 48000 + 24000 - 9500);
        // 3 sold at the till, 1 on credit, 1 returned; the proforma's 2 are not counted.
        QCOMPARE(soldOf(syrup), syrupBefore + 3 + 1 - 1);
        figuresAgree();
        if (QTest::currentTestFailed())
            return;

        // An order of 10 at 16,000 from PHARMAGUI, granted a 10,000 discount, settled in two.
        ok(post(QStringLiteral("paniers-achats-store"), JsonWriter()
                                                            .add(QStringLiteral("id"), qint64(9))
                                                            .add(QStringLiteral("quantite"), qint64(10))
                                                            .add(QStringLiteral("prix_public"), 22000.0)
                                                            .add(QStringLiteral("prix_cession"), 16000.0)
                                                            .add(QStringLiteral("date_peremption"), "2028-01-31")));
        // Turns the purchase cart, 10 units at a cost of 16000, into an order of 160000. The
        // identifier FA-77 is used to find the order afterwards.
        ok(post(QStringLiteral("achats-store"), JsonWriter()
                                                    .add(QStringLiteral("statuts"), 0)
                                                    .add(QStringLiteral("montantTotal"), 160000.0)
                                                    .add(QStringLiteral("identifiant"), "FA-77")
                                                    .add(QStringLiteral("dateFacture"), iso(today))
                                                    .add(QStringLiteral("fournisseur_id"), qint64(2))));
        // The new order is found among pending orders by searching for its identifier.
        const qint64 orderId = get(paged(QStringLiteral("commandes-attentes-v02"), 1, QStringLiteral("FA-77")))
                                   .value(QStringLiteral("data"))
                                   .toArray()
                                   .first()[QStringLiteral("id")]
                                   .toInteger();
        // The discount is written straight into the order's row before confirmation, since the
        // order was created without one.
        QJsonObject order = *env->server().findById(QStringLiteral("achats"), orderId);
        order[QStringLiteral("remise")] = 10000;
        env->server().replaceById(QStringLiteral("achats"), order);
        // Confirmation is the step after which the order counts as due.
        ok(callRoute(ApiRequest::postEmpty(QStringLiteral("commandes-confirmer-v02/%1").arg(orderId),
                                           HeaderSet::JsonAcceptToken)));
        // The due figure rises by the net, 160000 − 10000 = 150000, not by the gross.
        QCOMPARE(dashboard().value(QStringLiteral("montantAchatDue")).toDouble(),
                 before.value(QStringLiteral("montantAchatDue")).toDouble() + 150000);
        // 100000 + 50000 = 150000, exactly the net.
        settle(QStringLiteral("commandes-payer/"), orderId, 100000);
        settle(QStringLiteral("commandes-payer/"), orderId, 50000);
        // Paid in full once the net is: it owes nothing and is listed as paid.
        QCOMPARE(dashboard().value(QStringLiteral("montantAchatDue")).toDouble(),
                 before.value(QStringLiteral("montantAchatDue")).toDouble());
        // The paid-orders search for FA-77 must find exactly this one order.
        QCOMPARE(get(paged(QStringLiteral("commandes-regler-v02"), 1, QStringLiteral("FA-77")))
                     .value(QStringLiteral("total"))
                     .toInt(),
                 1);
        figuresAgree();
        if (QTest::currentTestFailed())
            return;

        // The withdrawal of expired stock: what each product held is a loss of today.
        QJsonObject expected; // designation -> quantity
        // Value of the stock to withdraw: quantity × prix_cession summed over the expired feed.
        double withdrawn = 0;
        // The export feed is read before the withdrawal, since afterwards those products are no
        // longer listed as expired.
        const Answer feed = callRoute(ApiRequest::get(QStringLiteral("produits-perimes-excel"), HeaderSet::JsonToken));
        for (const QJsonValue &p : feed.json.toArray()) {
            expected[p[QStringLiteral("designation")].toString()] = p[QStringLiteral("quantite")].toDouble();
            withdrawn += p[QStringLiteral("quantite")].toDouble() * amountOf(p[QStringLiteral("prix_cession")]);
        }
        // A known expired product must be in the feed, otherwise the comparison below would pass
        // on nothing.
        QVERIFY(expected.contains(QStringLiteral("SULFADOXINE-PYRIMÉTHAMINE")));
        const double lossesBefore = losses(today, today).value(QStringLiteral("montant")).toDouble();
        // This route withdraws every expired product as a loss.
        QCOMPARE(callRoute(ApiRequest::get(QStringLiteral("perimes-all"), HeaderSet::JsonToken)).status, 200);
        QJsonObject recorded;
        // Each loss line must be stamped today. Quantities are summed per designation, in case one
        // product yields several lines.
        for (const QJsonValue &l : lossRows(today, today)) {
            QVERIFY(l[QStringLiteral("created_at")].toString().startsWith(iso(today)));
            const QString name = l[QStringLiteral("produit")][QStringLiteral("designation")].toString();
            recorded[name] = recorded[name].toDouble() + l[QStringLiteral("quantite")].toDouble();
        }
        QCOMPARE(recorded, expected);
        QCOMPARE(losses(today, today).value(QStringLiteral("montant")).toDouble(), lossesBefore + withdrawn);
        QCOMPARE(dashboard().value(QStringLiteral("montantPerte")).toDouble(),
                 before.value(QStringLiteral("montantPerte")).toDouble() + withdrawn);
        // After the withdrawal no expired product remains on the shelves.
        QCOMPARE(dashboard().value(QStringLiteral("countPerimes")).toInt(), 0);
        figuresAgree();
        if (QTest::currentTestFailed())
            return;

        // The closing records the day's net, the journal's.
        const double closedNet = journalNet(today, today);
        const Answer closed = callRoute(ApiRequest::get(QStringLiteral("cloturer"), HeaderSet::AcceptToken));
        QCOMPARE(closed.status, 200);
        const QJsonArray closings = env->server().table(QStringLiteral("clotures"));
        // A single closing row, because each test starts with an empty closings table.
        QCOMPARE(closings.size(), 1);
        QCOMPARE(closings[0][QStringLiteral("montant_net")].toDouble(), closedNet);
        figuresAgree();
    }

    // A closed day stays as it was closed; the days around it stay open.
    // A return shows one price, the one it was recorded at, in the journal and in
    // the returns list; the figures keep agreeing.
    void aReturnShowsOnePrice()
    {
        // The journal line uses prix_public and the returns list uses prix_cession, so both equal
        // 8000 only if the return recorded one price.
        const double before = journalNet(today, today);
        ok(returnProduct(7, 2, today)); // 2 x IBUPROFÈNE 400MG, sold at 8,000
        const QJsonObject day = get(QueryBuilder()
                                        .add(QStringLiteral("page"), 1)
                                        .add(QStringLiteral("search"), QStringLiteral("IBUPROF"))
                                        .add(QStringLiteral("date_debut"), iso(today))
                                        .add(QStringLiteral("date_fin"), iso(today))
                                        .appendTo(QStringLiteral("ventes-historic")));
        double journalAmount = 0;
        // Only lines with a negative quantity, which is the return, are summed: −2 × 8000 =
        // −16000.
        for (const QJsonValue &l : day.value(QStringLiteral("ventes")).toArray())
            if (l[QStringLiteral("quantite")].toDouble() < 0)
                journalAmount += l[QStringLiteral("quantite")].toDouble() * l[QStringLiteral("prix_public")].toDouble();
        // The returns list for today, requested by a form POST with the date range.
        const Answer listed = callRoute(ApiRequest::postForm(
            QStringLiteral("ventes-retourner"), HeaderSet::AcceptToken,
            FormBody().add(QStringLiteral("date_debut"), iso(today)).add(QStringLiteral("date_fin"), iso(today))));
        QCOMPARE(listed.status, 200);
        const QJsonArray returns = listed.json.toArray();
        // This test makes a single return, so exactly one row is expected.
        QCOMPARE(returns.size(), 1);
        const double listAmount =
            returns[0][QStringLiteral("quantite")].toDouble() * returns[0][QStringLiteral("prix_cession")].toDouble();
        QCOMPARE(journalAmount, -16000.0);
        QCOMPARE(listAmount, 16000.0);
        QCOMPARE(journalNet(today, today), before - 16000);
        figuresAgree();
    }

    void closedDayRefusesASecondClosingAndReturns()
    {
        // The day is closed first; its net and product 6's stock are the reference values for the
        // refusals below.
        QCOMPARE(callRoute(ApiRequest::get(QStringLiteral("cloturer"), HeaderSet::AcceptToken)).status, 200);
        const double closedNet = journalNet(today, today);
        const double stock =
            env->server().findById(QStringLiteral("produits"), 6)->value(QStringLiteral("quantite")).toDouble();

        // A second closing of the same day must be refused with 422 and leave only one closing
        // row.
        const Answer again = callRoute(ApiRequest::get(QStringLiteral("cloturer"), HeaderSet::AcceptToken));
        QCOMPARE(again.status, 422);
        QCOMPARE(again.json[QStringLiteral("message")].toString(),
                 QStringLiteral("Les ventes du jour sont déjà clôturées"));
        QCOMPARE(env->server().table(QStringLiteral("clotures")).size(), 1);

        // A return dated on the closed day must be refused. The journal, the stock and the returns
        // table must all stay as they were.
        const Answer late = returnProduct(6, 1, today);
        QCOMPARE(late.status, 422);
        QCOMPARE(late.json[QStringLiteral("message")].toString(),
                 QStringLiteral("Les ventes de ce jour sont clôturées : le retour ne peut plus y être enregistré"));
        QCOMPARE(journalNet(today, today), closedNet);
        QCOMPARE(env->server().findById(QStringLiteral("produits"), 6)->value(QStringLiteral("quantite")).toDouble(),
                 stock);
        QCOMPARE(env->server().table(QStringLiteral("retours")).size(), 0);

        // A return dated another day is still taken, at the syrup's selling price.
        const QDate yesterday = today.addDays(-1);
        // Yesterday is not closed, so a return dated yesterday is accepted and lowers yesterday's
        // net by the syrup's price of 9500, while the closed day's net stays put.
        const double yesterdayNet = journalNet(yesterday, yesterday);
        ok(returnProduct(6, 1, yesterday));
        QCOMPARE(journalNet(yesterday, yesterday), yesterdayNet - 9500);
        QCOMPARE(journalNet(today, today), closedNet);
    }
};

MIRVOLA_TEST_MAIN(TestDevServerFigures)
#include "tst_devserver_figures.moc"
