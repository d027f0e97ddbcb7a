// The product request class: request lines, headers, bodies and key order, the
// token check, reply kinds and error texts, read against the stand-in server.
#include "core/api_error.h"
#include "core/store.h"
#include "services/api_produits.h"
#include "support/fixture.h"
#include "support/test_main.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTest>
#include <memory>

namespace {

// Result of one service call, shared with the coroutine that fills it. value is a QJsonValue
// because the calls answer with objects, arrays, texts or kept records. kind starts as Server and
// stays so for an exception that is not an ApiError.
struct ProduitsOutcome
{
    bool done = false;
    QJsonValue value;
    QString error;
    ApiError::Kind kind = ApiError::Kind::Server;
};

// The produitJson overloads turn each result type a service call can yield into a QJsonValue,
// chosen by the awaited type. One capture template then serves every call, and kept records
// contribute only their records.
QJsonValue produitJson(const QJsonObject &o)
{
    return o;
}
QJsonValue produitJson(const QJsonArray &a)
{
    return a;
}
QJsonValue produitJson(const QString &s)
{
    return s;
}
QJsonValue produitJson(const Format::KeptRecords &kept)
{
    return kept.records;
}

// Awaits the call and records its outcome. An ApiError gives its text and kind; any other
// std::exception gives its what() text read as UTF-8 and leaves kind at Server. done is set last
// in every case. The outcome is held by shared pointer, so it lives as long as either this
// coroutine or the test holding it.
template <typename T> QCoro::Task<> captureProduit(QCoro::Task<T> task, std::shared_ptr<ProduitsOutcome> out)
{
    try {
        out->value = produitJson(co_await std::move(task));
    } catch (const ApiError &e) {
        out->error = e.message();
        out->kind = e.kind();
    } catch (const std::exception &e) {
        out->error = QString::fromUtf8(e.what());
    }
    out->done = true;
}

// The coroutine runs to its end once started, whether or not its task is kept.
template <typename T> void launch(QCoro::Task<T> task, std::shared_ptr<ProduitsOutcome> out)
{
    // The returned task is dropped at once; the shared pointer passed in is what keeps the outcome
    // reachable for the waiting test.
    QCoro::Task<> t = captureProduit(std::move(task), std::move(out));
    Q_UNUSED(t);
}

// One value for each service method under test. Each has one row in specs and one case in
// startProduit.
enum class ProduitsCall {
    ListeProduits,
    ListePerimes,
    ListeRupture,
    ListePeremption,
    ListePlusVendu,
    ListeVues,
    TousLesProduits,
    TousPerimes,
    TousRupture,
    TousPeremption,
    TousVendus,
    NewProduits,
    UpdateProduit,
    DeleteProduit,
    Retrait,
    ListeRayon,
    NewRayon,
    UpdateRayon,
    DeleteRayon,
    MaPharmacie,
    UpdatePharmacie,
    DeleteDepenses,
};

// With Answer, the reply's data is the result. With Message, the call is a write whose result is a
// text: the server's message or the write's own default.
enum class ReplyKind { Answer, Message };

// The expected wire form of one call and how its reply is treated. The data-driven tests below
// build their rows from these.
struct Spec
{
    ProduitsCall call;
    const char *name;
    QByteArray method;
    QString path;
    // Compared to the recorded query exactly, encoding included.
    QString rawQuery;
    QByteArray body; // expected JSON body; empty: none
    // True when the service refuses to send without a stored token; false when it sends Bearer
    // null instead.
    bool tokenChecked;
    ReplyKind kind;
    QByteArray okReply;
    bool logsBody = false; // a refused body goes to the console first
};

// Expected body for payload(): designation and qrcode trimmed, and whole prices written with a
// decimal point (500 as 500.0). Keys come in this order, which requestLine checks as well as the
// values.
const QByteArray kPayload = R"({"rayon_id":2,"designation":"PARACÉTAMOL 1G","quantite":40,"prix_cession":500.0,)"
                            R"("prix_public":700.0,"qrcode":"QR-9","date_peremption":"2027-06-30"})";
// Smallest page envelope the product lists accept, with paging under meta.
const QByteArray kEnvelope = R"({"data":[],"meta":{"current_page":1,"last_page":1}})";
const QByteArray kOk = R"({"message":"ok"})";

const QList<Spec> &specs()
{
    // Worked query encodings, each from the search given in startProduit: A&B is sent as A%26B,
    // para 500 as para+500, and É #+% as %C3%89+%23%2B%25. The excel feeds and the writes send no
    // query at all.
    static const QList<Spec> all = {
        {ProduitsCall::ListeProduits,
         "listeProduits",
         "GET",
         "produits-v02",
         "page=2&search=A%26B",
         {},
         false,
         ReplyKind::Answer,
         kEnvelope},
        {ProduitsCall::ListePerimes,
         "listeProduitPerimes",
         "GET",
         "produits-perimes-v02",
         "page=1&search=",
         {},
         false,
         ReplyKind::Answer,
         kEnvelope,
         true},
        {ProduitsCall::ListeRupture,
         "listeProduitRupture",
         "GET",
         "produits-rupture-v02",
         "page=3&search=para+500",
         {},
         false,
         ReplyKind::Answer,
         kEnvelope,
         true},
        {ProduitsCall::ListePeremption,
         "listeProduitPeremption",
         "GET",
         "produits-peremption-v02",
         "page=1&search=%C3%89+%23%2B%25",
         {},
         false,
         ReplyKind::Answer,
         kEnvelope,
         true},
        {ProduitsCall::ListePlusVendu,
         "listeProduitPlusVendu",
         "GET",
         "produits-plus-vendus-v02",
         "page=1&search=x",
         {},
         false,
         ReplyKind::Answer,
         R"({"data":[],"current_page":1,"last_page":1})"},
        {ProduitsCall::ListeVues,
         "listeProduitVues, empty search",
         "GET",
         "produits-plus-vus",
         "page=3&search=",
         {},
         false,
         ReplyKind::Answer,
         R"({"data":[]})",
         true},
        {ProduitsCall::TousLesProduits,
         "tousLesProduits",
         "GET",
         "produits-excel",
         {},
         {},
         false,
         ReplyKind::Answer,
         "[]"},
        {ProduitsCall::TousPerimes,
         "tousLesProduitsPerimes",
         "GET",
         "produits-perimes-excel",
         {},
         {},
         false,
         ReplyKind::Answer,
         "[]"},
        {ProduitsCall::TousRupture,
         "tousLesProduitsRupture",
         "GET",
         "produits-rupture-excel",
         {},
         {},
         false,
         ReplyKind::Answer,
         "[]"},
        {ProduitsCall::TousPeremption,
         "tousLesProduitsPeremption",
         "GET",
         "produits-peremption-excel",
         {},
         {},
         false,
         ReplyKind::Answer,
         "[]"},
        {ProduitsCall::TousVendus,
         "tousLesProduitsVendus",
         "GET",
         "produits-vendus-excel",
         {},
         {},
         false,
         ReplyKind::Answer,
         "[]"},
        {ProduitsCall::NewProduits,
         "newProduits",
         "POST",
         "produits-store",
         {},
         kPayload,
         true,
         ReplyKind::Message,
         kOk},
        {ProduitsCall::UpdateProduit,
         "updateProduit",
         "PUT",
         "produits-update/17",
         {},
         kPayload,
         true,
         ReplyKind::Message,
         kOk},
        {ProduitsCall::DeleteProduit,
         "deleteProduit",
         "DELETE",
         "produits-delete/17",
         {},
         {},
         true,
         ReplyKind::Message,
         kOk},
        {ProduitsCall::Retrait,
         "retraitProduit, a GET that writes",
         "GET",
         "perimes-all",
         {},
         {},
         true,
         ReplyKind::Message,
         kOk},
        {ProduitsCall::ListeRayon, "listeRayon", "GET", "rayons", {}, {}, true, ReplyKind::Answer, "[]"},
        {ProduitsCall::NewRayon,
         "newRayon, trimmed",
         "POST",
         "rayons-store",
         {},
         R"({"rayons":"VITAMINES"})",
         true,
         ReplyKind::Message,
         kOk},
        {ProduitsCall::UpdateRayon,
         "updateRayon",
         "PUT",
         "rayons-update/4",
         {},
         R"({"rayons":"VITAMINES"})",
         true,
         ReplyKind::Message,
         kOk},
        {ProduitsCall::DeleteRayon, "deleteRayon", "DELETE", "rayons-delete/4", {}, {}, true, ReplyKind::Message, kOk},
        {ProduitsCall::MaPharmacie,
         "maPharmacie",
         "GET",
         "ma-pharmacies",
         {},
         {},
         false,
         ReplyKind::Answer,
         R"({"id":1,"nom":"Pharmacie du Niger"})"},
        {ProduitsCall::UpdatePharmacie,
         "updatePharmacie, keys in the order given",
         "PUT",
         "pharmacies/1",
         {},
         R"({"nom":"Pharmacie du Niger","telephone":"+224 622","email":"a@b.gn","pays":"Guinée","ville":"Conakry",)"
         R"("adresse":"Avenue"})",
         false,
         ReplyKind::Answer,
         R"({"message":"ok"})"},
        {ProduitsCall::DeleteDepenses,
         "deleteDepenses",
         "DELETE",
         "depenses-delete/9",
         {},
         {},
         true,
         ReplyKind::Message,
         kOk},
    };
    return all;
}

// Linear lookup of a call's row. qFatal ends the test run if a call has no row, and every
// enumerator has one.
const Spec &specOf(ProduitsCall call)
{
    for (const Spec &s : specs())
        if (s.call == call)
            return s;
    qFatal("no spec");
}

// Spaces around designation and qrcode show that the service trims them, since kPayload has none.
// The whole prices show that they still go out as 500.0 and 700.0.
ProductPayload payload()
{
    ProductPayload p;
    p.rayonId = 2;
    p.designation = QStringLiteral("  PARACÉTAMOL 1G ");
    p.quantite = 40;
    p.prixCession = 500;
    p.prixPublic = 700;
    p.qrcode = QStringLiteral(" QR-9");
    p.datePeremption = QStringLiteral("2027-06-30");
    return p;
}

// Starts the service method for call with arguments matching its Spec row: the page, the search
// that yields the row's raw query, and the ids in the paths, such as 17 for produits-update/17.
// The outcome is returned before the call finishes.
std::shared_ptr<ProduitsOutcome> startProduit(ProduitsCall call)
{
    auto out = std::make_shared<ProduitsOutcome>();
    ApiProduitsService api;
    switch (call) {
    case ProduitsCall::ListeProduits:
        launch(api.listeProduits(2, QStringLiteral("A&B")), out);
        break;
    case ProduitsCall::ListePerimes:
        launch(api.listeProduitPerimes(1, QString()), out);
        break;
    case ProduitsCall::ListeRupture:
        launch(api.listeProduitRupture(3, QStringLiteral("para 500")), out);
        break;
    case ProduitsCall::ListePeremption:
        launch(api.listeProduitPeremption(1, QStringLiteral("É #+%")), out);
        break;
    case ProduitsCall::ListePlusVendu:
        launch(api.listeProduitPlusVendu(1, QStringLiteral("x")), out);
        break;
    case ProduitsCall::ListeVues:
        // listeProduitVues takes only a page, yet its row expects page=3&search= with an empty
        // search.
        launch(api.listeProduitVues(3), out);
        break;
    case ProduitsCall::TousLesProduits:
        launch(api.tousLesProduits(), out);
        break;
    case ProduitsCall::TousPerimes:
        launch(api.tousLesProduitsPerimes(), out);
        break;
    case ProduitsCall::TousRupture:
        launch(api.tousLesProduitsRupture(), out);
        break;
    case ProduitsCall::TousPeremption:
        launch(api.tousLesProduitsPeremption(), out);
        break;
    case ProduitsCall::TousVendus:
        launch(api.tousLesProduitsVendus(), out);
        break;
    case ProduitsCall::NewProduits:
        launch(api.newProduits(payload()), out);
        break;
    case ProduitsCall::UpdateProduit:
        launch(api.updateProduit(17, payload()), out);
        break;
    case ProduitsCall::DeleteProduit:
        launch(api.deleteProduit(17), out);
        break;
    case ProduitsCall::Retrait:
        launch(api.retraitProduit(), out);
        break;
    case ProduitsCall::ListeRayon:
        launch(api.listeRayon(), out);
        break;
    case ProduitsCall::NewRayon:
        // The surrounding spaces come out trimmed in the body, as the row's rayons value VITAMINES
        // shows.
        launch(api.newRayon(QStringLiteral(" VITAMINES  ")), out);
        break;
    case ProduitsCall::UpdateRayon:
        launch(api.updateRayon(4, QStringLiteral("VITAMINES")), out);
        break;
    case ProduitsCall::DeleteRayon:
        launch(api.deleteRayon(4), out);
        break;
    case ProduitsCall::MaPharmacie:
        launch(api.maPharmacie(), out);
        break;
    case ProduitsCall::UpdatePharmacie:
        // Six pairs whose order is the one the row's body and requestLine's key-order check
        // expect.
        launch(api.updatePharmacie(1, {{"nom", "Pharmacie du Niger"},
                                       {"telephone", "+224 622"},
                                       {"email", "a@b.gn"},
                                       {"pays", "Guinée"},
                                       {"ville", "Conakry"},
                                       {"adresse", "Avenue"}}),
               out);
        break;
    case ProduitsCall::DeleteDepenses:
        launch(api.deleteDepenses(9), out);
        break;
    }
    return out;
}

// Key order of an expected body, read by the same RecordedRequest::jsonKeys used on the recorded
// request, so both orders come from one parser.
QStringList keysOf(const QByteArray &json)
{
    RecordedRequest r;
    r.body = json;
    return r.jsonKeys();
}

} // namespace

// Lets ProduitsCall be used as a QTest data column and fetched with QFETCH.
Q_DECLARE_METATYPE(ProduitsCall)

class TestApiProduits : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;

    // Starts the call and waits for done. The lambda keeps QTRY_VERIFY's early return out of a
    // function that returns a value.
    std::shared_ptr<ProduitsOutcome> run(ProduitsCall call)
    {
        auto out = startProduit(call);
        [&] { QTRY_VERIFY(out->done); }();
        return out;
    }

    // Clears the stored token through an immediately called coroutine lambda and waits until it
    // has run.
    void removeToken()
    {
        bool removed = false;
        // The flag is passed as a parameter, not captured. Parameters live in the coroutine frame,
        // while a capture would live in the temporary lambda object, gone once the call first
        // suspends.
        [](bool &flag) -> QCoro::Task<> {
            co_await LocalStore::instance().removeToken();
            flag = true;
        }(removed);
        QTRY_VERIFY(removed);
    }

    void answer(ProduitsCall call, int status, const QByteArray &body)
    {
        const Spec &s = specOf(call);
        env->server().setOverride(s.method, s.path,
                                  DevOverride{status, body, body.startsWith('<') ? "text/html" : "application/json"});
    }

    // Adds the call column and one row per kept spec, named after it, in the order of specs.
    static void addCalls(std::function<bool(const Spec &)> keep)
    {
        QTest::addColumn<ProduitsCall>("call");
        for (const Spec &s : specs())
            if (keep(s))
                QTest::newRow(s.name) << s.call;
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

    void requestLine_data()
    {
        addCalls([](const Spec &) { return true; });
    }
    void requestLine()
    {
        QFETCH(ProduitsCall, call);
        const Spec &s = specOf(call);
        // Each call is answered with its success body, so it completes without error.
        answer(call, 200, s.okReply);
        const auto out = run(call);
        QVERIFY2(out->error.isEmpty(), qPrintable(out->error));
        const auto sent = env->server().requestsTo(s.method, s.path);
        QCOMPARE(sent.size(), 1);
        const RecordedRequest &r = sent.first();
        QCOMPARE(r.rawQuery, s.rawQuery);
        QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer ") + env->token().toUtf8());
        QVERIFY(!r.hasHeader("Accept"));
        if (s.body.isEmpty()) {
            QVERIFY(r.body.isEmpty());
        } else {
            // The parsed bodies are compared first, then the key lists, because QJsonObject
            // equality cannot see the order the keys were written in.
            QCOMPARE(r.json(), QJsonDocument::fromJson(s.body).object());
            QCOMPARE(r.jsonKeys(), keysOf(s.body));
        }
    }

    void searchIsOneValue()
    {
        answer(ProduitsCall::ListeProduits, 200, kEnvelope);
        run(ProduitsCall::ListeProduits);
        const auto sent = env->server().requestsTo("GET", QStringLiteral("produits-v02"));
        // The & in A&B stays inside the one search value when the recorded query is decoded.
        QCOMPARE(sent.first().query(QStringLiteral("search")), QStringLiteral("A&B"));
    }

    // Prices keep a decimal point even when whole, and keep their fraction.
    void payloadDecimals()
    {
        ProductPayload p = payload();
        QVERIFY(p.toJson().toJson().contains("\"prix_cession\":500.0,\"prix_public\":700.0"));
        p.prixCession = 5.5;
        p.prixPublic = 7.7;
        p.quantite = 12;
        const QByteArray json = p.toJson().toJson();
        // quantite stays an integer, without .0, while the prices keep their fractions.
        QVERIFY(json.contains("\"quantite\":12,"));
        QVERIFY(json.contains("\"prix_cession\":5.5,\"prix_public\":7.7"));
    }

    void tokenChecked_data()
    {
        // Only calls that check the token before sending.
        addCalls([](const Spec &s) { return s.tokenChecked; });
    }
    void tokenChecked()
    {
        QFETCH(ProduitsCall, call);
        // With no stored token these calls refuse before any request, so the recorded list stays
        // empty.
        removeToken();
        const auto out = run(call);
        QCOMPARE(out->error, QStringLiteral("Token non trouvé"));
        QCOMPARE(out->kind, ApiError::Kind::Token);
        QCOMPARE(env->server().requests().size(), 0);
    }

    void sentWithoutToken_data()
    {
        addCalls([](const Spec &s) { return !s.tokenChecked; });
    }
    void sentWithoutToken()
    {
        QFETCH(ProduitsCall, call);
        const Spec &s = specOf(call);
        removeToken();
        answer(call, 200, s.okReply);
        run(call);
        const auto sent = env->server().requestsTo(s.method, s.path);
        QCOMPARE(sent.size(), 1);
        // The calls that skip the check go out anyway, with the literal header Bearer null.
        QCOMPARE(sent.first().header("Authorization"), QByteArray("Bearer null"));
    }

    void answerFailures_data()
    {
        QTest::addColumn<ProduitsCall>("call");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        // Covers every Answer call except listeRayon, which follows its own rules below.
        // updatePharmacie, the one write among them, gets 422 and the server's message x. The
        // reads get 500 and the text Erreur serveur 500, ignoring the message. Each also gets a
        // 404 HTML row answered Erreur serveur 404.
        for (const Spec &s : specs()) {
            if (s.kind != ReplyKind::Answer || s.call == ProduitsCall::ListeRayon)
                continue;
            // A refused write says the server's words (reads keep the status's text).
            const bool write = s.call == ProduitsCall::UpdatePharmacie;
            const int status = write ? 422 : 500;
            QTest::addRow("%s %d", s.name, status)
                << s.call << status << QByteArray("{\"message\":\"x\"}")
                << (write ? QStringLiteral("x") : QStringLiteral("Erreur serveur 500"));
            QTest::addRow("%s 404 HTML", s.name)
                << s.call << 404 << QByteArray("<html>absent</html>") << QStringLiteral("Erreur serveur 404");
        }
        // For listeRayon, 401 gives Non autorisé, and other statuses give Erreur serveur without
        // the code, whatever the message.
        QTest::newRow("rayons 401") << ProduitsCall::ListeRayon << 401 << QByteArray("{}")
                                    << QStringLiteral("Non autorisé");
        QTest::newRow("rayons 404, no code")
            << ProduitsCall::ListeRayon << 404 << QByteArray("{}") << QStringLiteral("Erreur serveur");
        QTest::newRow("rayons 500 message")
            << ProduitsCall::ListeRayon << 500 << QByteArray("{\"message\":\"x\"}") << QStringLiteral("Erreur serveur");
    }
    void answerFailures()
    {
        QFETCH(ProduitsCall, call);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        answer(call, status, body);
        // Calls flagged logsBody print the refused body to the debug log. Declaring it keeps it
        // out of the log and fails the row if it is not printed.
        if (specOf(call).logsBody)
            QTest::ignoreMessage(QtDebugMsg, body.constData());
        const auto out = run(call);
        QCOMPARE(out->error, error);
        // Every failure in this table has kind Server.
        QCOMPARE(out->kind, ApiError::Kind::Server);
    }

    void answerShapes_data()
    {
        QTest::addColumn<ProduitsCall>("call");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error"); // empty: any type error
        for (const Spec &s : specs()) {
            // The excel feeds must answer with an array. An object or null is refused with the
            // fixed text Format de réponse inattendu.
            if (s.path.endsWith(QLatin1String("-excel"))) {
                QTest::addRow("%s object", s.name)
                    << s.call << QByteArray("{\"data\":[]}") << QStringLiteral("Format de réponse inattendu");
                QTest::addRow("%s null", s.name)
                    << s.call << QByteArray("null") << QStringLiteral("Format de réponse inattendu");
            }
        }
        // For these three only the kind is checked: a product list answered with an array, a shelf
        // list answered with an object, and a pharmacy answered with an array.
        QTest::newRow("listeProduits array") << ProduitsCall::ListeProduits << QByteArray("[]") << QString();
        QTest::newRow("rayons object") << ProduitsCall::ListeRayon << QByteArray("{}") << QString();
        QTest::newRow("maPharmacie array") << ProduitsCall::MaPharmacie << QByteArray("[{}]") << QString();
    }
    void answerShapes()
    {
        QFETCH(ProduitsCall, call);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        answer(call, 200, body);
        const auto out = run(call);
        QCOMPARE(out->kind, ApiError::Kind::Type);
        if (!error.isEmpty())
            QCOMPARE(out->error, error);
    }

    void messageFailures_data()
    {
        QTest::addColumn<ProduitsCall>("call");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error"); // empty: the decoder's error
        // Four rows per Message call. A 422 gives the server's message; a 400 with an empty object
        // or HTML gives Erreur serveur; a 500 with HTML gives ErrorText::unknownOutcome.
        for (const Spec &s : specs()) {
            if (s.kind != ReplyKind::Message)
                continue;
            QTest::addRow("%s 422 message", s.name)
                << s.call << 422 << QByteArray("{\"message\":\"La désignation existe déjà\"}")
                << QStringLiteral("La désignation existe déjà");
            QTest::addRow("%s 400 {}", s.name) << s.call << 400 << QByteArray("{}") << QStringLiteral("Erreur serveur");
            QTest::addRow("%s 400 HTML", s.name)
                << s.call << 400 << QByteArray("<html>Error</html>") << QStringLiteral("Erreur serveur");
            // A 5xx may follow the record: an unknown outcome.
            QTest::addRow("%s 500 HTML", s.name)
                << s.call << 500 << QByteArray("<html>Error</html>") << ErrorText::unknownOutcome();
        }
    }
    void messageFailures()
    {
        QFETCH(ProduitsCall, call);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        answer(call, status, body);
        const auto out = run(call);
        if (error.isEmpty()) {
            QCOMPARE(out->kind, ApiError::Kind::Decode);
        } else {
            QCOMPARE(out->error, error);
            // The kind is Unknown from 500 up and Server below it.
            QCOMPARE(out->kind, status >= 500 ? ApiError::Kind::Unknown : ApiError::Kind::Server);
        }
    }

    // A 200 without `message` is the success it is, with the write's own text;
    // a `message` that is not a text is a type error.
    void messageOf200_data()
    {
        QTest::addColumn<ProduitsCall>("call");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text"); // empty: type error
        // Rows pair a 200 body with the text the call must return. A text message is used as it
        // stands, and a missing or null message falls back to the service's default for that
        // write.
        QTest::newRow("new, server text") << ProduitsCall::NewProduits << QByteArray("{\"message\":\"Produit ajouté\"}")
                                          << QStringLiteral("Produit ajouté");
        QTest::newRow("new, no message") << ProduitsCall::NewProduits << QByteArray("{}")
                                         << ApiProduitsService::newProduitDefault();
        QTest::newRow("update, no message")
            << ProduitsCall::UpdateProduit << QByteArray("{}") << ApiProduitsService::updateProduitDefault();
        QTest::newRow("delete, null message") << ProduitsCall::DeleteProduit << QByteArray("{\"message\":null}")
                                              << ApiProduitsService::deleteProduitDefault();
        QTest::newRow("retrait, no message")
            << ProduitsCall::Retrait << QByteArray("{}") << ApiProduitsService::retraitDefault();
        QTest::newRow("depense, no message")
            << ProduitsCall::DeleteDepenses << QByteArray("{}") << ApiProduitsService::deleteDepenseDefault();
        // Recorded whatever the body: the write's own text.
        QTest::newRow("rayon, message 3")
            << ProduitsCall::NewRayon << QByteArray("{\"message\":3}") << ApiProduitsService::newRayonDefault();
        QTest::newRow("rayon, HTML") << ProduitsCall::NewRayon << QByteArray("<html>ok</html>")
                                     << ApiProduitsService::newRayonDefault();
    }
    void messageOf200()
    {
        QFETCH(ProduitsCall, call);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        answer(call, 200, body);
        const auto out = run(call);
        if (text.isEmpty()) {
            QCOMPARE(out->kind, ApiError::Kind::Type);
        } else {
            QVERIFY2(out->error.isEmpty(), qPrintable(out->error));
            // The success result is the text itself.
            QCOMPARE(out->value.toString(), text);
        }
    }

    // The stand-in server answers as the catalogue relies on.
    void serverLists()
    {
        auto page = std::make_shared<ProduitsOutcome>();
        launch(ApiProduitsService().listeProduits(1, QString()), page);
        QTRY_VERIFY(page->done);
        // Ten rows to a page and three pages, which fits the 30 products tousLesProduits returns
        // in serverFeeds.
        const ProductPageEnvelope env1 = ProductPageEnvelope::read(page->value);
        QCOMPARE(env1.data.size(), 10);
        QCOMPARE(env1.currentPage, 1);
        QCOMPARE(env1.lastPage, 3);
        // Each listed product carries its shelf, with the shelf's name as text.
        for (const QJsonValue &p : env1.data)
            QVERIFY(p[QStringLiteral("rayon")][QStringLiteral("rayons")].isString());

        // Returns the outcome unfinished; each caller waits on it.
        const auto search = [](const QString &text) {
            auto out = std::make_shared<ProduitsOutcome>();
            launch(ApiProduitsService().listeProduits(1, text), out);
            return out;
        };
        // An accented lowercase search finds two products, all on one page.
        auto found = search(QStringLiteral("paracétamol"));
        QTRY_VERIFY(found->done);
        QCOMPARE(ProductPageEnvelope::read(found->value).data.size(), 2);
        QCOMPARE(ProductPageEnvelope::read(found->value).lastPage, 1);
    }

    // The feeds select products as a real server would: by expiry date and stock.
    void serverFeeds_data()
    {
        QTest::addColumn<ProduitsCall>("call");
        QTest::addColumn<int>("rule"); // 0 expired, 1 out of stock, 2 expiring within six months
        QTest::newRow("expired") << ProduitsCall::TousPerimes << 0;
        QTest::newRow("out of stock") << ProduitsCall::TousRupture << 1;
        QTest::newRow("expiring") << ProduitsCall::TousPeremption << 2;
    }
    void serverFeeds()
    {
        QFETCH(ProduitsCall, call);
        QFETCH(int, rule);
        const QDate today = QDate::currentDate();
        // Rule 0 keeps an expiry strictly before today. Rule 1 keeps a quantity at or below zero.
        // Rule 2 keeps an expiry from today up to six months ahead, both ends included, so a
        // product expiring today counts as expiring, not expired.
        const auto keeps = [&](const QJsonObject &p) {
            const QDate exp = QDate::fromString(p.value(QStringLiteral("date_peremption")).toString(), Qt::ISODate);
            if (rule == 0)
                return exp < today;
            if (rule == 1)
                return p.value(QStringLiteral("quantite")).toDouble() <= 0;
            return exp >= today && exp <= today.addMonths(6);
        };
        QSet<int> expected;
        for (const QJsonValue &p : env->server().table(QStringLiteral("produits")))
            if (keeps(p.toObject()))
                expected.insert(p[QStringLiteral("id")].toInt());
        QVERIFY(!expected.isEmpty()); // the demo data has products of every kind
        const auto out = run(call);
        QVERIFY2(out->error.isEmpty(), qPrintable(out->error));
        QSet<int> got;
        // Starts empty, which every date compares at or above, so the first row always passes.
        QString previousDate;
        for (const QJsonValue &p : out->value.toArray()) {
            got.insert(p[QStringLiteral("id")].toInt());
            QVERIFY(p.toObject().contains(QStringLiteral("rayon")));
            if (rule != 1) { // expiry lists read soonest first
                // ISO yyyy-MM-dd texts sort as the dates do, so a text comparison checks date
                // order.
                QVERIFY(p[QStringLiteral("date_peremption")].toString() >= previousDate);
                previousDate = p[QStringLiteral("date_peremption")].toString();
            }
        }
        // Compared as sets, so only membership is checked here; order was checked in the loop.
        QCOMPARE(got, expected);
        // The full export returns all 30 products, without paging.
        QCOMPARE(run(ProduitsCall::TousLesProduits)->value.toArray().size(), 30);
        const QJsonArray sellers = run(ProduitsCall::TousVendus)->value.toArray();
        QVERIFY(!sellers.isEmpty());
        // The first best-seller row must carry shelf, name, quantity and total amount.
        for (const char *key : {"rayons", "designation", "quantite", "montant_total"})
            QVERIFY(sellers.at(0).toObject().contains(QLatin1String(key)));
    }

    void serverProductLifecycle()
    {
        // Runs a write returning text and hands back its outcome unfinished.
        const auto write = [](QCoro::Task<QString> task) {
            auto out = std::make_shared<ProduitsOutcome>();
            launch(std::move(task), out);
            return out;
        };
        ProductPayload p = payload();
        auto created = write(ApiProduitsService().newProduits(p));
        QTRY_VERIFY(created->done);
        QCOMPARE(created->value.toString(), QStringLiteral("Produit enregistré avec succès"));
        const QJsonArray all = env->server().table(QStringLiteral("produits"));
        // The new product is the last row of the table, and its designation is stored trimmed.
        const QJsonObject stored = all.last().toObject();
        QCOMPARE(stored.value(QStringLiteral("designation")).toString(), QStringLiteral("PARACÉTAMOL 1G"));
        QCOMPARE(stored.value(QStringLiteral("prix_public")).toDouble(), 700.0);
        const qint64 id = stored.value(QStringLiteral("id")).toInteger();

        // Creating the same payload again is refused with the server's own message.
        auto twice = write(ApiProduitsService().newProduits(p));
        QTRY_VERIFY(twice->done);
        QCOMPARE(twice->error, QStringLiteral("Ce produit existe déjà."));

        // Shelf 42 does not exist, so the update is refused. With shelf 4 the next update succeeds
        // and the quantity 7 is stored.
        p.rayonId = 42;
        auto badShelf = write(ApiProduitsService().updateProduit(id, p));
        QTRY_VERIFY(badShelf->done);
        QCOMPARE(badShelf->error, QStringLiteral("Le rayon sélectionné est invalide."));
        p.rayonId = 4;
        p.quantite = 7;
        auto updated = write(ApiProduitsService().updateProduit(id, p));
        QTRY_VERIFY(updated->done);
        QCOMPARE(updated->value.toString(), QStringLiteral("Produit modifié avec succès"));
        QCOMPARE(env->server().findById(QStringLiteral("produits"), id)->value(QStringLiteral("quantite")).toInt(), 7);

        auto removed = write(ApiProduitsService().deleteProduit(id));
        QTRY_VERIFY(removed->done);
        QCOMPARE(removed->value.toString(), QStringLiteral("Produit supprimé avec succès"));
        QVERIFY(!env->server().findById(QStringLiteral("produits"), id));
        // A second delete of the same id finds nothing.
        auto again = write(ApiProduitsService().deleteProduit(id));
        QTRY_VERIFY(again->done);
        QCOMPARE(again->error, QStringLiteral("Produit introuvable"));
    }

    void serverShelves()
    {
        const auto out = run(ProduitsCall::ListeRayon);
        // Seven shelves, ANTIBIOTIQUES first.
        QCOMPARE(out->value.toArray().size(), 7);
        QCOMPARE(out->value.toArray().at(0)[QStringLiteral("rayons")].toString(), QStringLiteral("ANTIBIOTIQUES"));
        // Once the token is revoked, the shelf list is refused with Non autorisé.
        env->server().revokeTokens();
        QCOMPARE(run(ProduitsCall::ListeRayon)->error, QStringLiteral("Non autorisé"));
    }

    void envelope_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("rows"); // -1: refused
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("last");
        // Paging is read from meta only: top-level paging, a page given as text and a page with a
        // fraction are all refused. A null or missing data array reads as zero rows, not as an
        // error.
        QTest::newRow("paging under meta")
            << QByteArray(R"({"data":[{"id":1},{"id":2}],"meta":{"current_page":2,"last_page":9}})") << 2 << 2 << 9;
        QTest::newRow("null data") << QByteArray(R"({"data":null,"meta":{"current_page":1,"last_page":1}})") << 0 << 1
                                   << 1;
        QTest::newRow("missing data") << QByteArray(R"({"meta":{"current_page":1,"last_page":3}})") << 0 << 1 << 3;
        QTest::newRow("paging at the top level")
            << QByteArray(R"({"data":[],"current_page":1,"last_page":1})") << -1 << 0 << 0;
        QTest::newRow("page as text") << QByteArray(R"({"data":[],"meta":{"current_page":"1","last_page":1}})") << -1
                                      << 0 << 0;
        QTest::newRow("page with a fraction")
            << QByteArray(R"({"data":[],"meta":{"current_page":1,"last_page":1.5}})") << -1 << 0 << 0;
    }
    void envelope()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, rows);
        QFETCH(int, current);
        QFETCH(int, last);
        const QJsonObject reply = QJsonDocument::fromJson(body).object();
        // Refused rows must throw ApiError; the page columns are not used for them.
        if (rows < 0) {
            QVERIFY_THROWS_EXCEPTION(ApiError, ProductPageEnvelope::read(reply));
            return;
        }
        const ProductPageEnvelope e = ProductPageEnvelope::read(reply);
        QCOMPARE(e.data.size(), rows);
        QCOMPARE(e.currentPage, current);
        QCOMPARE(e.lastPage, last);
    }
};

MIRVOLA_TEST_MAIN(TestApiProduits)
#include "tst_api_produits.moc"
