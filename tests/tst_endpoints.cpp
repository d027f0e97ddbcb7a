// The client's one list of endpoints against the stand-in server, both ways:
// every endpoint is a route of the server with its method, and answered there;
// every route of the server is an endpoint of the list or one of its own.
#include "core/http.h"
#include "services/endpoints.h"
#include "support/fixture.h"
#include "support/test_main.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSet>
#include <QTest>
#include <memory>

namespace {

// Routes the client never asks for: the stand-in serves avatars, which the
// online host serves outside /api.
const QStringList kServerOwn = {QStringLiteral("GET avatar/{file}")};

QString key(const QByteArray &method, const QString &pattern)
{
    return QString::fromLatin1(method) + QLatin1Char(' ') + pattern;
}

QString key(const Endpoints::Endpoint &e)
{
    return key(QByteArray(e.method), QString::fromLatin1(e.pattern));
}

} // namespace

class TestEndpoints : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;

    QSet<QString> serverRoutes()
    {
        QSet<QString> out;
        for (const auto &[method, pattern] : env->server().routeList())
            out.insert(key(method, pattern));
        return out;
    }

private slots:
    void initTestCase() { env = std::make_unique<TestEnv>(); }

    void init()
    {
        env->reset();
        env->signIn();
    }

    void listIsWellFormed()
    {
        QSet<QString> seen;
        for (const Endpoints::Endpoint &e : Endpoints::kAll) {
            const QString pattern = QString::fromLatin1(e.pattern);
            QVERIFY2(!seen.contains(key(e)), qPrintable(key(e) + QStringLiteral(" twice")));
            seen.insert(key(e));
            QVERIFY2(QByteArrayList({"GET", "POST", "PUT", "DELETE"}).contains(QByteArray(e.method)), e.pattern);
            QVERIFY2(!pattern.startsWith(QLatin1Char('/')) && !pattern.contains(QLatin1Char('?')), e.pattern);
            // One placeholder at most, and always the last segment: path(id, value) fills it.
            QVERIFY2(pattern.count(QLatin1Char('{')) == pattern.count(QStringLiteral("{id}")), e.pattern);
            QVERIFY2(!pattern.contains(QStringLiteral("{id}")) || pattern.endsWith(QStringLiteral("/{id}")), e.pattern);
            // A write by its method that only reads, or a read that records, is said in the list.
            if (QByteArray(e.method) == "PUT" || QByteArray(e.method) == "DELETE")
                QVERIFY2(e.records, e.pattern);
        }
    }

    void pathsFillTheirId()
    {
        QCOMPARE(Endpoints::path(Endpoints::Id::PaniersUpdate, 42), QStringLiteral("paniers-update/42"));
        QCOMPARE(Endpoints::path(Endpoints::Id::CommandesConfirmerV02, 7), QStringLiteral("commandes-confirmer-v02/7"));
        QCOMPARE(Endpoints::path(Endpoints::Id::Cloturer), QStringLiteral("cloturer"));
        // Two endpoints may share a path under different methods.
        QCOMPARE(Endpoints::path(Endpoints::Id::Depenses), Endpoints::path(Endpoints::Id::DepensesStore));
        QVERIFY(QByteArray(Endpoints::of(Endpoints::Id::Depenses).method) !=
                QByteArray(Endpoints::of(Endpoints::Id::DepensesStore).method));
    }

    void everyEndpointIsARouteOfTheServer()
    {
        const QSet<QString> routes = serverRoutes();
        QStringList missing;
        for (const Endpoints::Endpoint &e : Endpoints::kAll)
            if (!routes.contains(key(e)))
                missing << key(e);
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not served: ") + missing.join(QStringLiteral(", "))));
    }

    void everyRouteOfTheServerIsInTheList()
    {
        QSet<QString> listed;
        for (const Endpoints::Endpoint &e : Endpoints::kAll)
            listed.insert(key(e));
        QStringList unlisted;
        for (const QString &route : serverRoutes())
            if (!listed.contains(route) && !kServerOwn.contains(route))
                unlisted << route;
        unlisted.sort();
        QVERIFY2(unlisted.isEmpty(), qPrintable(QStringLiteral("not listed: ") + unlisted.join(QStringLiteral(", "))));
        for (const QString &own : kServerOwn)
            QVERIFY2(serverRoutes().contains(own), qPrintable(own));
    }

    void everyEndpointIsAnswered_data()
    {
        QTest::addColumn<int>("index");
        for (const Endpoints::Endpoint &e : Endpoints::kAll)
            QTest::newRow(qPrintable(key(e))) << int(e.id);
    }

    void everyEndpointIsAnswered()
    {
        QFETCH(int, index);
        const Endpoints::Endpoint &e = Endpoints::kAll[std::size_t(index)];
        const QString pattern = QString::fromLatin1(e.pattern);
        const QString path =
            pattern.contains(QStringLiteral("{id}")) ? Endpoints::path(e.id, 1) : Endpoints::path(e.id);
        // A plain exchange of its own: the client's write step is not what is tested here.
        QNetworkAccessManager manager;
        QNetworkRequest request(QUrl(env->server().baseUrl() + QLatin1Char('/') + path));
        request.setRawHeader("Accept", "application/json");
        request.setRawHeader("Content-Type", "application/json");
        request.setRawHeader("Authorization", "Bearer " + env->token().toUtf8());
        std::unique_ptr<QNetworkReply> reply(manager.sendCustomRequest(request, e.method, QByteArray("{}")));
        QTRY_VERIFY(reply->isFinished());
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray body = reply->readAll();
        QVERIFY2(status != 0, qPrintable(reply->errorString()));
        QVERIFY2(status != 405, qPrintable(key(e)));
        // A route's own 404 (no record 1) names the record; a path the server has no route for says this.
        QVERIFY2(!(status == 404 && body.contains("Route introuvable")), qPrintable(key(e)));
        QCOMPARE(env->server().countTo(QByteArray(e.method), path), 1);
    }
};

MIRVOLA_TEST_MAIN(TestEndpoints)
#include "tst_endpoints.moc"
