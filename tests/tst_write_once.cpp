// Every kind of write through a proxy that loses its reply: the server must
// hold one request, and the client must say that the outcome is unknown,
// never a success and never a bare failure.
#include "core/config.h"
#include "core/http.h"
#include "services/api_produits.h"
#include "services/api_stocks.h"
#include "services/api_ventes.h"
#include "support/fault_proxy.h"
#include "support/fixture.h"
#include "support/test_main.h"

#include <QSignalSpy>
#include <QTest>
#include <functional>

namespace {

struct WriteOutcome
{
    bool done = false;
    bool ok = false;
    ApiError::Kind kind = ApiError::Kind::Server;
    QString error;
};

using Write = std::function<QCoro::Task<void>()>;

QCoro::Task<void> runOnce(Write write, WriteOutcome *out)
{
    try {
        co_await write();
        out->ok = true;
    } catch (const ApiError &e) {
        out->kind = e.kind();
        out->error = e.message();
    }
    out->done = true;
}

QCoro::Task<void> viaWriteStep(ApiRequest request)
{
    const WriteReply reply =
        co_await Http::write(std::move(request), QStringLiteral("Enregistré"), QStringLiteral("Refusé"));
    if (!reply.ok)
        throw ApiError(reply.message, ApiError::Kind::Server, reply.status);
}

QCoro::Task<void> readOnce()
{
    co_await Http::send(ApiRequest::get(QStringLiteral("mode-paiements"), HeaderSet::None));
}

struct WriteKind
{
    const char *name;
    QByteArray method;
    QString path; // as the server records it
    Write write;
};

// One row per way a write leaves the client: each body form and method of the
// request layer, and the service writes, GETs that record included.
QList<WriteKind> kinds()
{
    JsonWriter json;
    json.add(QStringLiteral("produit_id"), 1).add(QStringLiteral("quantite"), 2);
    FormBody form;
    form.add(QStringLiteral("nom"), QStringLiteral("Diallo"));
    return {
        {"POST json", "POST", QStringLiteral("paniers-store"),
         [json] {
             return viaWriteStep(ApiRequest::post(QStringLiteral("paniers-store"), HeaderSet::JsonToken, json));
         }},
        {"PUT json", "PUT", QStringLiteral("paniers-update/1"),
         [json] {
             return viaWriteStep(ApiRequest::put(QStringLiteral("paniers-update/1"), HeaderSet::JsonToken, json));
         }},
        {"POST form", "POST", QStringLiteral("clients-store"),
         [form] {
             return viaWriteStep(ApiRequest::postForm(QStringLiteral("clients-store"), HeaderSet::AcceptToken, form));
         }},
        {"PUT form", "PUT", QStringLiteral("clients-update/1"),
         [form] {
             return viaWriteStep(ApiRequest::putForm(QStringLiteral("clients-update/1"), HeaderSet::AcceptToken, form));
         }},
        {"POST empty", "POST", QStringLiteral("ventes-store"),
         [] { return viaWriteStep(ApiRequest::postEmpty(QStringLiteral("ventes-store"), HeaderSet::JsonToken)); }},
        {"DELETE", "DELETE", QStringLiteral("clients-delete/1"),
         [] { return viaWriteStep(ApiRequest::del(QStringLiteral("clients-delete/1"), HeaderSet::AcceptToken)); }},
        {"plain send of a POST", "POST", QStringLiteral("depenses"),
         []() -> QCoro::Task<void> {
             co_await Http::send(ApiRequest::post(QStringLiteral("depenses"), HeaderSet::JsonToken, JsonWriter{}));
         }},
        {"produits-store", "POST", QStringLiteral("produits-store"),
         []() -> QCoro::Task<void> { co_await ApiProduitsService().newProduits(ProductPayload{}); }},
        {"produits-update", "PUT", QStringLiteral("produits-update/7"),
         []() -> QCoro::Task<void> { co_await ApiProduitsService().updateProduit(7, ProductPayload{}); }},
        {"produits-delete", "DELETE", QStringLiteral("produits-delete/7"),
         []() -> QCoro::Task<void> { co_await ApiProduitsService().deleteProduit(7); }},
        {"perimes-all (GET)", "GET", QStringLiteral("perimes-all"),
         []() -> QCoro::Task<void> { co_await ApiProduitsService().retraitProduit(); }},
        {"rayons-store", "POST", QStringLiteral("rayons-store"),
         []() -> QCoro::Task<void> { co_await ApiProduitsService().newRayon(QStringLiteral("A")); }},
        {"pharmacies", "PUT", QStringLiteral("pharmacies/7"),
         []() -> QCoro::Task<void> { co_await ApiProduitsService().updatePharmacie(7, {}); }},
        {"ventes-en-attente (GET)", "GET", QStringLiteral("ventes-en-attente/7"),
         []() -> QCoro::Task<void> { co_await ApiVenteService().confirmeFacture(7); }},
        {"ventes-supprime (GET)", "GET", QStringLiteral("ventes-supprime/7"),
         []() -> QCoro::Task<void> { co_await ApiVenteService().deleteFacture(7); }},
        {"cloturer (GET)", "GET", QStringLiteral("cloturer"),
         []() -> QCoro::Task<void> { co_await ApiVenteService().cloturerVente(); }},
        {"ventes-annuler", "POST", QStringLiteral("ventes-annuler"),
         []() -> QCoro::Task<void> {
             co_await ApiVenteService().retournerProduit(QStringLiteral("2026-01-01"), 7, 1);
         }},
        {"commandes-confirmer", "POST", QStringLiteral("commandes-confirmer-v02/7"),
         []() -> QCoro::Task<void> { co_await ApiStocksService().confirmerCommande(7, QStringLiteral("Erreur")); }},
        {"commandes-delete", "DELETE", QStringLiteral("commandes-delete-v02/7"),
         []() -> QCoro::Task<void> { co_await ApiStocksService().supprimerCommande(7, QStringLiteral("Erreur")); }},
    };
}

} // namespace

class TestWriteOnce : public QObject
{
    Q_OBJECT
    TestEnv *env = nullptr;
    FaultProxy *proxy = nullptr;

private slots:
    void initTestCase()
    {
        env = new TestEnv;
        proxy = new FaultProxy(env->server().port());
        QVERIFY(proxy->port() != 0);
    }
    void cleanupTestCase()
    {
        delete proxy;
        delete env;
    }
    void init()
    {
        env->signIn();
        AppConfig::setBaseUrl(proxy->baseUrl());
        proxy->passAll();
        env->server().clearRequests();
    }
    void cleanup() { Http::setWriteTimeoutMs(0); }

    void lostReplyIsSentOnceAndUnknown_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("drops");       // 1: the reply is lost once; -1: every reply is lost
        QTest::addColumn<int>("status");      // > 0: the server's answer is replaced by this error
        QTest::addColumn<QString>("message"); // what the client says
        const QString unknown = ErrorText::unknownOutcome();
        const QList<WriteKind> all = kinds();
        for (int i = 0; i < all.size(); ++i) {
            QTest::addRow("%s, lost once", all[i].name) << i << 1 << 0 << unknown;
            QTest::addRow("%s, always lost", all[i].name) << i << -1 << 0 << unknown;
            // A server error after the record: the outcome is as unknown, the
            // server's readable words before the client's.
            if (all[i].path != QStringLiteral("depenses")) {
                QTest::addRow("%s, 500 after the record", all[i].name)
                    << i << 1 << 500 << QStringLiteral("Base indisponible. ") + unknown;
                QTest::addRow("%s, 502 page after the record", all[i].name) << i << 1 << 502 << unknown;
                // A redirect is not followed, and says nothing of the record.
                QTest::addRow("%s, 301 after the record", all[i].name) << i << 1 << 301 << unknown;
            }
        }
    }
    void lostReplyIsSentOnceAndUnknown()
    {
        QFETCH(int, row);
        QFETCH(int, drops);
        QFETCH(int, status);
        QFETCH(QString, message);
        const WriteKind kind = kinds().at(row);
        // A read first, so that the write goes out on a kept-alive connection,
        // the case where Qt's HTTP layer would send it again.
        WriteOutcome warm;
        runOnce(readOnce, &warm);
        QTRY_VERIFY(warm.done);
        QVERIFY2(warm.ok, qPrintable(warm.error));

        if (status == 0)
            proxy->dropReplies(kind.method, kind.path, drops);
        else
            proxy->replaceReplies(kind.method, kind.path, drops, status,
                                  status == 500 ? R"({"message":"Base indisponible"})" : "<html>Bad gateway</html>");
        WriteOutcome out;
        runOnce(kind.write, &out);
        QTRY_VERIFY(out.done);
        QVERIFY(!out.ok);
        QCOMPARE(out.kind, ApiError::Kind::Unknown);
        QCOMPARE(out.error, message);
        QCOMPARE(env->server().countTo(kind.method, kind.path), 1);
        QCOMPARE(proxy->droppedReplies() + proxy->replacedReplies() > 0, true);
    }

    // The same writes with their replies passed on: one request, an answer.
    void answeredWriteIsSentOnce()
    {
        for (const WriteKind &kind : kinds()) {
            env->server().clearRequests();
            WriteOutcome out;
            runOnce(kind.write, &out);
            QTRY_VERIFY(out.done);
            QVERIFY2(out.kind != ApiError::Kind::Unknown, kind.name);
            QVERIFY2(env->server().countTo(kind.method, kind.path) == 1, kind.name);
        }
    }

    // A refusal (4xx) is no unknown outcome: the server's readable words reach the
    // page, with no "Exception: " in front; a refusal without them gives the write's own text.
    void refusalsSayTheServersWords()
    {
        for (const WriteKind &kind : kinds()) {
            if (kind.method == "POST" && kind.path == QStringLiteral("depenses"))
                continue; // the plain send hands the page its reply, refusal or not
            for (const bool readable : {true, false}) {
                env->server().clearOverrides();
                env->server().setOverride(kind.method, kind.path,
                                          readable ? DevOverride{422, R"({"message":"Stock insuffisant pour X"})"}
                                                   : DevOverride{400, "<html/>", "text/html"});
                WriteOutcome out;
                runOnce(kind.write, &out);
                QTRY_VERIFY(out.done);
                QVERIFY2(!out.ok, kind.name);
                QVERIFY2(out.kind == ApiError::Kind::Server, kind.name);
                QVERIFY2(!out.error.startsWith(QStringLiteral("Exception")), kind.name);
                if (readable)
                    QVERIFY2(out.error == QStringLiteral("Stock insuffisant pour X"), qPrintable(out.error));
                else
                    QVERIFY2(!out.error.isEmpty() && !out.error.contains(QStringLiteral("<html")), kind.name);
            }
        }
        env->server().clearOverrides();
    }

    // A 2xx whose body is above what the request layer reads: recorded, once,
    // never a decoding failure.
    void hugeAnswerIsRecorded()
    {
        const QByteArray huge(Http::kMaxReplyBytes + 1024, 'x');
        for (const WriteKind &kind : kinds()) {
            env->server().clearRequests();
            proxy->replaceReplies(kind.method, kind.path, 1, 200, huge);
            WriteOutcome out;
            runOnce(kind.write, &out);
            QTRY_VERIFY(out.done);
            QVERIFY2(out.ok, qPrintable(QString::fromLatin1(kind.name) + QStringLiteral(": ") + out.error));
            QVERIFY2(env->server().countTo(kind.method, kind.path) == 1, kind.name);
        }
    }

    // A 401 on a signed-in write: the session's end in the client's words, never
    // "Unauthenticated.", and the news that the shell offers to sign in again.
    void refusedSessionSaysItEnded()
    {
        for (const WriteKind &kind : kinds()) {
            if (kind.method == "POST" && kind.path == QStringLiteral("depenses"))
                continue; // the plain send hands the page its reply
            env->server().clearOverrides();
            env->server().setOverride(kind.method, kind.path, DevOverride{401, R"({"message":"Unauthenticated."})"});
            QSignalSpy ended(&RequestEvents::instance(), &RequestEvents::sessionEnded);
            WriteOutcome out;
            runOnce(kind.write, &out);
            QTRY_VERIFY(out.done);
            QVERIFY2(!out.ok && out.kind == ApiError::Kind::Server, kind.name);
            QVERIFY2(out.error == ErrorText::sessionEnded(), qPrintable(out.error));
            QVERIFY2(ended.size() == 1, kind.name);
        }
        env->server().clearOverrides();
    }

    void silentServerIsUnknownAtTheWriteLimit()
    {
        Http::setWriteTimeoutMs(300);
        proxy->holdReplies("POST", QStringLiteral("rayons-store"), 1);
        WriteOutcome out;
        runOnce([]() -> QCoro::Task<void> { co_await ApiProduitsService().newRayon(QStringLiteral("B")); }, &out);
        QTRY_VERIFY(out.done);
        QCOMPARE(out.kind, ApiError::Kind::Unknown);
        QCOMPARE(env->server().countTo("POST", QStringLiteral("rayons-store")), 1);
    }

    // Nothing left the client: a plain connection failure, not an unknown outcome.
    void refusedConnectionIsNotUnknown()
    {
        AppConfig::setBaseUrl(TestEnv::closedBaseUrl());
        WriteOutcome out;
        runOnce([]() -> QCoro::Task<void> { co_await ApiProduitsService().newRayon(QStringLiteral("C")); }, &out);
        QTRY_VERIFY(out.done);
        QCOMPARE(out.kind, ApiError::Kind::Transport);
    }

    // A read whose reply is lost may be asked again: it records nothing.
    void readsAreNotWrites()
    {
        QVERIFY(!ApiRequest::get(QStringLiteral("produits"), HeaderSet::None).isWrite());
        QVERIFY(ApiRequest::get(QStringLiteral("cloturer"), HeaderSet::None).asWrite().isWrite());
        QVERIFY(ApiRequest::postEmpty(QStringLiteral("compte-clients-v02"), HeaderSet::None).isWrite());
        QVERIFY(!ApiRequest::postEmpty(QStringLiteral("compte-clients-v02"), HeaderSet::None).asRead().isWrite());
    }
};

MIRVOLA_TEST_MAIN(TestWriteOnce)
#include "tst_write_once.moc"
