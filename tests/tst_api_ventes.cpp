// The sales request class against the stand-in server: request lines, headers and
// bodies, the token check, error texts and the server behaviour the pages rely on.
#include "core/api_error.h"
#include "core/http.h"
#include "core/store.h"
#include "models/sales.h"
#include "services/api_ventes.h"
#include "support/fixture.h"
#include "support/test_main.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTest>
#include <functional>
#include <memory>

namespace {

// Like Outcome, but also keeps the call's result as a QJsonValue, so rows of different result
// types compare through one field. A std::exception other than ApiError fills only `error`, and
// `kind` keeps its Server default.
struct VentesOutcome
{
    bool done = false;
    QJsonValue value;
    QString error;
    ApiError::Kind kind = ApiError::Kind::Server;
};

// venteJson overloads turn each result type of the sales methods into a QJsonValue. captureVente
// picks one by the awaited type.
QJsonValue venteJson(const QJsonObject &o)
{
    return o;
}
QJsonValue venteJson(const QString &s)
{
    return s;
}
QJsonValue venteJson(const QList<RetourProduit> &list)
{
    // The return list is rebuilt from the record's accessors, not copied from the server reply.
    // Tests therefore see the parsed record: designation and the user fields appear flat. `id` and
    // `prenom` are not copied, so they can be checked only through which elements are dropped.
    QJsonArray a;
    for (const RetourProduit &r : list)
        a.append(QJsonObject{{"designation", r.designation()},
                             {"quantite", r.quantite()},
                             {"prix_cession", r.prixCession()},
                             {"created_at", r.createdAt()},
                             {"nom", r.nom()},
                             {"matricule", r.matricule()},
                             {"avatar", r.avatar()}});
    return a;
}
QJsonValue venteJson(const ApiVenteService::Retours &retours)
{
    // A Retours result compares through its list only.
    return venteJson(retours.list);
}

// A return element as the server sends it, with one key replaced or removed.
QByteArray returnElement(const QString &key = QString(), const QJsonValue &value = QJsonValue::Undefined)
{
    // Baseline element that the sales method reads as a valid return. An empty key returns it
    // unchanged.
    QJsonObject o{{"id", 7},
                  {"quantite", 3},
                  {"prix_cession", 1250.0},
                  {"created_at", "2026-12-15T09:30:00.000000Z"},
                  {"produit", QJsonObject{{"designation", "IBUPROFÈNE 400MG"}}},
                  {"user", QJsonObject{{"nom", "CAMARA"},
                                       {"prenom", "AÏSSATOU"},
                                       {"matricule", "MRV-001"},
                                       {"avatar", QJsonValue::Null}}}};
    // A key of the form "user.x" edits the nested user object; `mid(5)` drops the five-character
    // "user." prefix. For example, ("user.avatar", 5) makes the avatar a number, and
    // ("user.prenom") with no value removes prenom.
    if (key.startsWith("user.")) {
        QJsonObject user = o["user"].toObject();
        if (value.isUndefined())
            user.remove(key.mid(5));
        else
            user[key.mid(5)] = value;
        o["user"] = user;
    } else if (!key.isEmpty()) {
        // An undefined value removes the key; any other value, including Null, replaces it. For
        // example, ("id") deletes id and ("id", 0) sets it to zero.
        if (value.isUndefined())
            o.remove(key);
        else
            o[key] = value;
    }
    // Compact output so the element can be spliced into a list with "[" and ",".
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Awaits the task and stores its converted result. An ApiError supplies message and kind; any
// other std::exception gives only its what() text, read as UTF-8. `done` is set in all three
// cases.
template <typename T> QCoro::Task<> captureVente(QCoro::Task<T> task, VentesOutcome *out)
{
    try {
        out->value = venteJson(co_await std::move(task));
    } catch (const ApiError &e) {
        out->error = e.message();
        out->kind = e.kind();
    } catch (const std::exception &e) {
        out->error = QString::fromUtf8(e.what());
    }
    out->done = true;
}

// One value per sales method under test. startVente, ventePathOf and venteMethodOf each switch
// over it, giving fixed arguments, path and HTTP method. The three switches must stay in step: the
// expected path carries the same id that startVente passes.
enum class VentesCall {
    FactureAttente,
    FactureRegler,
    FactureNonRegler,
    ConfirmeFacture,
    DeleteFacture,
    DeletePaniers,
    JournalVente,
    CloturerVente,
    ListeRetours,
    RetournerProduit,
};

// Starts one method with fixed arguments; the outcome fills in when it ends.
std::shared_ptr<VentesOutcome> startVente(VentesCall call, QObject *owner = nullptr, const QString &search = QString())
{
    // The caller keeps the shared pointer, and captureVente writes through the raw pointer taken
    // here.
    auto out = std::make_shared<VentesOutcome>();
    ApiVenteService api(owner);
    // The lambda is called at once and returns the capture task for the chosen call. The fixed
    // arguments match requestLine_data: FactureRegler page 2 with search "ab"; RetournerProduit id
    // 5, quantity 2. Only FactureAttente takes the caller's search.
    QCoro::Task<> task = [&]() -> QCoro::Task<> {
        switch (call) {
        case VentesCall::FactureAttente:
            return captureVente(api.factureAttente(1, search), out.get());
        case VentesCall::FactureRegler:
            return captureVente(api.factureRegler(2, QStringLiteral("ab")), out.get());
        case VentesCall::FactureNonRegler:
            return captureVente(api.factureNonRegler(1, QStringLiteral("sow")), out.get());
        case VentesCall::ConfirmeFacture:
            return captureVente(api.confirmeFacture(3), out.get());
        case VentesCall::DeleteFacture:
            return captureVente(api.deleteFacture(7), out.get());
        case VentesCall::DeletePaniers:
            return captureVente(api.deletePaniers(5), out.get());
        case VentesCall::JournalVente:
            return captureVente(
                api.journalVente(QStringLiteral("2026-12-01"), QStringLiteral("2026-12-15"), 1, QString()), out.get());
        case VentesCall::CloturerVente:
            return captureVente(api.cloturerVente(), out.get());
        case VentesCall::ListeRetours:
            return captureVente(api.listeRetours(QStringLiteral("2026-12-01"), QStringLiteral("2026-12-15")),
                                out.get());
        case VentesCall::RetournerProduit:
            return captureVente(api.retournerProduit(QStringLiteral("2026-12-15"), 5, 2), out.get());
        }
        // Reached only for a value outside the enumerators.
        return captureVente(api.cloturerVente(), out.get());
    }();
    // The capture coroutine owns the outcome through the shared pointer's target;
    // the task may go, the coroutine runs to its end.
    Q_UNUSED(task);
    return out;
}

// Paths the server records, compared exactly. The ids inside them (3, 7, 5) are the ones
// startVente passes, so changing an argument there means changing it here too.
QString ventePathOf(VentesCall call)
{
    switch (call) {
    case VentesCall::FactureAttente:
        return QStringLiteral("ventes-en-attente-v02");
    case VentesCall::FactureRegler:
        return QStringLiteral("ventes-regler-v02");
    case VentesCall::FactureNonRegler:
        return QStringLiteral("ventes-non-regler-02");
    case VentesCall::ConfirmeFacture:
        return QStringLiteral("ventes-en-attente/3");
    case VentesCall::DeleteFacture:
        return QStringLiteral("ventes-supprime/7");
    case VentesCall::DeletePaniers:
        return QStringLiteral("paniers-delete/5");
    case VentesCall::JournalVente:
        return QStringLiteral("ventes-historic");
    case VentesCall::CloturerVente:
        return QStringLiteral("cloturer");
    case VentesCall::ListeRetours:
        return QStringLiteral("ventes-retourner");
    case VentesCall::RetournerProduit:
        return QStringLiteral("ventes-annuler");
    }
    return {};
}

// DeletePaniers is a DELETE and the two return calls are POSTs. Every other call is a GET,
// including the confirm, delete-sale and closing writes. The overrides and requestsTo rely on this
// to reach the right route.
QByteArray venteMethodOf(VentesCall call)
{
    switch (call) {
    case VentesCall::DeletePaniers:
        return "DELETE";
    case VentesCall::ListeRetours:
    case VentesCall::RetournerProduit:
        return "POST";
    default:
        return "GET";
    }
}

// Collects the `identifiant` of each row of the envelope's `data` array, in order. A missing or
// non-array `data` gives an empty list.
QStringList designationsOf(const QJsonValue &envelope)
{
    QStringList out;
    for (const QJsonValue &row : envelope[QStringLiteral("data")].toArray())
        out << row[QStringLiteral("identifiant")].toString();
    return out;
}

} // namespace

// Lets the data tables carry VentesCall values.
Q_DECLARE_METATYPE(VentesCall)

class TestApiVentes : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;

    // The wait sits inside a lambda, so a QTRY_VERIFY timeout returns from the lambda only. run
    // still returns the outcome, possibly with `done` false, after the failure is recorded.
    std::shared_ptr<VentesOutcome> run(VentesCall call, QObject *owner = nullptr, const QString &search = QString())
    {
        auto out = startVente(call, owner, search);
        [&] { QTRY_VERIFY(out->done); }();
        return out;
    }

private slots:
    // The environment is built on first use, then reset for every later test. signIn stores a
    // fresh token each time.
    void init()
    {
        if (!env)
            env = std::make_unique<TestEnv>();
        else
            env->reset();
        env->signIn();
    }

    // Empty contentType or accept means the header must be absent. Reads send a JSON Content-Type
    // and no Accept, and an empty search still appears as `search=`. Closing sends only Accept.
    // The two return writes send form bodies with Accept set to JSON. The journal query is ordered
    // page, search, date_debut, date_fin.
    void requestLine_data()
    {
        QTest::addColumn<VentesCall>("call");
        QTest::addColumn<QByteArray>("rawQuery");
        QTest::addColumn<QByteArray>("contentType"); // empty: absent
        QTest::addColumn<QByteArray>("accept");      // empty: absent
        QTest::addColumn<QByteArray>("body");
        const QByteArray json("application/json");
        const QByteArray form("application/x-www-form-urlencoded");
        QTest::newRow("factureAttente") << VentesCall::FactureAttente << QByteArray("page=1&search=") << json
                                        << QByteArray() << QByteArray();
        QTest::newRow("factureRegler") << VentesCall::FactureRegler << QByteArray("page=2&search=ab") << json
                                       << QByteArray() << QByteArray();
        QTest::newRow("factureNonRegler, no v before 02")
            << VentesCall::FactureNonRegler << QByteArray("page=1&search=sow") << json << QByteArray() << QByteArray();
        QTest::newRow("confirmeFacture is a GET")
            << VentesCall::ConfirmeFacture << QByteArray() << json << QByteArray() << QByteArray();
        QTest::newRow("deleteFacture is a GET")
            << VentesCall::DeleteFacture << QByteArray() << json << QByteArray() << QByteArray();
        QTest::newRow("deletePaniers") << VentesCall::DeletePaniers << QByteArray() << json << QByteArray()
                                       << QByteArray();
        QTest::newRow("journalVente") << VentesCall::JournalVente
                                      << QByteArray("page=1&search=&date_debut=2026-12-01&date_fin=2026-12-15") << json
                                      << QByteArray() << QByteArray();
        QTest::newRow("cloturerVente") << VentesCall::CloturerVente << QByteArray() << QByteArray() << json
                                       << QByteArray();
        QTest::newRow("listeRetours, form") << VentesCall::ListeRetours << QByteArray() << form << json
                                            << QByteArray("date_debut=2026-12-01&date_fin=2026-12-15");
        QTest::newRow("retournerProduit, form") << VentesCall::RetournerProduit << QByteArray() << form << json
                                                << QByteArray("id=5&quantite=2&dateEnreg=2026-12-15");
    }
    // requestsTo keeps only requests matching the call's method and path. Each header is checked
    // twice, for presence and for value, so a header sent with an empty value still fails where
    // none is expected.
    void requestLine()
    {
        QFETCH(VentesCall, call);
        QFETCH(QByteArray, rawQuery);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, accept);
        QFETCH(QByteArray, body);
        run(call);
        const auto sent = env->server().requestsTo(venteMethodOf(call), ventePathOf(call));
        QCOMPARE(sent.size(), 1);
        const RecordedRequest &r = sent.first();
        QCOMPARE(r.rawQuery.toUtf8(), rawQuery);
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer ") + env->token().toUtf8());
        QCOMPARE(r.hasHeader("Content-Type"), !contentType.isEmpty());
        QCOMPARE(r.header("Content-Type"), contentType);
        QCOMPARE(r.hasHeader("Accept"), !accept.isEmpty());
        QCOMPARE(r.header("Accept"), accept);
        QCOMPARE(r.body, body);
    }

    // A search holding `&`, a space and `#` must survive encoding. query() checks that the server
    // decodes it back whole; rawQuery checks the wire form `a%26b+c%23`.
    void searchReachesServerWhole()
    {
        run(VentesCall::FactureAttente, nullptr, QStringLiteral("a&b c#"));
        const auto sent = env->server().requestsTo("GET", QStringLiteral("ventes-en-attente-v02"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().query(QStringLiteral("search")), QStringLiteral("a&b c#"));
        QCOMPARE(sent.first().rawQuery, QStringLiteral("page=1&search=a%26b+c%23"));
    }

    // The three writes that must refuse to send without a stored token.
    void tokenCheck_data()
    {
        QTest::addColumn<VentesCall>("call");
        QTest::newRow("confirmeFacture") << VentesCall::ConfirmeFacture;
        QTest::newRow("deleteFacture") << VentesCall::DeleteFacture;
        QTest::newRow("deletePaniers") << VentesCall::DeletePaniers;
    }
    // removeToken is awaited in a coroutine that raises the flag when it completes, and
    // QTRY_VERIFY waits for it. The call must then fail with kind Token. The zero count covers
    // every request logged since init.
    void tokenCheck()
    {
        QFETCH(VentesCall, call);
        bool removed = false;
        [](bool &flag) -> QCoro::Task<> {
            co_await LocalStore::instance().removeToken();
            flag = true;
        }(removed);
        QTRY_VERIFY(removed);
        const auto out = run(call);
        QCOMPARE(out->error, QStringLiteral("Token non trouvé"));
        QCOMPARE(out->kind, ApiError::Kind::Token);
        QCOMPARE(env->server().requests().size(), 0); // nothing sent
    }

    // Reads behave differently from the writes above: with no token they are still sent, with
    // "Bearer null". The server's 401 becomes the plain status text.
    void readsWithoutTokenStillSend()
    {
        bool removed = false;
        [](bool &flag) -> QCoro::Task<> {
            co_await LocalStore::instance().removeToken();
            flag = true;
        }(removed);
        QTRY_VERIFY(removed);
        const auto out = run(VentesCall::FactureRegler);
        QCOMPARE(out->error, QStringLiteral("Erreur serveur 401"));
        const auto sent = env->server().requestsTo("GET", QStringLiteral("ventes-regler-v02"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().header("Authorization"), QByteArray("Bearer null"));
    }

    // A failed read's text is only the status. The body is ignored, whether it holds a JSON
    // `message` or HTML.
    void readFailures_data()
    {
        QTest::addColumn<VentesCall>("call");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        QTest::newRow("attente 500 with message")
            << VentesCall::FactureAttente << 500 << QByteArray("{\"message\":\"x\"}") << "Erreur serveur 500";
        QTest::newRow("regler 404") << VentesCall::FactureRegler << 404 << QByteArray("{}") << "Erreur serveur 404";
        QTest::newRow("non regler 500 HTML, not decoded")
            << VentesCall::FactureNonRegler << 500 << QByteArray("<html>oops</html>") << "Erreur serveur 500";
        QTest::newRow("journal 503") << VentesCall::JournalVente << 503 << QByteArray("{}") << "Erreur serveur 503";
    }
    void readFailures()
    {
        QFETCH(VentesCall, call);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        // The content type follows the body's first byte, so HTML bodies are served as text/html
        // and JSON bodies as application/json.
        env->server().setOverride(venteMethodOf(call), ventePathOf(call),
                                  DevOverride{status, body, body.startsWith('<') ? "text/html" : "application/json"});
        const auto out = run(call);
        QCOMPARE(out->error, error);
        QCOMPARE(out->kind, ApiError::Kind::Server);
    }

    // A 200 whose body is an array or a JSON string, where an object is expected, gives kind Type.
    void readOfWrongShapeIsTypeError()
    {
        env->server().setOverride("GET", ventePathOf(VentesCall::FactureAttente), DevOverride{200, "[]"});
        QCOMPARE(run(VentesCall::FactureAttente)->kind, ApiError::Kind::Type);
        env->server().setOverride("GET", ventePathOf(VentesCall::JournalVente), DevOverride{200, "\"x\""});
        QCOMPARE(run(VentesCall::JournalVente)->kind, ApiError::Kind::Type);
    }

    // addRow builds each row name from the write's name. A 4xx with a `message` gives that text. A
    // 4xx with `{}` or HTML gives "Erreur serveur" without the status, unlike reads.
    void writeFailures_data()
    {
        QTest::addColumn<VentesCall>("call");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error"); // empty: the decoder's own error
        const QList<QPair<const char *, VentesCall>> writes{{"confirmeFacture", VentesCall::ConfirmeFacture},
                                                            {"deleteFacture", VentesCall::DeleteFacture},
                                                            {"deletePaniers", VentesCall::DeletePaniers},
                                                            {"cloturerVente", VentesCall::CloturerVente},
                                                            {"retournerProduit", VentesCall::RetournerProduit}};
        for (const auto &[name, call] : writes) {
            QTest::addRow("%s 422 message", name)
                << call << 422 << QByteArray("{\"message\":\"Refusé par le serveur\"}") << "Refusé par le serveur";
            QTest::addRow("%s 400 {}", name) << call << 400 << QByteArray("{}") << "Erreur serveur";
            QTest::addRow("%s 400 HTML", name)
                << call << 400 << QByteArray("<html><body>Error</body></html>") << "Erreur serveur";
            // A 5xx may follow the record: an unknown outcome, the server's words first.
            QTest::addRow("%s 503 message", name) << call << 503 << QByteArray("{\"message\":\"Base indisponible\"}")
                                                  << "Base indisponible. " + ErrorText::unknownOutcome();
        }
    }
    // Kind follows the status: Unknown from 500 up, Server below.
    void writeFailures()
    {
        QFETCH(VentesCall, call);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        env->server().setOverride(venteMethodOf(call), ventePathOf(call),
                                  DevOverride{status, body, body.startsWith('<') ? "text/html" : "application/json"});
        const auto out = run(call);
        QVERIFY(out->done);
        if (error.isEmpty()) {
            QCOMPARE(out->kind, ApiError::Kind::Decode);
        } else {
            QCOMPARE(out->error, error);
            QCOMPARE(out->kind, status >= 500 ? ApiError::Kind::Unknown : ApiError::Kind::Server);
        }
    }

    // A 200 without `message` must read as the success it is.
    void writeWithoutMessageSucceeds_data()
    {
        // Each write has its own fallback text, exposed as a static method; a 200 of `{}` must
        // return exactly that text.
        QTest::addColumn<VentesCall>("call");
        QTest::addColumn<QString>("text");
        QTest::newRow("confirmeFacture") << VentesCall::ConfirmeFacture << ApiVenteService::confirmeDefault();
        QTest::newRow("deleteFacture") << VentesCall::DeleteFacture << ApiVenteService::deleteFactureDefault();
        QTest::newRow("deletePaniers") << VentesCall::DeletePaniers << ApiVenteService::deletePaniersDefault();
        QTest::newRow("cloturerVente") << VentesCall::CloturerVente << ApiVenteService::cloturerDefault();
    }
    void writeWithoutMessageSucceeds()
    {
        QFETCH(VentesCall, call);
        QFETCH(QString, text);
        env->server().setOverride(venteMethodOf(call), ventePathOf(call), DevOverride{200, "{}"});
        const auto out = run(call);
        QVERIFY2(out->error.isEmpty(), qPrintable(out->error));
        QCOMPARE(out->value.toString(), text);
    }

    void writeReturnsServerMessage()
    {
        // A text `message` in a 200 replaces the write's fallback.
        env->server().setOverride("GET", ventePathOf(VentesCall::CloturerVente),
                                  DevOverride{200, "{\"message\":\"Journée close\"}"});
        QCOMPARE(run(VentesCall::CloturerVente)->value.toString(), QStringLiteral("Journée close"));
        // A 200 is recorded whatever its body: a `message` that is not a text, or
        // a body that is not JSON, gives the write's own text.
        env->server().setOverride("GET", ventePathOf(VentesCall::DeleteFacture), DevOverride{200, "{\"message\":42}"});
        QCOMPARE(run(VentesCall::DeleteFacture)->value.toString(), ApiVenteService::deleteFactureDefault());
        env->server().setOverride("GET", ventePathOf(VentesCall::ConfirmeFacture),
                                  DevOverride{200, "<html>", "text/html"});
        QCOMPARE(run(VentesCall::ConfirmeFacture)->value.toString(), ApiVenteService::confirmeDefault());
    }

    // On failure listeRetours logs the status and the raw body through qDebug. ignoreMessage
    // expects exactly those two lines, and QTest fails the test if either is missing. The error
    // returned to the page is a fixed text, not the server's message.
    void listeRetoursFailureLogsAndHidesMessage()
    {
        env->server().setOverride("POST", ventePathOf(VentesCall::ListeRetours),
                                  DevOverride{500, "{\"message\":\"Base indisponible\"}"});
        QTest::ignoreMessage(QtDebugMsg, "500");
        QTest::ignoreMessage(QtDebugMsg, "{\"message\":\"Base indisponible\"}");
        const auto out = run(VentesCall::ListeRetours);
        QCOMPARE(out->error, QStringLiteral("Erreur de chargement"));
    }

    void listeRetoursShapes_data()
    {
        // Each `list` puts the good element first and a variant second. A count of 2 means the
        // variant was accepted, 1 that it was dropped, and -1 that the whole call raised a Type
        // error.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("count"); // -1: type error
        const QByteArray good = returnElement();
        auto list = [&good](const QByteArray &second) { return "[" + good + "," + second + "]"; };
        QTest::newRow("empty array") << QByteArray("[]") << 0;
        QTest::newRow("two records") << list(good) << 2;
        // A price given as padded text is read as a number. A quantity given as text is dropped
        // (below), so the two fields differ here.
        QTest::newRow("price as a text") << list(returnElement("prix_cession", " 1250.5 ")) << 2;
        QTest::newRow("avatar as a text") << list(returnElement("user.avatar", "a.png")) << 2;
        QTest::newRow("quantity 2.0 counts 2") << list(returnElement("quantite", 2.0)) << 2;
        QTest::newRow("object instead of array") << QByteArray("{}") << -1;
        // Of a mixed list only the returns that read whole; none of them fails the list.
        QTest::newRow("element not an object") << list("3") << 1;
        QTest::newRow("price null") << list(returnElement("prix_cession", QJsonValue::Null)) << 1;
        QTest::newRow("price not a number") << list(returnElement("prix_cession", "gratuit")) << 1;
        QTest::newRow("quantity as a text") << list(returnElement("quantite", "3")) << 1;
        QTest::newRow("quantity -1") << list(returnElement("quantite", -1)) << 1;
        QTest::newRow("id missing") << list(returnElement("id")) << 1;
        QTest::newRow("id 0") << list(returnElement("id", 0)) << 1;
        QTest::newRow("user missing") << list(returnElement("user")) << 1;
        QTest::newRow("prenom missing") << list(returnElement("user.prenom")) << 1;
        QTest::newRow("avatar a number") << list(returnElement("user.avatar", 5)) << 1;
        QTest::newRow("designation missing") << list(returnElement("produit", QJsonObject())) << 1;
        QTest::newRow("created_at a number") << list(returnElement("created_at", 1)) << 1;
        // The list fails only when it is non-empty and no element reads. An empty array gives zero
        // returns, not an error.
        QTest::newRow("malformed elements only")
            << QByteArray("[" + returnElement("id") + ",3,null," + returnElement("prix_cession", "gratuit") + "]")
            << -1;
    }
    void listeRetoursShapes()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, count);
        env->server().setOverride("POST", ventePathOf(VentesCall::ListeRetours), DevOverride{200, body});
        const auto out = run(VentesCall::ListeRetours);
        if (count < 0) {
            QCOMPARE(out->kind, ApiError::Kind::Type);
        } else {
            QVERIFY2(out->error.isEmpty(), qPrintable(out->error));
            QCOMPARE(out->value.toArray().size(), count);
        }
    }

    void listeRetoursReadsTheRecord()
    {
        // The padded price " 1250.5 " must come back as 1250.5, and a null avatar as the empty
        // text.
        env->server().setOverride("POST", ventePathOf(VentesCall::ListeRetours),
                                  DevOverride{200, "[" + returnElement("prix_cession", " 1250.5 ") + "]"});
        const auto out = run(VentesCall::ListeRetours);
        QVERIFY2(out->error.isEmpty(), qPrintable(out->error));
        const QJsonObject r = out->value.toArray().first().toObject();
        QCOMPARE(r["designation"].toString(), QStringLiteral("IBUPROFÈNE 400MG"));
        QCOMPARE(r["quantite"].toInt(), 3);
        QCOMPARE(r["prix_cession"].toDouble(), 1250.5);
        QCOMPARE(r["created_at"].toString(), QStringLiteral("2026-12-15T09:30:00.000000Z"));
        QCOMPARE(r["nom"].toString(), QStringLiteral("CAMARA"));
        QCOMPARE(r["matricule"].toString(), QStringLiteral("MRV-001"));
        QCOMPARE(r["avatar"].toString(), QString()); // null becomes the empty text
    }

    // Server seed data is used as is. The fixture rows "FV-2026-0007" and "FV-2026-0003" must come
    // back in that order.
    void salesListsPageAndFilter()
    {
        auto out = run(VentesCall::FactureAttente);
        QCOMPARE(designationsOf(out->value), QStringList({"FV-2026-0007", "FV-2026-0003"}));
        QCOMPARE(out->value[QStringLiteral("current_page")].toInt(), 1);
        QCOMPARE(out->value[QStringLiteral("last_page")].toInt(), 1);
        out = run(VentesCall::FactureNonRegler); // search "sow": the client's name
        QCOMPARE(designationsOf(out->value), QStringList({"FV-2026-0004"}));

        // 25 paid sales make three pages of ten.
        QJsonArray sales = env->server().table(QStringLiteral("ventes"));
        // The first sale is copied 22 times with ids from 100 and identifiers FV-X-0 to FV-X-21.
        // With ten per page, 25 sales give last_page 3, and page 2 holds 10.
        for (int i = 0; i < 22; ++i) {
            QJsonObject s = sales.at(0).toObject();
            s.insert(QStringLiteral("id"), 100 + i);
            s.insert(QStringLiteral("identifiant"), QStringLiteral("FV-X-%1").arg(i));
            sales.append(s);
        }
        env->server().setTable(QStringLiteral("ventes"), sales);
        // The fixed search "ab" matches none of them, so the empty-search call below checks the
        // paging instead.
        out = run(VentesCall::FactureRegler); // page 2, search "ab": nothing matches
        QCOMPARE(out->value[QStringLiteral("data")].toArray().size(), 0);
        VentesOutcome page2;
        QCoro::Task<> t = captureVente(ApiVenteService().factureRegler(2, QString()), &page2);
        QTRY_VERIFY(page2.done);
        QCOMPARE(page2.value[QStringLiteral("current_page")].toInt(), 2);
        QCOMPARE(page2.value[QStringLiteral("last_page")].toInt(), 3);
        QCOMPARE(page2.value[QStringLiteral("data")].toArray().size(), 10);
    }

    // Confirming a pending sale that has no client marks it `regle`, and `totalReglements` becomes
    // 15000. A second confirm is refused with the server's text.
    void confirmMovesPendingSale()
    {
        const auto out = run(VentesCall::ConfirmeFacture); // sale 3, no client
        QCOMPARE(out->value.toString(), QStringLiteral("Vente validée avec succès"));
        const auto sale = env->server().findById(QStringLiteral("ventes"), 3);
        QCOMPARE(sale->value(QStringLiteral("statut")).toString(), QStringLiteral("regle"));
        QCOMPARE(sale->value(QStringLiteral("totalReglements")).toDouble(), 15000.0);
        // Validating it again is refused with the server's text.
        QCOMPARE(run(VentesCall::ConfirmeFacture)->error, QStringLiteral("Cette vente n'est pas en attente"));

        // A pending sale of a named client becomes owed.
        QJsonObject s = *env->server().findById(QStringLiteral("ventes"), 7);
        // The same sale with a client_id set becomes `non_regle` instead of `regle`.
        s.insert(QStringLiteral("client_id"), 2);
        env->server().replaceById(QStringLiteral("ventes"), s);
        VentesOutcome o;
        QCoro::Task<> t = captureVente(ApiVenteService().confirmeFacture(7), &o);
        QTRY_VERIFY(o.done);
        QCOMPARE(env->server().findById(QStringLiteral("ventes"), 7)->value(QStringLiteral("statut")).toString(),
                 QStringLiteral("non_regle"));
    }

    // Deleting sale 7 removes it and puts its 2 units back on product 6. Deleting it again is
    // refused with "Vente introuvable".
    void deleteSaleGivesStockBack()
    {
        const double before =
            env->server().findById(QStringLiteral("produits"), 6)->value(QStringLiteral("quantite")).toDouble();
        const auto out = run(VentesCall::DeleteFacture); // sale 7: 2 × product 6
        QCOMPARE(out->value.toString(), QStringLiteral("Vente supprimée avec succès"));
        QVERIFY(!env->server().findById(QStringLiteral("ventes"), 7));
        QCOMPARE(env->server().findById(QStringLiteral("produits"), 6)->value(QStringLiteral("quantite")).toDouble(),
                 before + 2);
        QCOMPARE(run(VentesCall::DeleteFacture)->error, QStringLiteral("Vente introuvable"));
    }

    void deleteCartLine()
    {
        VentesOutcome added;
        QCoro::Task<> a = [](VentesOutcome *o) -> QCoro::Task<> {
            try {
                // A cart line is added by a generic JSON POST to paniers-store. orThrow turns a
                // refused write into an ApiError, so the add is checked before the delete is
                // tried.
                const WriteReply outcome = co_await Http::write(
                    ApiRequest::post(QStringLiteral("paniers-store"), HeaderSet::JsonToken,
                                     JsonWriter().add(QStringLiteral("id"), 1).add(QStringLiteral("quantite"), 2)),
                    QString(), ErrorText::server());
                outcome.orThrow();
            } catch (const ApiError &e) {
                o->error = e.message();
            }
            o->done = true;
        }(&added);
        QTRY_VERIFY(added.done);
        QVERIFY2(added.error.isEmpty(), qPrintable(added.error));
        const QJsonArray lines = env->server().table(QStringLiteral("paniers"));
        QCOMPARE(lines.size(), 1);
        // The line's id is assigned by the server and read from its table, not assumed.
        const qint64 lineId = lines.at(0)[QStringLiteral("id")].toInteger();

        VentesOutcome removed;
        QCoro::Task<> t = captureVente(ApiVenteService().deletePaniers(lineId), &removed);
        QTRY_VERIFY(removed.done);
        QVERIFY2(removed.error.isEmpty(), qPrintable(removed.error));
        QVERIFY(!removed.value.toString().isEmpty());
        QCOMPARE(env->server().table(QStringLiteral("paniers")).size(), 0);
    }

    void returnsRecordedAndListed()
    {
        const double before =
            env->server().findById(QStringLiteral("produits"), 5)->value(QStringLiteral("quantite")).toDouble();
        // A return of 2 units of product 5 raises its stock by 2. Its result is an object,
        // compared under `message`.
        auto out = run(VentesCall::RetournerProduit); // product 5, 2 units, 2026-12-15
        QVERIFY2(out->error.isEmpty(), qPrintable(out->error));
        QCOMPARE(out->value[QStringLiteral("message")].toString(), QStringLiteral("Retour enregistré avec succès"));
        QCOMPARE(env->server().findById(QStringLiteral("produits"), 5)->value(QStringLiteral("quantite")).toDouble(),
                 before + 2);

        // The list covers the period that contains the return's date. Only that one return must
        // appear.
        out = run(VentesCall::ListeRetours); // 2026-12-01 .. 2026-12-15
        const QJsonArray list = out->value.toArray();
        QCOMPARE(list.size(), 1);
        const QJsonObject r = list.at(0).toObject();
        // The stand-in server's record reads as a return: every key in its form.
        QCOMPARE(r.value(QStringLiteral("quantite")).toInt(), 2);
        QCOMPARE(r.value(QStringLiteral("designation")).toString(), QStringLiteral("PARACÉTAMOL 500MG COMPRIMÉS"));
        QCOMPARE(r.value(QStringLiteral("matricule")).toString(), QStringLiteral("MRV000101"));
        QVERIFY(r.value(QStringLiteral("created_at")).toString().startsWith(QStringLiteral("2026-12-15T")));
        // Recorded at the product's selling price, the one price the journal shows too.
        QCOMPARE(r.value(QStringLiteral("prix_cession")).toDouble(), 5000.0);

        // The journal counts the return as a negative line.
        out = run(VentesCall::JournalVente);
        // The journal must contain a line with quantity -2, the return just recorded.
        bool negative = false;
        for (const QJsonValue &l : out->value[QStringLiteral("ventes")].toArray())
            negative = negative || l[QStringLiteral("quantite")].toDouble() == -2;
        QVERIFY(negative);
    }

    // Quantity 0 and an unknown product id are both refused, with the server's own texts.
    void returnRefusals()
    {
        VentesOutcome o;
        QCoro::Task<> t = captureVente(ApiVenteService().retournerProduit(QStringLiteral("2026-12-15"), 5, 0), &o);
        QTRY_VERIFY(o.done);
        QCOMPARE(o.error, QStringLiteral("Quantité invalide"));
        VentesOutcome p;
        QCoro::Task<> u = captureVente(ApiVenteService().retournerProduit(QStringLiteral("2026-12-15"), 999, 1), &p);
        QTRY_VERIFY(p.done);
        QCOMPARE(p.error, QStringLiteral("Produit introuvable"));
    }

    void journalOfPeriod()
    {
        const auto out = run(VentesCall::JournalVente); // 2026-12-01 .. 2026-12-15
        // Validated sales of the period only: 1, 2, 4, 5 (3 and 7 are pending, 6 and 8 in November).
        const QJsonArray lines = out->value[QStringLiteral("ventes")].toArray();
        // Seven lines come from the four validated sales named above. `remise` totals 3000 over
        // the period. Every line must carry a text designation and numeric price and quantity.
        QCOMPARE(lines.size(), 7);
        QCOMPARE(out->value[QStringLiteral("remise")].toDouble(), 3000.0);
        for (const QJsonValue &l : lines) {
            QVERIFY(l[QStringLiteral("designation")].isString());
            QVERIFY(l[QStringLiteral("prix_public")].isDouble());
            QVERIFY(l[QStringLiteral("quantite")].isDouble());
        }
    }

    void closingAnswersMessage()
    {
        // Closing adds exactly one row to the `clotures` table and answers with a text containing
        // "clôturées".
        const auto out = run(VentesCall::CloturerVente);
        QVERIFY2(out->error.isEmpty(), qPrintable(out->error));
        QVERIFY(out->value.toString().contains(QStringLiteral("clôturées")));
        QCOMPARE(env->server().table(QStringLiteral("clotures")).size(), 1);
    }

    // The reply of a page that goes is aborted, and its coroutine ends with an error.
    void ownerGoneAbortsReply()
    {
        // This override must leave the reply unanswered: the request is seen to arrive while
        // `done` is still false. Deleting the owner must then end the call with kind Transport.
        env->server().setOverride("GET", ventePathOf(VentesCall::FactureAttente),
                                  DevOverride{200, "{}", "application/json", 0, true});
        auto *owner = new QObject;
        const auto out = startVente(VentesCall::FactureAttente, owner);
        QTRY_COMPARE(env->server().countTo("GET", ventePathOf(VentesCall::FactureAttente)), 1);
        QVERIFY(!out->done);
        delete owner;
        QTRY_VERIFY(out->done);
        QCOMPARE(out->kind, ApiError::Kind::Transport);
    }

    void records()
    {
        const QJsonObject p{{"id", "12"},
                            {"designation", "AMOXICILLINE"},
                            {"prix_public", "12500"},
                            {"quantite", "2.0"},
                            {"rayon", QJsonObject{{"rayons", "ANTIBIOTIQUES"}}}};
        // An id given as the text "12" is accepted, but "1.5" is not an integer id.
        QCOMPARE(Product::id(p), std::optional<qint64>(12));
        QCOMPARE(Product::id(QJsonObject{{"id", "1.5"}}), std::nullopt);
        // Quantity "2.0" reads as 2. A missing selling price reads as 0.0.
        QCOMPARE(Product::quantite(p), 2); // a count read as a decimal
        QCOMPARE(Product::prixPublic(p), 12500.0);
        QCOMPARE(Product::prixCession(p), 0.0);
        // The option text is the designation, " - ", then the public price. A designation that is
        // not text gives an empty left part, as in " - 5".
        QCOMPARE(Product::optionText(p), QStringLiteral("AMOXICILLINE - 12500"));
        QCOMPARE(Shelf::ofProduct(p), QStringLiteral("ANTIBIOTIQUES"));
        // The shelf is read from `rayon.rayons` only when `rayon` is an object. A plain text or
        // null gives the empty text.
        QCOMPARE(Shelf::ofProduct(QJsonObject{{"rayon", "ANTIBIOTIQUES"}}), QString());
        QCOMPARE(Shelf::ofProduct(QJsonObject{{"rayon", QJsonValue::Null}}), QString());
        QCOMPARE(Product::optionText(QJsonObject{{"id", 1}, {"designation", QJsonArray{}}, {"prix_public", 5}}),
                 QStringLiteral(" - 5"));

        const ProductSearchReply reply = ProductSearchReply::read(
            QJsonDocument::fromJson(
                R"({"produits":[{"id":1,"designation":"A"},{"id":2,"designation":"B"}],"mode":[{"mode_paiements":"Espèces"},"Orange Money",{}]})")
                .object());
        QCOMPARE(reply.produits.size(), 2);
        // A mode may be an object with `mode_paiements` or a plain text. `{}` gives "", and its
        // place in the list is kept.
        QCOMPARE(reply.modes, std::optional<QStringList>(QStringList({"Espèces", "Orange Money", ""})));
        // An object with neither key gives no products and no modes, without throwing. Compare the
        // object below whose `produits` holds no valid entry, which throws.
        QCOMPARE(ProductSearchReply::read(QJsonObject{}).produits.size(), 0);
        QCOMPARE(ProductSearchReply::read(QJsonObject{}).modes, std::nullopt);
        // A product without its id or its designation cannot be picked: it is not
        // offered, and products of which none can be are a failed search.
        QVERIFY_THROWS_EXCEPTION(ApiError, ProductSearchReply::read(QJsonArray{QJsonObject{}}, true));
        // Of the five entries only the one with both a numeric id and a text designation is kept,
        // unchanged.
        QCOMPARE(
            ProductSearchReply::read(
                QJsonDocument::fromJson(
                    R"({"produits":[{"designation":[]},{"id":null,"designation":"A"},{"id":4},"x",{"id":5,"designation":"B"}]})")
                    .object())
                .produits,
            (QList<QJsonObject>{QJsonObject{{"id", 5}, {"designation", "B"}}}));
        QVERIFY_THROWS_EXCEPTION(ApiError, ProductSearchReply::read(QJsonArray{}));
        QVERIFY_THROWS_EXCEPTION(ApiError,
                                 ProductSearchReply::read(QJsonObject{{"produits", QJsonArray{QJsonObject{}, 3}}}));

        // A mode without a name is not offered; the others keep their place in the server's list.
        const auto named = PaymentMode::numbered({"", "Orange Money", " "});
        // Numbering is 1-based by position in the server list. Blank names, empty or spaces only,
        // are skipped without renumbering, so "Orange Money" keeps 2.
        QCOMPARE(named, (QList<PaymentModeEntry>{PaymentModeEntry{2, "Orange Money"}}));
        // labels throws when no entry yields a usable name.
        QVERIFY_THROWS_EXCEPTION(ApiError, PaymentMode::labels(QJsonArray{QJsonObject{}, 3, " "}));
        const auto modes = PaymentMode::numbered({"Espèces", "Orange Money", "Espèces"});
        // Duplicate names are kept as separate entries. idForLabel returns the first match and
        // std::nullopt when none matches.
        QCOMPARE(modes.size(), 3);
        QCOMPARE(modes.at(1), (PaymentModeEntry{2, "Orange Money"}));
        QCOMPARE(modes.at(1).toJson(), (QJsonObject{{"id", 2}, {"mode_paiements", "Orange Money"}}));
        QCOMPARE(PaymentMode::idForLabel(modes, "Espèces"), std::optional<int>(1)); // first occurrence
        QCOMPARE(PaymentMode::idForLabel(modes, "Chèque"), std::nullopt);

        QCOMPARE(SaleType::entries().size(), 2);
        QCOMPARE(SaleType::entries().at(1).label, QStringLiteral("Proformat"));
        // statuts maps "1" to 1 and any other text, even a non-number, to 0.
        QCOMPARE(SaleType::statuts("1"), 1);
        QCOMPARE(SaleType::statuts("x"), 0);
    }
};

MIRVOLA_TEST_MAIN(TestApiVentes)
#include "tst_api_ventes.moc"
