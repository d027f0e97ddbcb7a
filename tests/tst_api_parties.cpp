// The client and supplier request classes against the stand-in server: request
// lines and headers, the search's encoding, error texts, and the stand-in's
// records, invoices and accounts that the pages rely on.
#include "core/api_error.h"
#include "core/http.h"
#include "services/api_clients.h"
#include "services/api_fournisseurs.h"
#include "support/fixture.h"
#include "support/test_main.h"

#include <QJsonArray>
#include <QTest>
#include <memory>

namespace {

// Result slot for one awaited request. value holds the reply object on success; error and kind
// hold the ApiError's text and kind on failure. done flips last in either case. kind starts as
// Server, so it only carries meaning when error is non-empty.
struct PartiesOutcome
{
    bool done = false;
    QJsonObject value;
    QString error;
    ApiError::Kind kind = ApiError::Kind::Server;
};

// Awaits the request and fills out. Only ApiError is caught, and done is set after either branch,
// so the waiting loop in run ends whether the request succeeded or was refused.
QCoro::Task<> capture(QCoro::Task<QJsonObject> task, PartiesOutcome *out)
{
    try {
        out->value = co_await std::move(task);
    } catch (const ApiError &e) {
        out->error = e.message();
        out->kind = e.kind();
    }
    out->done = true;
}

// The four paged reads under test. call, pathOf and methodOf each map every enumerator, so a new
// one needs a case in all three.
enum class Read { ListeClients, CompteClients, ListeFournisseurs, CompteFournisseurs };

// Builds a fresh service object for each request. CompteFournisseurs breaks out of the switch to
// the final return, which also gives every path through the function a return value.
QCoro::Task<QJsonObject> call(Read read, int page, const QString &search)
{
    switch (read) {
    case Read::ListeClients:
        return ApiClientsService().listeClients(page, search);
    case Read::CompteClients:
        return ApiClientsService().CompteClients(page, search);
    case Read::ListeFournisseurs:
        return ApiFournisseursService().listeFournisseurs(page, search);
    case Read::CompteFournisseurs:
        break;
    }
    return ApiFournisseursService().compteFournisseurs(page, search);
}

QString pathOf(Read read)
{
    switch (read) {
    case Read::ListeClients:
        return QStringLiteral("clients-v02");
    case Read::CompteClients:
        return QStringLiteral("compte-clients-v02");
    case Read::ListeFournisseurs:
        return QStringLiteral("fournisseurs-v02");
    case Read::CompteFournisseurs:
        break;
    }
    return QStringLiteral("compte-fournisseurs-v02");
}

QByteArray methodOf(Read read)
{
    // The account reads go out as POST, the lists as GET. requestsTo and setOverride take method
    // and path together, so a wrong method here would match nothing.
    return read == Read::CompteClients || read == Read::CompteFournisseurs ? "POST" : "GET";
}

// Names in the order the envelope lists them: each element of the data array gives its prenom, or
// an empty string where the key is missing. With no data array the list is empty.
QStringList prenoms(const QJsonObject &envelope)
{
    QStringList out;
    for (const QJsonValue &row : envelope.value(QStringLiteral("data")).toArray())
        out << row[QStringLiteral("prenom")].toString();
    return out;
}

// A raw request to the stand-in with the token, for its write routes.
struct Raw
{
    // Set once reply has been filled, which is what raw waits on.
    bool done = false;
    ApiReply reply;
};
// Sends a request straight through Http::send, bypassing the service classes. The tests below read
// 201, 401, 404 and 422 statuses from the reply it returns.
QCoro::Task<> sendRaw(ApiRequest request, Raw *out)
{
    out->reply = co_await Http::send(std::move(request));
    out->done = true;
}

} // namespace

// Lets Read be used as a QTest data column and fetched with QFETCH.
Q_DECLARE_METATYPE(Read)

class TestApiParties : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // Starts the request and spins the event loop until the coroutine has finished. QTRY_VERIFY
    // returns from the enclosing function on timeout, which a function returning PartiesOutcome
    // cannot do, so it sits in a lambda returning void. On timeout the test is marked failed and
    // an unfinished outcome (done false) comes back. t keeps the task alive until then.
    PartiesOutcome run(Read read, int page = 1, const QString &search = QString())
    {
        PartiesOutcome out;
        QCoro::Task<> t = capture(call(read, page, search), &out);
        [&] { QTRY_VERIFY(out.done); }();
        return out;
    }

    // Same waiting pattern as run, for a raw request whose reply is returned whatever its status.
    ApiReply raw(ApiRequest request)
    {
        Raw out;
        QCoro::Task<> t = sendRaw(std::move(request), &out);
        [&] { QTRY_VERIFY(out.done); }();
        return out.reply;
    }

private slots:
    void init()
    {
        if (!env)
            env = std::make_unique<TestEnv>();
        else
            env->reset();
        env->signIn();
    }

    // Worked encodings of the search parameter. A space becomes +, and É becomes its UTF-8 bytes
    // %C3%89. & and = are escaped, so the text a&page=9= stays one search value and cannot add a
    // second page parameter. An empty search still sends search= with nothing after it.
    void requestLine_data()
    {
        QTest::addColumn<Read>("read");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("rawQuery");
        QTest::newRow("listeClients, empty search") << Read::ListeClients << 1 << QString() << "page=1&search=";
        QTest::newRow("CompteClients, two words") << Read::CompteClients << 2 << "ab cd"
                                                  << "page=2&search=ab+cd";
        QTest::newRow("listeFournisseurs, accent") << Read::ListeFournisseurs << 1 << "GUINÉE"
                                                   << "page=1&search=GUIN%C3%89E";
        QTest::newRow("compteFournisseurs, & and =") << Read::CompteFournisseurs << 3 << "a&page=9="
                                                     << "page=3&search=a%26page%3D9%3D";
    }
    void requestLine()
    {
        QFETCH(Read, read);
        QFETCH(int, page);
        QFETCH(QString, search);
        QFETCH(QString, rawQuery);
        const PartiesOutcome out = run(read, page, search);
        QVERIFY2(out.error.isEmpty(), qPrintable(out.error));
        // Exactly one request must reach the route, so a retry or a duplicate send fails the
        // count.
        const auto sent = env->server().requestsTo(methodOf(read), pathOf(read));
        QCOMPARE(sent.size(), 1);
        const RecordedRequest &r = sent.first();
        QCOMPARE(r.rawQuery, rawQuery);
        // Decoding the recorded query must give back the search text unchanged, the counterpart of
        // the raw form checked above.
        QCOMPARE(r.query(QStringLiteral("search")), search);
        QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
        QVERIFY(!r.hasHeader("Accept"));
        QCOMPARE(r.header("Authorization"), "Bearer " + env->token().toUtf8());
        QVERIFY(r.body.isEmpty()); // the account reads are POSTs without a body
    }

    // Only compteFournisseurs prints the refused status to the debug log; the others must stay
    // silent.
    void refusedStatus_data()
    {
        QTest::addColumn<Read>("read");
        QTest::addColumn<bool>("logs");
        QTest::newRow("listeClients") << Read::ListeClients << false;
        QTest::newRow("CompteClients") << Read::CompteClients << false;
        QTest::newRow("listeFournisseurs") << Read::ListeFournisseurs << false;
        QTest::newRow("compteFournisseurs logs the status alone") << Read::CompteFournisseurs << true;
    }
    void refusedStatus()
    {
        QFETCH(Read, read);
        QFETCH(bool, logs);
        // The override answers 404 with a message body. The expected error text uses the status
        // alone, so the server's message is not shown.
        env->server().setOverride(methodOf(read), pathOf(read), DevOverride{404, "{\"message\":\"absent\"}"});
        if (logs)
            QTest::ignoreMessage(QtDebugMsg, "404");
        // Any warning at all fails the test, as the pattern . matches every non-empty message.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        const PartiesOutcome out = run(read);
        QCOMPARE(out.error, QStringLiteral("Erreur serveur 404"));
        QCOMPARE(out.kind, ApiError::Kind::Server);
    }

    // The kind column is stored as int and compared after a cast back. A JSON array where an
    // object is expected gives a Type error, and an HTML body gives a Decode error.
    void replyShapes_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("kind");
        QTest::newRow("array, not an object") << QByteArray("[]") << int(ApiError::Kind::Type);
        QTest::newRow("not JSON") << QByteArray("<html>") << int(ApiError::Kind::Decode);
    }
    void replyShapes()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, kind);
        // The override answers 200, so the failure comes from the body's shape, not from the
        // status.
        env->server().setOverride("GET", pathOf(Read::ListeClients), DevOverride{200, body});
        const PartiesOutcome out = run(Read::ListeClients);
        QCOMPARE(int(out.kind), kind);
        QVERIFY(!out.error.isEmpty());
    }

    // The stand-in pages newest first, ten a page, and searches name, address and telephone.
    void listsPageAndSearch()
    {
        QJsonArray clients = env->server().table(QStringLiteral("clients"));
        // Nine rows are added to the seed's. With ten to a page, a second page of three with
        // last_page 2 means 13 rows in all. Page one holds the nine new ones and one seed row, and
        // page two the three oldest seed rows.
        for (int i = 0; i < 9; ++i)
            clients.append(QJsonObject{{QStringLiteral("id"), 100 + i},
                                       {QStringLiteral("prenom"), QStringLiteral("CLIENT %1").arg(i)},
                                       {QStringLiteral("nom"), QStringLiteral("X")},
                                       {QStringLiteral("telephone"), QStringLiteral("600")}});
        env->server().setTable(QStringLiteral("clients"), clients);
        PartiesOutcome page2 = run(Read::ListeClients, 2);
        QCOMPARE(page2.value.value(QStringLiteral("current_page")).toInt(), 2);
        QCOMPARE(page2.value.value(QStringLiteral("last_page")).toInt(), 2);
        QCOMPARE(prenoms(page2.value), QStringList({"MARIAMA", "IBRAHIMA", "FATOUMATA"}));
        // A two-word lowercase search finds the one uppercase record.
        QCOMPARE(prenoms(run(Read::ListeClients, 1, QStringLiteral("ibrahima sow")).value), QStringList({"IBRAHIMA"}));
        QCOMPARE(prenoms(run(Read::ListeFournisseurs, 1, QStringLiteral("matam")).value),
                 QStringList({"PHARMAGUI DISTRIBUTION"}));
        // Only the four keys of the record go out (the seed's address and e-mail stay).
        const QJsonObject first =
            run(Read::ListeFournisseurs).value.value(QStringLiteral("data")).toArray().at(0).toObject();
        QCOMPARE(first.keys(), QStringList({"id", "nom", "prenom", "telephone"}));
    }

    void accountsComputedFromInvoices()
    {
        // The search sow picks a single client, whose one sale supplies the totals below.
        const PartiesOutcome out = run(Read::CompteClients, 1, QStringLiteral("sow"));
        const QJsonArray rows = out.value.value(QStringLiteral("data")).toArray();
        QCOMPARE(rows.size(), 1);
        // Sale 4: 54 000 less 2 000 of discount, 17 333 paid.
        QCOMPARE(rows.at(0)[QStringLiteral("total_achats")].toDouble(), 52000.0);
        QCOMPARE(rows.at(0)[QStringLiteral("total_reglements")].toDouble(), 17333.0);
        // The balance is purchases less payments: 52 000 - 17 333 = 34 667.
        QCOMPARE(rows.at(0)[QStringLiteral("reste_a_payer")].toDouble(), 52000.0 - 17333.0);
        // A client without invoices has an account of zeros.
        QJsonArray clients = env->server().table(QStringLiteral("clients"));
        clients.append(QJsonObject{{QStringLiteral("id"), 9},
                                   {QStringLiteral("prenom"), QStringLiteral("NOUVEAU")},
                                   {QStringLiteral("nom"), QStringLiteral("")},
                                   {QStringLiteral("telephone"), QStringLiteral("")}});
        env->server().setTable(QStringLiteral("clients"), clients);
        const QJsonObject fresh =
            run(Read::CompteClients, 1, QStringLiteral("nouveau")).value[QStringLiteral("data")][0].toObject();
        QCOMPARE(fresh.value(QStringLiteral("reste_a_payer")).toDouble(), 0.0);
        // The total must be a JSON number, zero here, not null or missing.
        QVERIFY(fresh.value(QStringLiteral("total_achats")).isDouble());
    }

    void writesOfTheStandIn()
    {
        // Create: 201 with the record.
        ApiReply r = raw(ApiRequest::post(QStringLiteral("clients-store"), HeaderSet::JsonAcceptToken,
                                          JsonWriter()
                                              .add(QStringLiteral("prenom"), QStringLiteral("AÏSSATOU"))
                                              .add(QStringLiteral("nom"), QStringLiteral("DIALLO"))
                                              .add(QStringLiteral("telephone"), QStringLiteral("620"))));
        QCOMPARE(r.status, 201);
        // The created record's id comes back under data.id. It is used for the update and delete
        // routes below.
        const qint64 id = Http::decodeJson(r)[QStringLiteral("data")][QStringLiteral("id")].toInteger();
        QVERIFY(env->server().findById(QStringLiteral("clients"), id));

        // Update: a form; an empty first field is refused.
        r = raw(ApiRequest::putForm(QStringLiteral("clients-update/%1").arg(id), HeaderSet::AcceptToken,
                                    FormBody()
                                        .add(QStringLiteral("nom"), QStringLiteral("BAH"))
                                        .add(QStringLiteral("telephone"), QString())
                                        .add(QStringLiteral("prenom"), QStringLiteral("AÏSSATOU B"))));
        // The update is a form with fields in another order than the create. The empty telephone
        // is accepted and stored as an empty string.
        QCOMPARE(r.status, 200);
        const auto updated = env->server().findById(QStringLiteral("clients"), id);
        QCOMPARE(updated->value(QStringLiteral("prenom")).toString(), QStringLiteral("AÏSSATOU B"));
        QCOMPARE(updated->value(QStringLiteral("telephone")).toString(), QString());
        // A prenom of a single space counts as empty and is refused with 422.
        r = raw(ApiRequest::putForm(QStringLiteral("clients-update/%1").arg(id), HeaderSet::AcceptToken,
                                    FormBody().add(QStringLiteral("prenom"), QStringLiteral(" "))));
        QCOMPARE(r.status, 422);

        // Delete: a party that invoices name is kept; a fresh one goes.
        r = raw(ApiRequest::del(QStringLiteral("clients-delete/2"), HeaderSet::AcceptToken));
        QCOMPARE(r.status, 422);
        QVERIFY(env->server().findById(QStringLiteral("clients"), 2));
        // The client created above has no invoice and is removed.
        r = raw(ApiRequest::del(QStringLiteral("clients-delete/%1").arg(id), HeaderSet::AcceptToken));
        QCOMPARE(r.status, 200);
        QVERIFY(!env->server().findById(QStringLiteral("clients"), id));
        // An unknown supplier id gives 404 rather than 422.
        r = raw(ApiRequest::del(QStringLiteral("fournisseurs-delete/99"), HeaderSet::AcceptToken));
        QCOMPARE(r.status, 404);

        // Without a token every write is refused.
        env->server().revokeTokens();
        r = raw(ApiRequest::post(QStringLiteral("fournisseurs-store"), HeaderSet::JsonAcceptToken,
                                 JsonWriter().add(QStringLiteral("prenom"), QStringLiteral("X"))));
        QCOMPARE(r.status, 401);
    }

    // The invoice routes answer with a bare JSON array, read with toArray. Client 2 has one sale,
    // supplier 2 has two purchase orders with their lines and the party embedded, and an unknown
    // client gives 404.
    void invoicesOfAParty()
    {
        ApiReply r = raw(ApiRequest::get(QStringLiteral("facture-clients/2"), HeaderSet::AcceptToken));
        QCOMPARE(r.status, 200);
        const QJsonArray sales = Http::decodeJson(r).toArray();
        QCOMPARE(sales.size(), 1);
        QCOMPARE(sales.at(0)[QStringLiteral("identifiant")].toString(), QStringLiteral("FV-2026-0004"));
        QCOMPARE(sales.at(0)[QStringLiteral("client")][QStringLiteral("prenom")].toString(),
                 QStringLiteral("IBRAHIMA"));

        r = raw(ApiRequest::get(QStringLiteral("facture-fournisseurs/2"), HeaderSet::AcceptToken));
        QCOMPARE(r.status, 200);
        const QJsonArray orders = Http::decodeJson(r).toArray();
        QCOMPARE(orders.size(), 2); // newest first
        QCOMPARE(orders.at(0)[QStringLiteral("identifiant")].toString(), QStringLiteral("CA-2026-0004"));
        QVERIFY(!orders.at(0)[QStringLiteral("ligne_achat")].toArray().isEmpty());
        QCOMPARE(orders.at(0)[QStringLiteral("fournisseur")][QStringLiteral("nom")].toString(),
                 QStringLiteral("MATAM"));
        r = raw(ApiRequest::get(QStringLiteral("facture-clients/99"), HeaderSet::AcceptToken));
        QCOMPARE(r.status, 404);
    }
};

MIRVOLA_TEST_MAIN(TestApiParties)
#include "tst_api_parties.moc"
