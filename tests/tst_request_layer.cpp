// The request layer against the stand-in server: the two ways of handling
// replies, charsets, header sets, the token check, the time-out and a refused
// port, and the one text a failed load shows for each.
#include "core/api_error.h"
#include "core/config.h"
#include "core/http.h"
#include "core/store.h"
#include "services/api_produits.h"
#include "services/api_stocks.h"
#include "services/api_ventes.h"
#include "support/fixture.h"
#include "support/test_main.h"

#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

namespace {

// Result slot shared by runLayer and runWrite and polled by the tests; `done` is written last, so
// once it reads true every other field is final. `ok` is true only when no ApiError was thrown;
// the error fields are filled only on failure.
struct LayerOutcome
{
    bool done = false;
    bool ok = false;
    QJsonValue value;
    QString error;
    // Meaningful only when `ok` is false; the default is what a test sees if nothing threw.
    // runWrite never sets `connection` or `shown`, so they keep these defaults there.
    ApiError::Kind kind = ApiError::Kind::Server;
    bool connection = false;
    QString shown; // what a page shows for the failed load
};

// Coroutine that never suspends its caller: callers start it without awaiting, keep `out` on their
// own stack and spin the event loop with QTRY_VERIFY until `done`, so `out` must outlive the
// coroutine. Only ApiError is caught; any other exception leaves `done` false and the wait times
// out.
QCoro::Task<void> runLayer(ApiRequest request, bool messageKind, LayerOutcome *out)
{
    try {
        // The message kind goes through the write step with an empty first text and "Erreur
        // serveur" as the second; the expectations in replies_data show that second text as the
        // error of a non-5xx failure without a readable message, e.g. the "400 HTML" row.
        if (messageKind)
            out->value = (co_await Http::write(request, QString(), QStringLiteral("Erreur serveur"))).orThrow().value;
        else
            out->value = co_await Http::read(request);
        // Reached only if the awaited call returned without throwing, whichever kind ran.
        out->ok = true;
    } catch (const ApiError &e) {
        out->error = e.message();
        out->kind = e.kind();
        out->connection = e.isConnectionError();
        // failureText() is the page-facing wording, kept apart from message() so the tests can
        // check both, e.g. a 500 whose message is "Panne".
        out->shown = e.failureText();
    }
    // Set on success and failure alike so that QTRY_VERIFY(out.done) ends in both cases.
    out->done = true;
}

// Every write of the services, by the method and path it goes to.
QCoro::Task<void> runWrite(int which, LayerOutcome *out)
{
    // Fresh services for each call, living in the coroutine frame until it ends; the call's value
    // is discarded and only throwing or not is recorded.
    ApiProduitsService produits;
    ApiVenteService ventes;
    ApiStocksService stocks;
    try {
        // Each case number must equal the position of its method and path in the `writes` list of
        // writesRecordedWhateverTheBody_data, e.g. 3 is retraitProduit, expected as GET
        // perimes-all. A number outside 0..16 runs nothing and is reported as ok.
        switch (which) {
        case 0:
            co_await produits.newProduits(ProductPayload{});
            break;
        case 1:
            co_await produits.updateProduit(7, ProductPayload{});
            break;
        case 2:
            co_await produits.deleteProduit(7);
            break;
        case 3:
            co_await produits.retraitProduit();
            break;
        case 4:
            co_await produits.newRayon(QStringLiteral("A"));
            break;
        case 5:
            co_await produits.updateRayon(7, QStringLiteral("A"));
            break;
        case 6:
            co_await produits.deleteRayon(7);
            break;
        case 7:
            co_await produits.updatePharmacie(7, {});
            break;
        case 8:
            co_await produits.deleteDepenses(7);
            break;
        case 9:
            co_await ventes.confirmeFacture(7);
            break;
        case 10:
            co_await ventes.deleteFacture(7);
            break;
        case 11:
            co_await ventes.deletePaniers(7);
            break;
        case 12:
            co_await ventes.cloturerVente();
            break;
        case 13:
            co_await ventes.retournerProduit(QStringLiteral("2026-01-01"), 7, 1);
            break;
        case 14:
            co_await stocks.deletePaniersStocks(7);
            break;
        case 15:
            co_await stocks.confirmerCommande(7, QStringLiteral("Erreur"));
            break;
        case 16:
            co_await stocks.supprimerCommande(7, QStringLiteral("Erreur"));
            break;
        }
        // Any write that returns without throwing counts as recorded, whatever it returned.
        out->ok = true;
    } catch (const ApiError &e) {
        out->error = e.message();
        out->kind = e.kind();
    }
    out->done = true;
}

} // namespace

// One TestEnv serves every test: it is built once, torn down at the end, and reset() runs before
// each test function, so overrides and sign-ins set by one test are not relied on by the next.
class TestRequestLayer : public QObject
{
    Q_OBJECT
    TestEnv *env = nullptr;

private slots:
    void initTestCase() { env = new TestEnv; }
    void cleanupTestCase() { delete env; }
    // Called by QTest before each test function, including once per data row.
    void init() { env->reset(); }

    // Each row runs twice in replies(): once through the read step (answerResult, and `shown`) and
    // once through the write step (messageResult).
    void replies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QString>("answerResult"); // "ok:<message>" or the error text, or "decode"
        QTest::addColumn<QString>("messageResult");
        // What a page shows when the answer kind fails: the server's `message`,
        // else the one text of the kind of failure; whatever the request's own text.
        QTest::addColumn<QString>("shown");

        // Content type for most rows; the HTML and plain-text rows pass their own.
        const QByteArray json = "application/json";
        // The text a page shows when a read's body can't be decoded, used by the rows that expect
        // "decode" on the read side.
        const QString unreadable = QStringLiteral("Réponse illisible du serveur");
        // Success on both sides with the server's message; `shown` is empty because nothing
        // failed.
        QTest::newRow("200") << 200 << QByteArray(R"({"message":"Fait"})") << json << "ok:Fait"
                             << "ok:Fait" << QString();
        // A 401: the session has ended, whatever the server calls it.
        QTest::newRow("401 with message") << 401 << QByteArray(R"({"message":"Non"})") << json << "Erreur serveur 401"
                                          << ErrorText::sessionEnded() << ErrorText::sessionEnded();
        // The write step takes a 5xx as an unknown outcome: the server may have
        // recorded before failing; its readable words stand first.
        const QString unknown = ErrorText::unknownOutcome();
        // The read side reports only the status, while the write side puts the server's readable
        // message before the unknown-outcome text, joined by ". ".
        QTest::newRow("500 with message") << 500 << QByteArray(R"({"message":"Panne"})") << json << "Erreur serveur 500"
                                          << "Panne. " + unknown << "Panne";
        // A `message` that is an array is not taken as text: the write side gives the
        // unknown-outcome text alone and the page falls back to the status wording.
        QTest::newRow("500 with a message not text") << 500 << QByteArray(R"({"message":["Panne"]})") << json
                                                     << "Erreur serveur 500" << unknown << "Erreur serveur 500";
        QTest::newRow("500 with {}") << 500 << QByteArray("{}") << json << "Erreur serveur 500" << unknown
                                     << "Erreur serveur 500";
        QTest::newRow("500 HTML") << 500 << QByteArray("<html>boom</html>") << QByteArray("text/html")
                                  << "Erreur serveur 500" << unknown << "Erreur serveur 500";
        // A 4xx is not an unknown outcome, so the write side reports the failure text runLayer
        // passes; the read side keeps the status in its text.
        QTest::newRow("400 HTML") << 400 << QByteArray("<html>boom</html>") << QByteArray("text/html")
                                  << "Erreur serveur 400"
                                  << "Erreur serveur"
                                  << "Erreur serveur 400";
        // A write answered 2xx is recorded whatever its body.
        QTest::newRow("200 HTML") << 200 << QByteArray("<html>hello</html>") << QByteArray("text/html") << "decode"
                                  << "ok" << unreadable;
        // An empty 201 fails on the read side with its status, yet the write side counts any 2xx
        // as done.
        QTest::newRow("201 empty") << 201 << QByteArray() << json << "Erreur serveur 201"
                                   << "ok"
                                   << "Erreur serveur 201";
        // Without a charset under a non-JSON type, the byte after "caf" is still read, and both
        // sides expect "café".
        QTest::newRow("Latin-1 without charset")
            << 200 << QByteArray("{\"message\":\"caf\xe9\"}") << QByteArray("text/plain") << QStringLiteral("ok:café")
            << QStringLiteral("ok:café") << QString();
        QTest::newRow("named Latin-1 charset")
            << 200 << QByteArray("{\"message\":\"r\xe9gl\xe9\"}") << QByteArray("application/json; charset=ISO-8859-1")
            << QStringLiteral("ok:réglé") << QStringLiteral("ok:réglé") << QString();
        // The same bytes under application/json fail to decode on the read side, since JSON is
        // read as UTF-8 by default; the write side still succeeds on the 200 alone.
        QTest::newRow("malformed UTF-8") << 200 << QByteArray("{\"message\":\"caf\xe9\"}") << json << "decode"
                                         << "ok" << unreadable;
        QTest::newRow("UTF-8 by default for JSON")
            << 200 << QByteArray("{\"message\":\"Réglée\"}") << json << QStringLiteral("ok:Réglée")
            << QStringLiteral("ok:Réglée") << QString();
    }
    // Every request in a row goes to GET probe, answered by the row's override; the loop checks
    // the read kind first, then the write kind.
    void replies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(QString, answerResult);
        QFETCH(QString, messageResult);
        QFETCH(QString, shown);
        env->server().setOverride("GET", QStringLiteral("probe"), DevOverride{status, body, contentType});

        for (bool messageKind : {false, true}) {
            LayerOutcome out;
            // Started without co_await; QTRY_VERIFY processes events until the coroutine has
            // written `done`, or fails after its default wait.
            runLayer(ApiRequest::get(QStringLiteral("probe"), HeaderSet::AcceptToken), messageKind, &out);
            QTRY_VERIFY(out.done);
            // `shown` is checked only on the read pass; on the write pass it is not compared.
            if (!messageKind)
                QCOMPARE(out.shown, shown);
            const QString expected = messageKind ? messageResult : answerResult;
            // "ok" checks success alone, "ok:<text>" also compares the reply's `message` with the
            // text after the colon, "decode" expects a Decode failure, and any other value must
            // equal the error message exactly.
            if (expected == QLatin1String("ok")) {
                QVERIFY2(out.ok, qPrintable(out.error));
            } else if (expected.startsWith(QLatin1String("ok:"))) {
                QVERIFY2(out.ok, qPrintable(out.error));
                QCOMPARE(out.value.toObject().value(QStringLiteral("message")).toString(), expected.mid(3));
            } else if (expected == QLatin1String("decode")) {
                QVERIFY(!out.ok);
                QCOMPARE(out.kind, ApiError::Kind::Decode);
            } else {
                QVERIFY(!out.ok);
                QCOMPARE(out.error, expected);
            }
        }
    }

    // A reply larger than what is read in the window's thread is read aside, with
    // the same outcomes: its value, or the same decoding failures.
    void largeRepliesReadAside_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QString>("result"); // "rows:<n>", "decode:<text start>"
        // Builds a JSON array of 20000 objects, each carrying the accented designation, so that
        // the body goes past the size read in the window's thread.
        QByteArray rows = "[";
        const int n = 20000;
        for (int i = 0; i < n; ++i)
            rows += (i ? "," : "") + QByteArray(R"({"id":)") + QByteArray::number(i) + R"(,"designation":"CAFÉ"})";
        rows += "]";
        // Guards the premise: if the limit grew beyond this body, the rows would test the ordinary
        // path instead of the aside one.
        QVERIFY(rows.size() > Http::kDecodeAsideBytes);
        const QByteArray json = "application/json";
        QTest::newRow("list") << rows << json << QStringLiteral("rows:%1").arg(n);
        // Swaps the two-byte form of the accented letter for a single byte, so the body reads
        // correctly only under the named ISO-8859-1 charset.
        QTest::newRow("Latin-1 charset") << QByteArray(rows).replace("\xc3\x89", "\xc9")
                                         << QByteArray("application/json; charset=ISO-8859-1")
                                         << QStringLiteral("rows:%1").arg(n);
        // Drops the last ten bytes so the JSON can't be parsed; only the start of the error is
        // fixed, the rest naming the parser's complaint.
        QTest::newRow("cut short") << rows.left(rows.size() - 10) << json
                                   << QStringLiteral("decode:Réponse illisible : ");
        // The single-byte body announced as JSON (UTF-8 by default) must fail with the UTF-8
        // wording.
        QTest::newRow("malformed UTF-8") << QByteArray(rows).replace("\xc3\x89", "\xc9") << json
                                         << QStringLiteral("decode:Réponse illisible : UTF-8 invalide");
    }
    void largeRepliesReadAside()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(QString, result);
        env->server().setOverride("GET", QStringLiteral("probe"), DevOverride{200, body, contentType});
        LayerOutcome out;
        runLayer(ApiRequest::get(QStringLiteral("probe"), HeaderSet::AcceptToken), false, &out);
        QTRY_VERIFY(out.done);
        // "rows:" is five characters and "decode:" is seven, hence mid(5) and mid(7) below.
        if (result.startsWith(QLatin1String("rows:"))) {
            QVERIFY2(out.ok, qPrintable(out.error));
            const QJsonArray got = out.value.toArray();
            QCOMPARE(got.size(), result.mid(5).toInt());
            // Checks the last row so that a cut or misdecoded tail would show; the same text is
            // expected under both charsets.
            QCOMPARE(got.last().toObject().value(QStringLiteral("designation")).toString(), QStringLiteral("CAFÉ"));
        } else {
            QVERIFY(!out.ok);
            QCOMPARE(out.kind, ApiError::Kind::Decode);
            QVERIFY2(out.error.startsWith(result.mid(7)), qPrintable(out.error));
        }
    }

    // Expected headers for each HeaderSet: an empty `accept` must read back empty, an empty
    // `contentType` is left unchecked, and `authorization` says whether the header must be present
    // at all.
    void headerSets_data()
    {
        QTest::addColumn<int>("set");
        QTest::addColumn<QByteArray>("accept");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<bool>("authorization");
        QTest::newRow("JSON with token") << int(HeaderSet::JsonToken) << QByteArray() << QByteArray("application/json")
                                         << true;
        QTest::newRow("Accept with token")
            << int(HeaderSet::AcceptToken) << QByteArray("application/json") << QByteArray() << true;
        QTest::newRow("JSON and Accept with token") << int(HeaderSet::JsonAcceptToken) << QByteArray("application/json")
                                                    << QByteArray("application/json") << true;
        QTest::newRow("Token only") << int(HeaderSet::TokenOnly) << QByteArray() << QByteArray() << true;
        QTest::newRow("JSON and Accept without token")
            << int(HeaderSet::JsonAcceptNoToken) << QByteArray("application/json") << QByteArray("application/json")
            << false;
        QTest::newRow("JSON type only") << int(HeaderSet::JsonTypeOnly) << QByteArray()
                                        << QByteArray("application/json") << false;
    }
    void headerSets()
    {
        QFETCH(int, set);
        QFETCH(QByteArray, accept);
        QFETCH(QByteArray, contentType);
        QFETCH(bool, authorization);
        // Signing in gives a token, so the sets that carry one can be compared with "Bearer " plus
        // that token.
        env->signIn();
        env->server().setOverride("GET", QStringLiteral("probe"), DevOverride{});
        LayerOutcome out;
        runLayer(ApiRequest::get(QStringLiteral("probe"), static_cast<HeaderSet>(set)), false, &out);
        QTRY_VERIFY(out.done);
        // constLast() takes the most recent GET probe the server recorded, the one sent just
        // above.
        const RecordedRequest r = env->server().requestsTo("GET", QStringLiteral("probe")).constLast();
        QCOMPARE(r.header("Accept"), accept);
        // A GET has no body, so an empty expected Content-Type is not asserted either way.
        if (!contentType.isEmpty())
            QCOMPARE(r.header("Content-Type"), contentType);
        QCOMPARE(r.hasHeader("Authorization"), authorization);
        if (authorization)
            QCOMPARE(r.header("Authorization"), "Bearer " + env->token().toUtf8());
    }

    // The form builder sets the form-encoded type itself, even though AcceptToken names no
    // Content-Type.
    void formBodyCarriesItsType()
    {
        env->server().setOverride("POST", QStringLiteral("probe"), DevOverride{});
        LayerOutcome out;
        FormBody form;
        form.add(QStringLiteral("id"), QStringLiteral("3"));
        runLayer(ApiRequest::postForm(QStringLiteral("probe"), HeaderSet::AcceptToken, form), true, &out);
        QTRY_VERIFY(out.done);
        const RecordedRequest r = env->server().requestsTo("POST", QStringLiteral("probe")).constLast();
        QCOMPARE(r.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
        // One field encodes as name=value with no leading or trailing separator.
        QCOMPARE(r.body, QByteArray("id=3"));
    }

    // Expected encodings: a space becomes "+", an empty value is still sent as "telephone=", and
    // "É" appears as its UTF-8 bytes percent-encoded.
    void bodyForms_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<int>("form"); // 0 POST form, 1 PUT form, 2 POST without a body
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        const QByteArray formType("application/x-www-form-urlencoded");
        QTest::newRow("POST form") << QByteArray("POST") << 0 << formType
                                   << QByteArray("nom=A+B&telephone=&prenom=%C3%89");
        QTest::newRow("PUT form") << QByteArray("PUT") << 1 << formType
                                  << QByteArray("nom=A+B&telephone=&prenom=%C3%89");
        // postEmpty sends no body, yet the JsonToken set still names application/json.
        QTest::newRow("POST without a body keeps its JSON type")
            << QByteArray("POST") << 2 << QByteArray("application/json") << QByteArray();
    }
    void bodyForms()
    {
        QFETCH(QByteArray, method);
        QFETCH(int, form);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        env->signIn();
        env->server().setOverride(method, QStringLiteral("probe"), DevOverride{});
        const FormBody fields = FormBody()
                                    .add(QStringLiteral("nom"), QStringLiteral("A B"))
                                    .add(QStringLiteral("telephone"), QString())
                                    .add(QStringLiteral("prenom"), QStringLiteral("É"));
        // `form` picks the constructor: 0 postForm, 1 putForm, anything else postEmpty, each aimed
        // at the row's method.
        ApiRequest request = form == 0   ? ApiRequest::postForm(QStringLiteral("probe"), HeaderSet::AcceptToken, fields)
                             : form == 1 ? ApiRequest::putForm(QStringLiteral("probe"), HeaderSet::AcceptToken, fields)
                                         : ApiRequest::postEmpty(QStringLiteral("probe"), HeaderSet::JsonToken);
        LayerOutcome out;
        runLayer(request, false, &out);
        QTRY_VERIFY(out.done);
        QVERIFY2(out.ok, qPrintable(out.error));
        const RecordedRequest r = env->server().requestsTo(method, QStringLiteral("probe")).constLast();
        QCOMPARE(r.header("Content-Type"), contentType);
        QCOMPARE(r.body, body);
        // All three forms must carry the signed-in token.
        QCOMPARE(r.header("Authorization"), "Bearer " + env->token().toUtf8());
    }

    // Without signIn() after reset, no token is held; withTokenCheck() must fail before anything
    // is sent, proved by the server having recorded no request.
    void tokenCheckSendsNothing()
    {
        LayerOutcome out;
        runLayer(ApiRequest::get(QStringLiteral("probe"), HeaderSet::JsonToken).withTokenCheck(), true, &out);
        QTRY_VERIFY(out.done);
        QCOMPARE(out.error, QStringLiteral("Token non trouvé"));
        QCOMPARE(out.kind, ApiError::Kind::Token);
        // Here the page text is the error message itself.
        QCOMPARE(out.shown, QStringLiteral("Token non trouvé"));
        QCOMPARE(env->server().requests().size(), 0);

        // Without the check the request goes out with the token part reading null.
        LayerOutcome unchecked;
        // The second request is sent, so it needs an override to be answered.
        env->server().setOverride("GET", QStringLiteral("probe"), DevOverride{});
        // The same header set without the check does send, and the Authorization header is then
        // built from a null token.
        runLayer(ApiRequest::get(QStringLiteral("probe"), HeaderSet::JsonToken), false, &unchecked);
        QTRY_VERIFY(unchecked.done);
        QCOMPARE(env->server().requestsTo("GET", QStringLiteral("probe")).constLast().header("Authorization"),
                 QByteArray("Bearer null"));
    }

    // The server accepts the request but never answers, so only the request's own time limit can
    // end it.
    void wholeExchangeTimeOut()
    {
        DevOverride silent;
        silent.noReply = true;
        env->server().setOverride("POST", QStringLiteral("auth"), silent);
        LayerOutcome out;
        // A read's own limit (a write's lost answer is an unknown outcome instead).
        runLayer(ApiRequest::post(QStringLiteral("auth"), HeaderSet::JsonAcceptNoToken, JsonWriter())
                     .withTimeout(200)
                     .asRead(),
                 true, &out);
        QTRY_VERIFY(out.done);
        // asRead() makes the lost answer a Timeout, and a time-out does not count as a connection
        // error.
        QCOMPARE(out.kind, ApiError::Kind::Timeout);
        QVERIFY(!out.connection);
        QCOMPARE(out.shown, QStringLiteral("Délai d'attente dépassé"));
    }

    // Listening on port 0 obtains a free port, and closing it at once leaves a port nothing
    // listens on, so connecting is refused.
    void refusedPortIsAConnectionError()
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const quint16 port = probe.serverPort();
        probe.close();
        // Changes the application-wide base URL; every request after this goes to the closed port.
        AppConfig::setBaseUrl(QStringLiteral("http://127.0.0.1:%1/api").arg(port));
        LayerOutcome out;
        runLayer(ApiRequest::get(QStringLiteral("dashboard"), HeaderSet::JsonToken), false, &out);
        QTRY_VERIFY(out.done);
        QCOMPARE(out.kind, ApiError::Kind::Transport);
        // A refused connection is both of Transport kind and a connection error, and its page text
        // is the application's own wording.
        QVERIFY(out.connection);
        // Not the toolkit's English "Connection refused".
        QCOMPARE(out.shown, QStringLiteral("Connexion au serveur impossible"));
    }

    // A reply above 32 MB fails as unreadable while it arrives, announced or not.
    void oversizedReplyIsAbandoned_data()
    {
        // Whether the reply states its length up front (the server's Huge mode) or only streams.
        QTest::addColumn<bool>("announced");
        QTest::newRow("with Content-Length") << true;
        QTest::newRow("without Content-Length") << false;
    }
    void oversizedReplyIsAbandoned()
    {
        QFETCH(bool, announced);
        QTcpServer raw;
        qint64 sent = 0;
        // With a length, the test server's Huge reply is used; without one, a bare socket server
        // below streams a body that never ends.
        if (announced) {
            env->server().setHostile(Hostile::Kind::Huge);
        } else {
            // A server that streams until it closes, as HTTP/1.0 allows.
            QVERIFY(raw.listen(QHostAddress::LocalHost, 0));
            // `raw` and `sent` are locals captured by reference; that holds only because the test
            // waits for `out.done` before they go out of scope.
            connect(&raw, &QTcpServer::newConnection, this, [&raw, &sent] {
                // Only the first connection matters: the client makes one request.
                QTcpSocket *s = raw.nextPendingConnection();
                s->write(
                    "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n{\"message\":\"");
                // Parented to the socket, so the timer goes when the socket does.
                auto *pump = new QTimer(s);
                connect(pump, &QTimer::timeout, s, [s, &sent] {
                    // Back-pressure: nothing is queued while more than 4 MB wait unsent, so `sent`
                    // tracks what the client has actually drawn, give or take that amount.
                    if (s->bytesToWrite() > 4 * 1024 * 1024)
                        return;
                    const QByteArray chunk(1024 * 1024, 'x');
                    // Only bytes the socket accepted are counted.
                    if (s->write(chunk) > 0)
                        sent += chunk.size();
                });
                // A zero interval fires on each pass of the event loop, keeping the stream as fast
                // as the client reads.
                pump->start(0);
            });
            AppConfig::setBaseUrl(QStringLiteral("http://127.0.0.1:%1/api").arg(raw.serverPort()));
        }
        LayerOutcome out;
        runLayer(ApiRequest::get(QStringLiteral("dashboard"), HeaderSet::JsonToken), false, &out);
        // Reaching the cap means moving tens of megabytes over loopback, so the wait is raised to
        // 60 s.
        QTRY_VERIFY_WITH_TIMEOUT(out.done, 60000);
        QCOMPARE(out.kind, ApiError::Kind::Decode);
        QCOMPARE(out.error, QStringLiteral("Réponse illisible : réponse trop volumineuse"));
        if (!announced) {
            // The client stopped reading not far beyond the cap.
            QVERIFY2(sent < Http::kMaxReplyBytes + 16 * 1024 * 1024, qPrintable(QString::number(sent)));
        }
        // Puts the test server back to normal replies for the tests that follow.
        env->server().setHostile(std::nullopt);
    }

    void errorDisplayText()
    {
        // Built from a message alone, with no status or kind given.
        const ApiError e(QStringLiteral("Stock insuffisant"));
        QCOMPARE(e.displayText(), QStringLiteral("Exception: Stock insuffisant"));
        // stripPrefix() undoes the "Exception: " that displayText() adds, giving back the bare
        // message.
        QCOMPARE(ApiError::stripPrefix(e.displayText()), QStringLiteral("Stock insuffisant"));
    }

    void successWithoutMessageIsStillSuccess()
    {
        // The second argument is returned whenever the value has no usable text `message`:
        // missing, a number, or an undefined value.
        QCOMPARE(Http::successMessage(QJsonObject{}, QStringLiteral("Produit ajouté au panier")),
                 QStringLiteral("Produit ajouté au panier"));
        QCOMPARE(
            Http::successMessage(QJsonObject{{QStringLiteral("message"), QStringLiteral("Ok")}}, QStringLiteral("x")),
            QStringLiteral("Ok"));
        QCOMPARE(Http::successMessage(QJsonObject{{QStringLiteral("message"), 3}}, QStringLiteral("x")),
                 QStringLiteral("x"));
        QCOMPARE(Http::successMessage(QJsonValue(QJsonValue::Undefined), QStringLiteral("x")), QStringLiteral("x"));
    }

    // A write's outcome is its status: any 2xx is recorded, its message read when it can be.
    void writeOutcome_data()
    {
        // `message` is the text expected in the WriteReply, either the server's own or the success
        // or failure text writeOutcome passes.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("message");
        QTest::newRow("200 message") << 200 << QByteArray(R"({"message":"Fait"})") << true << "Fait";
        // Bodies that are not JSON, JSON that is not an object, or an object whose message is not
        // text all still count as success, taking the given success text.
        QTest::newRow("200 not JSON") << 200 << QByteArray("OK") << true << "Enregistré";
        QTest::newRow("200 bare text") << 200 << QByteArray(R"("ok")") << true << "Enregistré";
        QTest::newRow("200 message not text") << 200 << QByteArray(R"({"message":[1]})") << true << "Enregistré";
        QTest::newRow("201 empty") << 201 << QByteArray() << true << "Enregistré";
        QTest::newRow("204") << 204 << QByteArray() << true << "Enregistré";
        // 299 is the top of the 2xx range and counts even with a cut-off body; 199 and 300 on
        // either side fail.
        QTest::newRow("299 truncated") << 299 << QByteArray("{\"mess") << true << "Enregistré";
        QTest::newRow("199") << 199 << QByteArray("{}") << false << "Refusé";
        QTest::newRow("300") << 300 << QByteArray("{}") << false << "Refusé";
        // A 4xx's readable message replaces the generic failure text.
        QTest::newRow("422 message") << 422 << QByteArray(R"({"message":"Stock insuffisant"})") << false
                                     << "Stock insuffisant";
        QTest::newRow("500 HTML") << 500 << QByteArray("<html/>") << false << "Refusé";
    }
    // Each write of the services reports a 2xx with an unreadable body as done.
    void writesRecordedWhateverTheBody_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        // The order is the contract with runWrite: row i runs switch case i, and the method and
        // path here are where that write must land.
        const QList<std::tuple<const char *, const char *>> writes{
            {"POST", "produits-store"},
            {"PUT", "produits-update/7"},
            {"DELETE", "produits-delete/7"},
            {"GET", "perimes-all"},
            {"POST", "rayons-store"},
            {"PUT", "rayons-update/7"},
            {"DELETE", "rayons-delete/7"},
            {"PUT", "pharmacies/7"},
            {"DELETE", "depenses-delete/7"},
            {"GET", "ventes-en-attente/7"},
            {"GET", "ventes-supprime/7"},
            {"DELETE", "paniers-delete/7"},
            {"GET", "cloturer"},
            {"POST", "ventes-annuler"},
            {"DELETE", "paniers-achats-delete/7"},
            {"POST", "commandes-confirmer-v02/7"},
            {"DELETE", "commandes-delete-v02/7"},
        };
        for (int i = 0; i < writes.size(); ++i) {
            const auto &[method, path] = writes.at(i);
            // The path doubles as the row name, so each must be unique in the list.
            QTest::newRow(path) << i << QByteArray(method) << QString::fromLatin1(path);
        }
    }
    void writesRecordedWhateverTheBody()
    {
        QFETCH(int, which);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        env->signIn();
        // QTRY_VERIFY returns from its enclosing function on failure, which can't compile in a
        // lambda that returns a value, so it runs inside a nested void lambda.
        const auto run = [which] {
            LayerOutcome out;
            runWrite(which, &out);
            [&] { QTRY_VERIFY(out.done); }();
            return out;
        };
        // A 200 with a non-JSON body must still count as done.
        env->server().setOverride(method, path, DevOverride{200, "OK", "text/html"});
        LayerOutcome out = run();
        QVERIFY2(out.ok, qPrintable(out.error));
        // The count shows the write really reached its method and path, once per run.
        QCOMPARE(env->server().countTo(method, path), 1);
        // A body above what the layer reads (the stand-in's `huge`, 40 MB): recorded all the same.
        env->server().clearOverrides();
        env->server().setHostile(Hostile::Kind::Huge);
        out = run();
        env->server().setHostile(std::nullopt);
        // The body is past what the layer reads, yet the 2xx is enough and the write counts as
        // done.
        QVERIFY2(out.ok, qPrintable(out.error));
        QCOMPARE(env->server().countTo(method, path), 2);
        // A server error or a redirect after the sending: perhaps recorded.
        for (const int status : {500, 301}) {
            // After a 500 or a 301, whether the server kept the write can't be told, so both must
            // fail as Unknown rather than as refused.
            env->server().setOverride(method, path, DevOverride{status, "<html/>", "text/html"});
            out = run();
            QVERIFY(!out.ok);
            QCOMPARE(out.kind, ApiError::Kind::Unknown);
        }
        // A 401: the session has ended, whatever the server calls it.
        env->server().setOverride(method, path, DevOverride{401, R"({"message":"Unauthenticated."})"});
        // A 401 reports the session-ended text, not the server's own wording.
        out = run();
        QVERIFY(!out.ok);
        QCOMPARE(out.error, ErrorText::sessionEnded());
    }

    // Runs the write reading directly on a built reply, with no server or event loop, so each
    // status and body in the table is judged alone; `status` is echoed back unchanged.
    void writeOutcome()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        QFETCH(QString, message);
        const WriteReply r = Http::readWrite(ApiReply{status, body, "application/json"}, QStringLiteral("Enregistré"),
                                             QStringLiteral("Refusé"));
        QCOMPARE(r.ok, ok);
        QCOMPARE(r.status, status);
        QCOMPARE(r.message, message);
    }
};

MIRVOLA_TEST_MAIN(TestRequestLayer)
#include "tst_request_layer.moc"
