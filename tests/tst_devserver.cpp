// The stand-in server itself: its hostile kinds, its bounded request log and the
// connection handling of HTTP/1.0 clients.
#include "core/format.h"
#include "core/http.h"
#include "models/readable.h"
#include "support/fixture.h"
#include "support/test_main.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QtTest>

namespace {

// The outcome of one fetch: done becomes true once either reply or error has been filled in, and
// the tests poll done while the event loop runs.
struct Got
{
    bool done = false;
    ApiReply reply;
    QString error;
};

// The caller never awaits this task: it keeps running through the event loop that QTRY or qWaitFor
// spins, so out must stay alive until done is set. An ApiError is kept as its message and leaves
// reply default-built; done is set on both paths.
QCoro::Task<void> fetch(QString path, Got *out)
{
    try {
        out->reply = co_await Http::send(ApiRequest::get(path, HeaderSet::JsonToken));
    } catch (const ApiError &e) {
        out->error = e.message();
    }
    out->done = true;
}

// Every leaf of a JSON value, arrays and objects walked through.
void leaves(const QJsonValue &v, QList<QJsonValue> &out)
{
    if (v.isObject()) {
        for (const QJsonValue &e : v.toObject())
            leaves(e, out);
    } else if (v.isArray()) {
        for (const QJsonValue &e : v.toArray())
            leaves(e, out);
    } else {
        out.append(v);
    }
}

// True if v is an array or any value nested in its object members is. It returns on the first
// array found and never looks inside arrays, since reaching one already answers.
bool anyArray(const QJsonValue &v)
{
    if (v.isArray())
        return true;
    if (v.isObject()) {
        for (const QJsonValue &e : v.toObject())
            if (anyArray(e))
                return true;
    }
    return false;
}

} // namespace

class TestDevServer : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    // Each test gets a fresh environment that is signed in. Cleanup destroys it, so a hostile kind
    // or a request log never carries over into the next test.
    void init()
    {
        env = std::make_unique<TestEnv>();
        env->signIn();
    }
    void cleanup() { env.reset(); }

    // One row per hostile entry except Slow. A slow reply trickles in, so slowReplyTrickles tests
    // it on its own.
    void hostileKinds_data()
    {
        QTest::addColumn<QString>("kind");
        for (const Hostile::Entry &e : Hostile::entries()) {
            if (e.kind != Hostile::Kind::Slow)
                QTest::newRow(qPrintable(e.name)) << e.name;
        }
    }
    // Each kind answers a real route (the dashboard) with its kind of bad reply.
    void hostileKinds()
    {
        QFETCH(QString, kind);
        // Parsing a kind's name and naming the result must give back the same string, so every row
        // also checks the name table both ways.
        const std::optional<Hostile::Kind> k = Hostile::parse(kind);
        QVERIFY(k);
        QCOMPARE(Hostile::name(*k), kind);
        env->server().setHostile(k);
        Got got;
        fetch(QStringLiteral("produits-ventes-02?search="), &got);
        // The long timeout leaves room for the large replies some kinds send.
        QTRY_VERIFY_WITH_TIMEOUT(got.done, 60000);
        const ApiReply &r = got.reply;
        // Wrapping the body in brackets lets any top-level value, a bare scalar included, parse as
        // element 0. If the body does not parse, the array is empty and at(0) gives an undefined
        // value, which the checks below reject.
        const auto parsed = [&r]() { return QJsonDocument::fromJson("[" + r.body + "]").array().at(0); };
        QList<QJsonValue> all;
        switch (*k) {
        case Hostile::Kind::Html:
            QCOMPARE(r.status, 200);
            QVERIFY(r.contentType.startsWith("text/html"));
            QVERIFY(r.body.startsWith("<!DOCTYPE html>"));
            break;
        case Hostile::Kind::Truncated:
        case Hostile::Kind::DeepNesting:
        case Hostile::Kind::BadUtf8:
            QCOMPARE(r.status, 200);
            // These kinds still answer 200, so only the decoder can tell them apart, and it must
            // throw ApiError.
            QVERIFY_THROWS_EXCEPTION(ApiError, Http::decodeJson(r));
            break;
        case Hostile::Kind::NumbersAsText:
            leaves(parsed(), all);
            QVERIFY(!all.isEmpty());
            for (const QJsonValue &v : all)
                QVERIFY(!v.isDouble());
            // Besides no leaf being a double, a literal word has to stand where a number would.
            QVERIFY(r.body.contains("\"beaucoup\""));
            break;
        case Hostile::Kind::TextAsNumbers:
            leaves(parsed(), all);
            for (const QJsonValue &v : all)
                QVERIFY(!v.isString());
            QVERIFY(r.body.contains("1e+308"));
            break;
        case Hostile::Kind::MissingList:
            QCOMPARE(r.status, 200);
            // MissingList checks status and then compares with an empty object. EmptyObjects below
            // makes the same comparison without the status check.
            QCOMPARE(parsed(), QJsonValue(QJsonObject()));
            break;
        case Hostile::Kind::ObjectsForArrays:
            QVERIFY(parsed().isObject());
            QVERIFY(!anyArray(parsed()));
            break;
        case Hostile::Kind::Nulls:
            leaves(parsed(), all);
            QVERIFY(!all.isEmpty());
            for (const QJsonValue &v : all)
                QVERIFY(v.isNull());
            break;
        case Hostile::Kind::ManyRows:
            // Both lists must be exactly kManyRows long.
            QCOMPARE(parsed().toObject().value(QStringLiteral("produits")).toArray().size(), Hostile::kManyRows);
            QCOMPARE(parsed().toObject().value(QStringLiteral("mode")).toArray().size(), Hostile::kManyRows);
            break;
        case Hostile::Kind::Huge:
            // Huge is judged only by the client reporting an error. The body is not inspected.
            QVERIFY(!got.error.isEmpty());
            break;
        case Hostile::Kind::EmptyObjects:
            QCOMPARE(parsed(), QJsonValue(QJsonObject()));
            break;
        case Hostile::Kind::NoIds:
            QVERIFY(!parsed().toObject().value(QStringLiteral("produits")).toArray().isEmpty());
            QVERIFY(!r.body.contains("\"id\""));
            break;
        case Hostile::Kind::OutOfRange:
            // Out-of-range quantities are searched for in the raw body, both a negative one and
            // one at the edge of a double's range.
            QVERIFY(r.body.contains("\"quantite\":-5"));
            QVERIFY(r.body.contains("\"quantite\":1e+308"));
            break;
        case Hostile::Kind::Bidi:
        case Hostile::Kind::LongText:
            leaves(parsed(), all);
            QVERIFY(!all.isEmpty());
            // Only string leaves are checked. Bidi strings must start with U+202E, and LongText
            // strings must be exactly kLongTextLength characters long.
            for (const QJsonValue &v : all)
                if (v.isString())
                    QVERIFY(*k == Hostile::Kind::Bidi ? v.toString().startsWith(QChar(0x202E))
                                                      : v.toString().size() == Hostile::kLongTextLength);
            break;
        case Hostile::Kind::JunkList:
        case Hostile::Kind::JunkRecords:
        case Hostile::Kind::NullRecord: {
            // Lists that are there, in their envelope, of which nothing can be shown.
            QCOMPARE(r.status, 200);
            const QJsonObject o = parsed().toObject();
            const QJsonArray products = o.value(QStringLiteral("produits")).toArray();
            const QJsonArray modes = o.value(QStringLiteral("mode")).toArray();
            QVERIFY(!products.isEmpty() && !modes.isEmpty());
            // Neither list may yield anything readable. Keeping products must produce no records,
            // and no mode may pass paymentMode.
            QVERIFY(Readable::keep(products, &Readable::product, Readable::IfNone::Empty).records.isEmpty());
            QVERIFY(std::none_of(modes.cbegin(), modes.cend(), Readable::paymentMode));
            if (*k == Hostile::Kind::NullRecord)
                QVERIFY(
                    std::all_of(products.cbegin(), products.cend(), [](const QJsonValue &v) { return v.isNull(); }));
            break;
        }
        case Hostile::Kind::Status301:
            // Back to itself: the client either stops following or ends with the 301.
            QVERIFY2(!got.error.isEmpty() || got.reply.status == 301, qPrintable(QString::number(got.reply.status)));
            break;
        // The remaining kinds are named by the status they send. A kind named "500" must come back
        // with status 500, and a name that is not a number converts to 0.
        default:
            QCOMPARE(r.status, kind.toInt());
            break;
        }
    }

    // The demo moved to today for trying the client by hand: every day in it moves
    // by the same number of days, its time of day kept, and nothing else changes;
    // today's journal then shows what the seed's own day sold.
    void demoDaysMoveToToday()
    {
        // A separate server holding the unmoved seed, kept as the reference to compare the moved
        // data against.
        DevServer seeded;
        QVERIFY(seeded.loadSeed());
        const QDate seedDay = QDate::fromString(seeded.value(QStringLiteral("today")).toString(), Qt::ISODate);
        QVERIFY(seedDay.isValid());
        const QDate today = QDate::currentDate();
        // The number of days can be zero or negative when the seed's day is today or later.
        const qint64 days = seedDay.daysTo(today);

        // Returns the journal's sale count and net amount. On a timeout it returns (-1, 0.0), so
        // any comparison with a real journal fails instead of hanging.
        const auto journalNet = [](const QString &query) {
            Got got;
            fetch(QStringLiteral("ventes-historic") + query, &got);
            if (!QTest::qWaitFor([&got] { return got.done; }, 60000))
                return std::make_pair(qsizetype(-1), 0.0);
            const QJsonObject body = QJsonDocument::fromJson(got.reply.body).object();
            return std::make_pair(body.value(QStringLiteral("ventes")).toArray().size(),
                                  body.value(QStringLiteral("montant_net")).toDouble());
        };
        const auto seedDayJournal =
            journalNet(QStringLiteral("?date_debut=%1&date_fin=%1").arg(seedDay.toString(Qt::ISODate)));
        // The seed's day must have sales. Otherwise the final journal comparison would hold even
        // with nothing moved.
        QVERIFY(seedDayJournal.first > 0);

        DevServer &moved = env->server();
        QVERIFY(moved.moveDaysTo(today));
        QCOMPARE(moved.value(QStringLiteral("today")).toString(), today.toString(Qt::ISODate));
        QStringList tables;
        // The tables to check are the top-level keys of every .json file in the seed's folder.
        const QDir seedDir = QFileInfo(QStringLiteral(MIRVOLA_DEMO_SEED)).dir();
        for (const QFileInfo &file : seedDir.entryInfoList({QStringLiteral("*.json")}, QDir::Files)) {
            QFile f(file.absoluteFilePath());
            QVERIFY(f.open(QIODevice::ReadOnly));
            tables += QJsonDocument::fromJson(f.readAll()).object().keys();
        }
        int movedLeaves = 0;
        for (const QString &table : std::as_const(tables)) {
            QList<QJsonValue> before, after;
            leaves(seeded.value(table), before);
            leaves(moved.value(table), after);
            // Moving keeps every table's shape, so the same leaf count and order let before and
            // after be paired by index.
            QCOMPARE(after.size(), before.size());
            for (qsizetype i = 0; i < before.size(); ++i) {
                const QString was = before[i].toString();
                const QDate wasDay = QDate::fromString(was.left(10), Qt::ISODate);
                // A leaf counts as a date only if its first ten characters parse as an ISO date
                // and the string ends there or goes on with 'T' or a space. Every other leaf,
                // including each non-string one (its toString is empty), must stay unchanged.
                if (!wasDay.isValid() ||
                    (was.size() > 10 && was.at(10) != QLatin1Char('T') && was.at(10) != QLatin1Char(' '))) {
                    QCOMPARE(after[i], before[i]);
                    continue;
                }
                const QString is = after[i].toString();
                // The date part moves by exactly the number of days, and whatever follows it, such
                // as a time of day, is kept character for character.
                QCOMPARE(QDate::fromString(is.left(10), Qt::ISODate), wasDay.addDays(days));
                QCOMPARE(is.mid(10), was.mid(10));
                ++movedLeaves;
            }
        }
        // More than 100 moved leaves are required, so the test cannot pass on data that holds
        // almost no dates.
        QVERIFY2(movedLeaves > 100, qPrintable(QString::number(movedLeaves)));
        // Queried with no range, the moved journal must match what the seed's own day showed
        // before the move.
        QCOMPARE(journalNet(QString()), seedDayJournal);

        // A seed that names no day of its own is left as it is.
        DevServer dayless;
        // This seed holds only the sales table and no "today" value. moveDaysTo must then return
        // false and leave the table untouched.
        dayless.loadSeedJson(QJsonObject{{QStringLiteral("ventes"), seeded.table(QStringLiteral("ventes"))}});
        QVERIFY(!dayless.moveDaysTo(today));
        QCOMPARE(dayless.table(QStringLiteral("ventes")), seeded.table(QStringLiteral("ventes")));
    }

    void slowReplyTrickles()
    {
        env->server().setHostile(Hostile::Kind::Slow);
        Got got;
        // A short reply (an unknown route's), a few bytes at a time.
        fetch(QStringLiteral("nulle-part"), &got);
        // While the reply is trickling the server counts one reply in progress, and the fetch must
        // not have finished yet.
        QTRY_COMPARE(env->server().tricklingReplies(), 1);
        QVERIFY(!got.done);
        // The reply is whole once it has trickled in.
        QTRY_VERIFY_WITH_TIMEOUT(got.done, 60000);
        QCOMPARE(got.reply.status, 404);
        // Even when sent a few bytes at a time, the 404 body must decode whole and give its
        // message.
        QCOMPARE(Http::messageOr(Http::decodeJson(got.reply), QString()), QStringLiteral("Route introuvable"));
        QTRY_COMPARE(env->server().tricklingReplies(), 0);
    }

    void requestLogKeepsTheLatest()
    {
        // Twenty-five more requests than the log keeps. Each one is awaited before the next is
        // sent, so the log order matches the send order.
        const int total = DevServer::kKeptRequests + 25;
        for (int i = 0; i < total; ++i) {
            Got got;
            fetch(QStringLiteral("probe-%1").arg(i), &got);
            QTRY_VERIFY(got.done);
        }
        QCOMPARE(env->server().requests().size(), DevServer::kKeptRequests);
        // The oldest 25 (probe-0 to probe-24) are dropped, which leaves probe-25 first and
        // probe-(total-1) last.
        QCOMPARE(env->server().requests().constFirst().path, QStringLiteral("probe-25"));
        QCOMPARE(env->server().requests().constLast().path, QStringLiteral("probe-%1").arg(total - 1));
    }

    // An HTTP/1.0 client reads to the end of the connection: the server closes it.
    void http10ClientsGetTheConnectionClosed_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<bool>("closed");
        QTest::newRow("HTTP/1.0") << QByteArray("GET /api/dashboard HTTP/1.0\r\n\r\n") << true;
        QTest::newRow("HTTP/1.1 asking to close")
            << QByteArray("GET /api/dashboard HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n") << true;
        QTest::newRow("HTTP/1.1 keeps the connection")
            << QByteArray("GET /api/dashboard HTTP/1.1\r\nHost: x\r\n\r\n") << false;
    }
    void http10ClientsGetTheConnectionClosed()
    {
        QFETCH(QByteArray, request);
        QFETCH(bool, closed);
        QTcpSocket socket;
        // A raw socket, not the client, so the test controls the request line and the headers
        // exactly.
        socket.connectToHost(QHostAddress::LocalHost, env->server().port());
        QVERIFY(socket.waitForConnected(5000));
        socket.write(request);
        QByteArray received;
        // Connecting after the write still catches the whole reply, because readyRead is only
        // delivered while QTRY spins the event loop.
        connect(&socket, &QTcpSocket::readyRead, this, [&] { received += socket.readAll(); });
        // A reply counts as whole once the headers have ended and the body ends with '}'.
        QTRY_VERIFY(received.contains("\r\n\r\n") && received.endsWith("}"));
        // The raw request carries no token, so the dashboard answers 401.
        QVERIFY(received.startsWith("HTTP/1.1 401"));
        if (closed) {
            QTRY_COMPARE(socket.state(), QAbstractSocket::UnconnectedState);
        } else {
            // The same connection answers a second request.
            received.clear();
            // The same request again on the open socket. The connection must still be up
            // afterwards.
            socket.write(request);
            QTRY_VERIFY(received.startsWith("HTTP/1.1 401") && received.endsWith("}"));
            QCOMPARE(socket.state(), QAbstractSocket::ConnectedState);
        }
    }
};

MIRVOLA_TEST_MAIN(TestDevServer)
#include "tst_devserver.moc"
