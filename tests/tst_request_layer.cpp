// The request layer against the stand-in server: the two ways of handling
// replies, charsets, header sets, the token check, the time-out and a refused port.
#include "core/config.h"
#include "core/http.h"
#include "core/store.h"
#include "support/fixture.h"

#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QTest>

namespace {

struct Outcome
{
    bool done = false;
    bool ok = false;
    QJsonValue value;
    QString error;
    ApiError::Kind kind = ApiError::Kind::Server;
    bool connection = false;
};

QCoro::Task<void> run(ApiRequest request, bool messageKind, Outcome *out)
{
    try {
        if (messageKind)
            out->value = co_await Http::message(request, QStringLiteral("Erreur serveur"));
        else
            out->value = co_await Http::answer(request, nullptr);
        out->ok = true;
    } catch (const ApiError &e) {
        out->error = e.message();
        out->kind = e.kind();
        out->connection = e.isConnectionError();
    }
    out->done = true;
}

} // namespace

class TestRequestLayer : public QObject
{
    Q_OBJECT
    TestEnv *env = nullptr;

private slots:
    void initTestCase() { env = new TestEnv; }
    void cleanupTestCase() { delete env; }
    void init() { env->reset(); }

    void replies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QString>("answerResult"); // "ok:<message>" or the error text, or "decode"
        QTest::addColumn<QString>("messageResult");

        const QByteArray json = "application/json";
        QTest::newRow("200") << 200 << QByteArray(R"({"message":"Fait"})") << json << "ok:Fait"
                             << "ok:Fait";
        QTest::newRow("401 with message") << 401 << QByteArray(R"({"message":"Non"})") << json << "Erreur serveur 401"
                                          << "Non";
        QTest::newRow("500 with message") << 500 << QByteArray(R"({"message":"Panne"})") << json << "Erreur serveur 500"
                                          << "Panne";
        QTest::newRow("500 with {}") << 500 << QByteArray("{}") << json << "Erreur serveur 500"
                                     << "Erreur serveur";
        QTest::newRow("500 HTML") << 500 << QByteArray("<html>boom</html>") << QByteArray("text/html")
                                  << "Erreur serveur 500"
                                  << "decode";
        QTest::newRow("200 HTML") << 200 << QByteArray("<html>hello</html>") << QByteArray("text/html") << "decode"
                                  << "decode";
        QTest::newRow("Latin-1 without charset")
            << 200 << QByteArray("{\"message\":\"caf\xe9\"}") << QByteArray("text/plain") << QStringLiteral("ok:café")
            << QStringLiteral("ok:café");
        QTest::newRow("named Latin-1 charset")
            << 200 << QByteArray("{\"message\":\"r\xe9gl\xe9\"}") << QByteArray("application/json; charset=ISO-8859-1")
            << QStringLiteral("ok:réglé") << QStringLiteral("ok:réglé");
        QTest::newRow("malformed UTF-8") << 200 << QByteArray("{\"message\":\"caf\xe9\"}") << json << "decode"
                                         << "decode";
        QTest::newRow("UTF-8 by default for JSON") << 200 << QByteArray("{\"message\":\"Réglée\"}") << json
                                                   << QStringLiteral("ok:Réglée") << QStringLiteral("ok:Réglée");
    }
    void replies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(QString, answerResult);
        QFETCH(QString, messageResult);
        env->server().setOverride("GET", QStringLiteral("probe"), DevOverride{status, body, contentType});

        for (bool messageKind : {false, true}) {
            Outcome out;
            run(ApiRequest::get(QStringLiteral("probe"), HeaderSet::AcceptToken), messageKind, &out);
            QTRY_VERIFY(out.done);
            const QString expected = messageKind ? messageResult : answerResult;
            if (expected.startsWith(QLatin1String("ok:"))) {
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
        env->signIn();
        env->server().setOverride("GET", QStringLiteral("probe"), DevOverride{});
        Outcome out;
        run(ApiRequest::get(QStringLiteral("probe"), static_cast<HeaderSet>(set)), false, &out);
        QTRY_VERIFY(out.done);
        const RecordedRequest r = env->server().requestsTo("GET", QStringLiteral("probe")).constLast();
        QCOMPARE(r.header("Accept"), accept);
        if (!contentType.isEmpty())
            QCOMPARE(r.header("Content-Type"), contentType);
        QCOMPARE(r.hasHeader("Authorization"), authorization);
        if (authorization)
            QCOMPARE(r.header("Authorization"), "Bearer " + env->token().toUtf8());
    }

    void formBodyCarriesItsType()
    {
        env->server().setOverride("POST", QStringLiteral("probe"), DevOverride{});
        Outcome out;
        FormBody form;
        form.add(QStringLiteral("id"), QStringLiteral("3"));
        run(ApiRequest::postForm(QStringLiteral("probe"), HeaderSet::AcceptToken, form), true, &out);
        QTRY_VERIFY(out.done);
        const RecordedRequest r = env->server().requestsTo("POST", QStringLiteral("probe")).constLast();
        QCOMPARE(r.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
        QCOMPARE(r.body, QByteArray("id=3"));
    }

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
        ApiRequest request = form == 0   ? ApiRequest::postForm(QStringLiteral("probe"), HeaderSet::AcceptToken, fields)
                             : form == 1 ? ApiRequest::putForm(QStringLiteral("probe"), HeaderSet::AcceptToken, fields)
                                         : ApiRequest::postEmpty(QStringLiteral("probe"), HeaderSet::JsonToken);
        Outcome out;
        run(request, false, &out);
        QTRY_VERIFY(out.done);
        QVERIFY2(out.ok, qPrintable(out.error));
        const RecordedRequest r = env->server().requestsTo(method, QStringLiteral("probe")).constLast();
        QCOMPARE(r.header("Content-Type"), contentType);
        QCOMPARE(r.body, body);
        QCOMPARE(r.header("Authorization"), "Bearer " + env->token().toUtf8());
    }

    void tokenCheckSendsNothing()
    {
        Outcome out;
        run(ApiRequest::get(QStringLiteral("probe"), HeaderSet::JsonToken).withTokenCheck(), true, &out);
        QTRY_VERIFY(out.done);
        QCOMPARE(out.error, QStringLiteral("Token non trouvé"));
        QCOMPARE(out.kind, ApiError::Kind::Token);
        QCOMPARE(env->server().requests().size(), 0);

        // Without the check the request goes out with the token part reading null.
        Outcome unchecked;
        env->server().setOverride("GET", QStringLiteral("probe"), DevOverride{});
        run(ApiRequest::get(QStringLiteral("probe"), HeaderSet::JsonToken), false, &unchecked);
        QTRY_VERIFY(unchecked.done);
        QCOMPARE(env->server().requestsTo("GET", QStringLiteral("probe")).constLast().header("Authorization"),
                 QByteArray("Bearer null"));
    }

    void wholeExchangeTimeOut()
    {
        DevOverride silent;
        silent.noReply = true;
        env->server().setOverride("POST", QStringLiteral("auth"), silent);
        Outcome out;
        run(ApiRequest::post(QStringLiteral("auth"), HeaderSet::JsonAcceptNoToken, JsonWriter()).withTimeout(200), true,
            &out);
        QTRY_VERIFY(out.done);
        QCOMPARE(out.kind, ApiError::Kind::Timeout);
        QVERIFY(!out.connection);
    }

    void refusedPortIsAConnectionError()
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const quint16 port = probe.serverPort();
        probe.close();
        AppConfig::setBaseUrl(QStringLiteral("http://127.0.0.1:%1/api").arg(port));
        Outcome out;
        run(ApiRequest::get(QStringLiteral("dashboard"), HeaderSet::JsonToken), false, &out);
        QTRY_VERIFY(out.done);
        QCOMPARE(out.kind, ApiError::Kind::Transport);
        QVERIFY(out.connection);
    }

    // A reply above 32 MB fails as unreadable while it arrives, announced or not.
    void oversizedReplyIsAbandoned_data()
    {
        QTest::addColumn<bool>("announced");
        QTest::newRow("with Content-Length") << true;
        QTest::newRow("without Content-Length") << false;
    }
    void oversizedReplyIsAbandoned()
    {
        QFETCH(bool, announced);
        QTcpServer raw;
        qint64 sent = 0;
        if (announced) {
            env->server().setHostile(Hostile::Kind::Huge);
        } else {
            // A server that streams until it closes, as HTTP/1.0 allows.
            QVERIFY(raw.listen(QHostAddress::LocalHost, 0));
            connect(&raw, &QTcpServer::newConnection, this, [&raw, &sent] {
                QTcpSocket *s = raw.nextPendingConnection();
                s->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n{\"message\":\"");
                auto *pump = new QTimer(s);
                connect(pump, &QTimer::timeout, s, [s, &sent] {
                    if (s->bytesToWrite() > 4 * 1024 * 1024)
                        return;
                    const QByteArray chunk(1024 * 1024, 'x');
                    if (s->write(chunk) > 0)
                        sent += chunk.size();
                });
                pump->start(0);
            });
            AppConfig::setBaseUrl(QStringLiteral("http://127.0.0.1:%1/api").arg(raw.serverPort()));
        }
        Outcome out;
        run(ApiRequest::get(QStringLiteral("dashboard"), HeaderSet::JsonToken), false, &out);
        QTRY_VERIFY_WITH_TIMEOUT(out.done, 60000);
        QCOMPARE(out.kind, ApiError::Kind::Decode);
        QCOMPARE(out.error, QStringLiteral("Réponse illisible : réponse trop volumineuse"));
        if (!announced) {
            // The client stopped reading not far beyond the cap.
            QVERIFY2(sent < Http::kMaxReplyBytes + 16 * 1024 * 1024, qPrintable(QString::number(sent)));
        }
        env->server().setHostile(std::nullopt);
    }

    void errorDisplayText()
    {
        const ApiError e(QStringLiteral("Stock insuffisant"));
        QCOMPARE(e.displayText(), QStringLiteral("Exception: Stock insuffisant"));
        QCOMPARE(ApiError::stripPrefix(e.displayText()), QStringLiteral("Stock insuffisant"));
    }

    void successWithoutMessageIsStillSuccess()
    {
        QCOMPARE(Http::successMessage(QJsonObject{}, QStringLiteral("Produit ajouté au panier")),
                 QStringLiteral("Produit ajouté au panier"));
        QCOMPARE(
            Http::successMessage(QJsonObject{{QStringLiteral("message"), QStringLiteral("Ok")}}, QStringLiteral("x")),
            QStringLiteral("Ok"));
        QVERIFY_THROWS_EXCEPTION(ApiError,
                                 Http::successMessage(QJsonObject{{QStringLiteral("message"), 3}}, QString()));
    }
};

QTEST_MAIN(TestRequestLayer)
#include "tst_request_layer.moc"
