// The request classes that the analyses, party, return, order-list and
// settlement pages call, against the stand-in server: each request's line,
// query, body and headers as received, and the failure each one reports.
#include "core/api_error.h"
#include "core/http.h"
#include "services/api_depenses.h"
#include "services/api_reglements.h"
#include "services/api_stocks.h"
#include "services/api_ventes.h"
#include "services/party_requests.h"
#include "support/fixture.h"
#include "support/test_main.h"

#include <QTest>
#include <functional>
#include <memory>

namespace {

using Call = std::function<QCoro::Task<>()>;
// Header name to value; an empty value: the header must be absent.
using Headers = QList<QPair<QByteArray, QByteArray>>;

// Records how one awaited call ended. `done` is set whether the call succeeded or raised an
// ApiError. `error` and `kind` keep their defaults (empty text, Server) unless an ApiError was
// caught, so `kind` means something only when `error` is non-empty.
struct Outcome
{
    bool done = false;
    QString error;
    ApiError::Kind kind = ApiError::Kind::Server;
};

// Awaits a task of any result type and throws the value away. Every service method, whatever it
// returns, then fits the single `Call` signature used by the data tables. An exception from the
// awaited task still reaches the awaiting coroutine.
template <typename T> QCoro::Task<> drop(QCoro::Task<T> task)
{
    co_await std::move(task);
}

// Awaits the call and copies a caught ApiError's text and kind into `*out`. `done` is set after
// the try block, so it turns true on success and on an ApiError alike. Any other exception leaves
// it false, and the wait in `start` then fails by timeout.
QCoro::Task<> run(Call call, Outcome *out)
{
    try {
        co_await call();
    } catch (const ApiError &e) {
        out->error = e.message();
        out->kind = e.kind();
    }
    out->done = true;
}

// Body shared by the sale and order payment rows. The amount is added as qint64, which is why
// those rows expect `1500` as a bare JSON number. The expense row passes it as text and expects
// `"1500"` quoted.
JsonWriter settlement()
{
    return JsonWriter()
        .add(QStringLiteral("montant"), qint64(1500))
        .add(QStringLiteral("libelle"), QStringLiteral("Acompte"));
}

// Writes the reply through the pointer so writeOutcomes can read ok, status and message after the
// coroutine ends. The last two texts are the success and failure fallbacks the writeOutcomes rows
// expect when the server gives no usable `message`.
QCoro::Task<> storeSupplier(WriteReply *reply)
{
    *reply = co_await ApiPartiesService(PartyKind::Fournisseurs)
                 .store(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("6"),
                        QStringLiteral("Fournisseur ajouté"), QStringLiteral("Erreur lors de l'ajout"));
}

// Expected header values. `kToken` is only a marker: requestOnTheWire replaces it with "Bearer "
// plus the signed-in token before comparing.
const QByteArray kJson = "application/json";
const QByteArray kForm = "application/x-www-form-urlencoded";
const QByteArray kToken = "TOKEN"; // stands for "Bearer <the stored token>"

} // namespace

// Lets QTest::addColumn and QFETCH store `Call` and `Headers` values in the data tables.
Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(Headers)

class TestApiRequests : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;

    // A slot cannot co_await, so the call is started here and the event loop spins in QTRY_VERIFY
    // until `done`. On timeout QTRY_VERIFY records the failure and returns from this helper only.
    // The caller's later checks then run on an unfinished Outcome.
    void start(const Call &call, Outcome *out)
    {
        run(call, out);
        QTRY_VERIFY(out->done);
    }

private slots:
    // One environment serves the whole run; init resets it before each test row.
    void initTestCase() { env = std::make_unique<TestEnv>(); }

    // Each row starts from the same server state with a stored token. The request log read after
    // the call should then hold only that call's request, which requestOnTheWire checks with a
    // count of one.
    void init()
    {
        env->reset();
        env->signIn();
    }

    // Each row pairs a call with the exact request it must produce. Every header list names
    // Authorization, Accept and Content-Type, so a header sent where none is expected fails just
    // as a wrong value does.
    void requestOnTheWire_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<Headers>("headers");

        // In these presets an empty value means the header must be absent. For example,
        // `tokenOnly` requires the token and forbids both Accept and Content-Type.
        const Headers tokenOnly{{"Authorization", kToken}, {"Accept", ""}, {"Content-Type", ""}};
        const Headers acceptToken{{"Authorization", kToken}, {"Accept", kJson}, {"Content-Type", ""}};
        const Headers jsonToken{{"Authorization", kToken}, {"Accept", ""}, {"Content-Type", kJson}};
        const Headers jsonAcceptToken{{"Authorization", kToken}, {"Accept", kJson}, {"Content-Type", kJson}};
        // Used by the settlement-modes row: modesPaiement called with no HeaderSet must send no
        // Authorization at all. The expense-modes row calls the same path with TokenOnly.
        const Headers none{{"Authorization", ""}, {"Accept", ""}, {"Content-Type", ""}};

        // The HeaderSet argument alone decides the headers of mode-paiements. Compare this row
        // with "settlement modes", which expects none.
        QTest::newRow("expense modes") << Call([] {
            return drop(ApiReglementsService().modesPaiement(HeaderSet::TokenOnly));
        }) << QByteArray("GET") << "mode-paiements"
                                       << "" << QByteArray() << tokenOnly;
        // For this GET the page number travels in the query string, and no body is sent.
        QTest::newRow("expenses page") << Call([] { return drop(ApiDepensesService().listeDepenses(2)); })
                                       << QByteArray("GET") << "depenses"
                                       << "page=2" << QByteArray() << tokenOnly;
        // A missing payment mode (std::nullopt) must be written as JSON `null`, not left out. The
        // accented label must arrive unchanged inside the JSON text.
        QTest::newRow("expense, no mode")
            << Call([] {
                   return drop(ApiDepensesService().newDepense(QStringLiteral("1500"), QStringLiteral("Loyer é"),
                                                               QStringLiteral("Charges"), std::nullopt));
               })
            << QByteArray("POST") << "depenses"
            << "" << QByteArray(R"({"montant":"1500","libelle":"Loyer é","categories":"Charges","mode_paiement":null})")
            << jsonToken;
        // listePertes is a POST that puts the page in the query and the date range in the JSON
        // body, with both Accept and Content-Type set.
        QTest::newRow("losses page") << Call([] {
            return drop(
                ApiDepensesService().listePertes(3, QStringLiteral("2026-01-01"), QStringLiteral("2026-12-31")));
        }) << QByteArray("POST") << "pertes"
                                     << "page=3" << QByteArray(R"({"date_debut":"2026-01-01","date_fin":"2026-12-31"})")
                                     << jsonAcceptToken;
        QTest::newRow("settlement modes") << Call([] { return drop(ApiReglementsService().modesPaiement()); })
                                          << QByteArray("GET") << "mode-paiements"
                                          << "" << QByteArray() << none;
        // payer appends the record id to the endpoint's path. VentesPayer with 3 gives
        // ventes-payer/3; CommandesPayer with 5 gives commandes-payer/5. Both send the same JSON
        // body.
        QTest::newRow("sale payment") << Call([] {
            return drop(ApiReglementsService().payer(Endpoints::Id::VentesPayer, 3, settlement(), QStringLiteral("ok"),
                                                     QStringLiteral("Erreur")));
        }) << QByteArray("POST") << "ventes-payer/3"
                                      << "" << QByteArray(R"({"montant":1500,"libelle":"Acompte"})") << jsonAcceptToken;
        QTest::newRow("order payment") << Call([] {
            return drop(ApiReglementsService().payer(Endpoints::Id::CommandesPayer, 5, settlement(),
                                                     QStringLiteral("ok"), QStringLiteral("Erreur")));
        }) << QByteArray("POST") << "commandes-payer/5"
                                       << "" << QByteArray(R"({"montant":1500,"libelle":"Acompte"})")
                                       << jsonAcceptToken;
        QTest::newRow("clients") << Call([] { return drop(ApiPartiesService(PartyKind::Clients).parties()); })
                                 << QByteArray("GET") << "clients"
                                 << "" << QByteArray() << acceptToken;
        QTest::newRow("suppliers") << Call([] { return drop(ApiPartiesService(PartyKind::Fournisseurs).parties()); })
                                   << QByteArray("GET") << "fournisseurs"
                                   << "" << QByteArray() << acceptToken;
        // The path prefix comes from the PartyKind given to the service. The supplier rows here
        // and in refusalSaysWhy pass true and false as the second argument, and both expect
        // facture-fournisseurs/<id>.
        QTest::newRow("client invoices") << Call([] {
            return drop(ApiPartiesService(PartyKind::Clients).factures(2, false));
        }) << QByteArray("GET") << "facture-clients/2"
                                         << "" << QByteArray() << acceptToken;
        QTest::newRow("supplier invoices")
            << Call([] { return drop(ApiPartiesService(PartyKind::Fournisseurs).factures(2, true)); })
            << QByteArray("GET") << "facture-fournisseurs/2"
            << "" << QByteArray() << acceptToken;
        // store sends JSON. The accented surname must reach the server as the same UTF-8 text.
        QTest::newRow("supplier created") << Call([] {
            return drop(ApiPartiesService(PartyKind::Fournisseurs)
                            .store(QStringLiteral("ALPHA"), QStringLiteral("BÉTA"), QStringLiteral("620 00"),
                                   QStringLiteral("ok"), QStringLiteral("Erreur")));
        }) << QByteArray("POST") << "fournisseurs-store"
                                          << "" << QByteArray(R"({"prenom":"ALPHA","nom":"BÉTA","telephone":"620 00"})")
                                          << jsonAcceptToken;
        // update, unlike store, sends a form body. The space becomes `+`, `&` and `+` are
        // percent-encoded as %26 and %2B, and the fields arrive in the order nom, telephone,
        // prenom. The byte comparison depends on that order.
        QTest::newRow("supplier changed")
            << Call([] {
                   return drop(ApiPartiesService(PartyKind::Fournisseurs)
                                   .update(4, QStringLiteral("A&B"), QStringLiteral("C D"), QStringLiteral("+224"),
                                           QStringLiteral("ok"), QStringLiteral("Erreur")));
               })
            << QByteArray("PUT") << "fournisseurs-update/4"
            << "" << QByteArray("nom=C+D&telephone=%2B224&prenom=A%26B")
            << Headers{{"Authorization", kToken}, {"Accept", kJson}, {"Content-Type", kForm}};
        // remove sends a DELETE with the id in the path and no body.
        QTest::newRow("client deleted") << Call([] {
            return drop(
                ApiPartiesService(PartyKind::Clients).remove(9, QStringLiteral("ok"), QStringLiteral("Erreur")));
        }) << QByteArray("DELETE") << "clients-delete/9"
                                        << "" << QByteArray() << acceptToken;
        QTest::newRow("returnable products")
            << Call([] { return drop(ApiVenteService().produitsRetournables()); }) << QByteArray("GET") << "produits"
            << "" << QByteArray() << acceptToken;
        // Adds one row per order-list method. All four take (page, search) and return a
        // QJsonObject, so a member pointer selects the method. The search "a b&c" must be encoded
        // as `a+b%26c`, after `page=2`.
        const auto orders = [&](const char *name, QCoro::Task<QJsonObject> (ApiStocksService::*list)(int, QString),
                                const QString &path) {
            QTest::newRow(name) << Call([list] { return drop((ApiStocksService().*list)(2, QStringLiteral("a b&c"))); })
                                << QByteArray("GET") << path << "page=2&search=a+b%26c" << QByteArray() << acceptToken;
        };
        orders("orders", &ApiStocksService::commandes, QStringLiteral("commandes-v02"));
        orders("paid orders", &ApiStocksService::commandesReglees, QStringLiteral("commandes-regler-v02"));
        orders("pending orders", &ApiStocksService::commandesAttente, QStringLiteral("commandes-attentes-v02"));
        orders("unpaid orders", &ApiStocksService::commandesNonReglees, QStringLiteral("commandes-non-regler-v02"));
    }

    // Runs the row's call and compares the one recorded request field by field. For headers, an
    // empty expected value checks absence (the header name is the failure text), `kToken` checks
    // the current bearer token, and any other value is compared as is.
    void requestOnTheWire()
    {
        QFETCH(Call, call);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QString, query);
        QFETCH(QByteArray, body);
        QFETCH(Headers, headers);
        Outcome out;
        start(call, &out);
        const QList<RecordedRequest> sent = env->server().requests();
        // A call that sent nothing, or sent twice, fails here before any field is read.
        QCOMPARE(sent.size(), 1);
        const RecordedRequest &r = sent.first();
        QCOMPARE(r.method, method);
        QCOMPARE(r.path, path);
        QCOMPARE(r.rawQuery, query);
        QCOMPARE(r.body, body);
        for (const auto &[name, value] : headers) {
            if (value.isEmpty())
                QVERIFY2(!r.hasHeader(name), name.constData());
            else
                QCOMPARE(r.header(name), value == kToken ? "Bearer " + env->token().toUtf8() : value);
        }
    }

    // Each row forces one method and path to answer with a given status and body, then names the
    // ApiError the call must raise. Any non-2xx status gives "Erreur serveur <status>" with kind
    // Server, and the body is not read: the 404 row's own message is ignored. A 200 of the wrong
    // JSON shape gives kind Type.
    void refusalSaysWhy_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("kind");

        const int server = int(ApiError::Kind::Server);
        const int type = int(ApiError::Kind::Type);
        QTest::newRow("expenses 500") << Call([] { return drop(ApiDepensesService().listeDepenses(1)); })
                                      << QByteArray("GET") << "depenses" << 500 << QByteArray("<html>")
                                      << "Erreur serveur 500" << server;
        // A JSON array where an object is expected is a Type error even with status 200.
        QTest::newRow("losses not an object")
            << Call([] { return drop(ApiDepensesService().listePertes(1, QString(), QString())); })
            << QByteArray("POST") << "pertes" << 200 << QByteArray("[]") << "Réponse inattendue du serveur" << type;
        QTest::newRow("expense modes 403")
            << Call([] { return drop(ApiReglementsService().modesPaiement(HeaderSet::TokenOnly)); })
            << QByteArray("GET") << "mode-paiements" << 403 << QByteArray("{}") << "Erreur serveur 403" << server;
        // The modes must come as a top-level array; the same array wrapped in an object under
        // `data` is refused.
        QTest::newRow("settlement modes not an array")
            << Call([] { return drop(ApiReglementsService().modesPaiement()); }) << QByteArray("GET")
            << "mode-paiements" << 200 << QByteArray(R"({"data":[]})") << "Réponse inattendue du serveur" << type;
        QTest::newRow("invoices 404") << Call([] {
            return drop(ApiPartiesService(PartyKind::Clients).factures(7, false));
        }) << QByteArray("GET") << "facture-clients/7"
                                      << 404 << QByteArray(R"({"message":"Client introuvable"})")
                                      << "Erreur serveur 404" << server;
        // Here one element of the wrong type fails the whole call.
        QTest::newRow("an invoice not an object")
            << Call([] { return drop(ApiPartiesService(PartyKind::Fournisseurs).factures(7, false)); })
            << QByteArray("GET") << "facture-fournisseurs/7" << 200 << QByteArray("[3,\"FA-1\"]")
            << "Réponse inattendue du serveur" << type;
        QTest::newRow("a product not an object")
            << Call([] { return drop(ApiVenteService().produitsRetournables()); }) << QByteArray("GET") << "produits"
            << 200 << QByteArray("[null]") << "Réponse inattendue du serveur" << type;
        // An empty body with a 503 still yields the status text.
        QTest::newRow("orders 503") << Call([] { return drop(ApiStocksService().commandesNonReglees(1, QString())); })
                                    << QByteArray("GET") << "commandes-non-regler-v02" << 503 << QByteArray()
                                    << "Erreur serveur 503" << server;
    }

    void refusalSaysWhy()
    {
        QFETCH(Call, call);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        QFETCH(int, kind);
        // Makes the server answer this method and path with the row's status and body instead of
        // its normal handling.
        env->server().setOverride(method, path, DevOverride{status, body});
        Outcome out;
        start(call, &out);
        QCOMPARE(out.error, error);
        QCOMPARE(int(out.kind), kind);
    }

    // A write reports its outcome in a WriteReply, not by throwing. 2xx sets ok and 4xx clears it.
    // The message is the server's `message` text when the body carries one. Otherwise it is the
    // fallback passed to store: the success text for 200/201, the error text for 4xx. An
    // unreadable body does not turn a 200 into a failure.
    void writeOutcomes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("message");

        QTest::newRow("recorded, no message") << 201 << QByteArray("{}") << true << "Fournisseur ajouté";
        QTest::newRow("recorded, its words") << 200 << QByteArray(R"({"message":"Bien reçu"})") << true << "Bien reçu";
        QTest::newRow("recorded, unreadable") << 200 << QByteArray("<html>") << true << "Fournisseur ajouté";
        QTest::newRow("refused, its words")
            << 422 << QByteArray(R"({"message":"Téléphone pris"})") << false << "Téléphone pris";
        QTest::newRow("refused, no words") << 400 << QByteArray("<html>") << false << "Erreur lors de l'ajout";
    }

    void writeOutcomes()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        QFETCH(QString, message);
        // Only the supplier-store route is overridden, since storeSupplier is the one write
        // exercised here.
        env->server().setOverride("POST", QStringLiteral("fournisseurs-store"), DevOverride{status, body});
        WriteReply reply;
        Outcome out;
        // The lambda holds `reply` by reference. start waits until the coroutine has finished, so
        // the reference stays valid for the coroutine's whole run.
        start([&reply] { return storeSupplier(&reply); }, &out);
        // A non-empty error here means the 4xx was thrown as an ApiError instead of being reported
        // in the reply.
        QVERIFY2(out.error.isEmpty(), qPrintable(out.error));
        QCOMPARE(reply.ok, ok);
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.message, message);
    }
};

MIRVOLA_TEST_MAIN(TestApiRequests)
#include "tst_api_requests.moc"
