#pragma once

#include "hostile.h"

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QDate>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QHttpServerResponder;

// What one request carried, as the server received it.
struct RecordedRequest
{
    QByteArray method;
    QString path;     // below /api/, decoded, without the leading "/"
    QString rawQuery; // as sent, still encoded
    QList<QPair<QByteArray, QByteArray>> headerList;
    QByteArray body;

    QByteArray header(const QByteArray &name) const; // case-insensitive; empty when absent
    bool hasHeader(const QByteArray &name) const;
    QJsonValue json() const;                  // the body parsed; undefined when not JSON
    QString query(const QString &name) const; // one query value, decoded ("+" is a space)
    QString form(const QString &name) const;  // one form-body value, decoded
    QStringList jsonKeys() const;             // the body's keys in the order sent
};

struct DevReply
{
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    QList<QPair<QByteArray, QByteArray>> headers; // beside Content-Type and Content-Length

    static DevReply json(const QJsonValue &value, int status = 200);
    static DevReply message(const QString &text, int status = 200);
    static DevReply raw(int status, QByteArray body, QByteArray contentType);
};

// A reply a test puts in place of a route's own.
struct DevOverride
{
    int status = 200;
    QByteArray body = "{}";
    QByteArray contentType = "application/json";
    int delayMs = 0;
    bool noReply = false; // accept the request and never answer
    int times = -1;       // how many requests it answers; -1 for all
    bool held = false;    // answered only when the test calls releaseHeld()
};

class DevServer : public QAbstractHttpServer
{
    Q_OBJECT
public:
    struct Context
    {
        const RecordedRequest &request;
        QStringList params;              // the {placeholders} of the route, in order
        std::optional<QJsonObject> user; // the signed-in user of the token, when valid
    };
    using Handler = std::function<DevReply(Context &)>;

    explicit DevServer(QObject *parent = nullptr);
    ~DevServer() override;

    // Seeds: the demo file in the repository by default.
    bool loadSeed(const QString &path = QStringLiteral(MIRVOLA_DEMO_SEED));
    void loadSeedJson(const QJsonObject &seed);
    // Moves the seed's days together so that its own "today" falls on `today`: every
    // text that starts with a day (sales, orders, payments, expiry dates) moves by the
    // same number of days, so the routes' figures keep agreeing. False, and nothing
    // moved, when the seed names no day of its own.
    bool moveDaysTo(const QDate &today);

    // Listens on the address; port 0 picks a free one. Returns the port, 0 on failure.
    quint16 start(const QHostAddress &address = QHostAddress::LocalHost, quint16 port = 0);
    quint16 port() const { return m_port; }
    QString baseUrl() const; // http://127.0.0.1:<port>/api

    // Routes: a pattern such as "paniers-update/{id}". With auth, a request
    // without a valid bearer token gets 401.
    void route(const QByteArray &method, const QString &pattern, Handler handler, bool auth = true);
    // The routes as registered, in order: "GET", "paniers-update/{id}".
    QList<QPair<QByteArray, QString>> routeList() const;

    void setOverride(const QByteArray &method, const QString &path, const DevOverride &reply);
    void clearOverrides();
    // Answers the replies held so far (DevOverride::held), oldest first; returns how many.
    int releaseHeld();
    int heldReplies() const { return int(m_held.size()); }

    // A test's change to the JSON the routes answer with (2xx replies only; not
    // the overrides' nor the hostile kinds'): it takes the request's path and
    // the reply's JSON and gives the JSON to send. None: the routes' own.
    using ReplyFilter = std::function<QJsonValue(const QString &path, const QJsonValue &reply)>;
    void setReplyFilter(ReplyFilter filter) { m_replyFilter = std::move(filter); }

    // Every route answers with this kind of bad reply; none for the routes' own.
    void setHostile(std::optional<Hostile::Kind> kind) { m_hostile = kind; }
    std::optional<Hostile::Kind> hostile() const { return m_hostile; }
    // Slow replies still trickling out.
    int tricklingReplies() const { return m_trickling; }

    // The latest requests received, oldest first: a long demo session must not
    // grow the log without bound.
    static constexpr int kKeptRequests = 500;
    const QList<RecordedRequest> &requests() const { return m_requests; }
    QList<RecordedRequest> requestsTo(const QByteArray &method, const QString &path) const;
    int countTo(const QByteArray &method, const QString &path) const { return requestsTo(method, path).size(); }
    void clearRequests() { m_requests.clear(); }

    // The data, as tables of JSON objects.
    QJsonArray table(const QString &name) const { return m_db.value(name).toArray(); }
    void setTable(const QString &name, const QJsonArray &rows) { m_db.insert(name, rows); }
    QJsonValue value(const QString &name) const { return m_db.value(name); }
    void setValue(const QString &name, const QJsonValue &v) { m_db.insert(name, v); }
    int nextId(const QString &tableName) const;
    std::optional<QJsonObject> findById(const QString &tableName, qint64 id) const;
    bool replaceById(const QString &tableName, const QJsonObject &row);
    bool removeById(const QString &tableName, qint64 id);

    // Tokens: a test may sign a user in without going through `auth`.
    QString issueToken(qint64 userId);
    std::optional<QJsonObject> userForToken(const QString &token) const;
    void revokeTokens() { m_tokens.clear(); }

    // Password recovery codes, readable by tests and printed on the console.
    struct ResetCode
    {
        QString code;
        qint64 issuedMs = 0;
        qint64 verifiedMs = 0;
    };
    QMap<QString, ResetCode> &resetCodes() { return m_resetCodes; }
    // Tests may move the clock.
    qint64 nowMs() const;
    void setClockOffsetMs(qint64 offset) { m_clockOffset = offset; }

    void setVerbose(bool verbose) { m_verbose = verbose; }
    bool verbose() const { return m_verbose; }

    // The user record as the client receives it (no password).
    static QJsonObject publicUser(QJsonObject user);

signals:
    void requestReceived(const RecordedRequest &request);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct Route
    {
        QByteArray method;
        QStringList segments;
        Handler handler;
        bool auth;
    };
    void reply(QHttpServerResponder &responder, const DevReply &r);
    // Writes the whole exchange on the socket itself: extra headers, or a slow trickle.
    void writeRaw(QTcpSocket *socket, const DevReply &r, bool slow, bool close);
    void log(const RecordedRequest &req, int status) const;

    QJsonObject m_db;
    std::vector<Route> m_routes;
    QMap<QString, DevOverride> m_overrides; // "METHOD path"
    QList<RecordedRequest> m_requests;
    QMap<QString, qint64> m_tokens;
    QMap<QString, ResetCode> m_resetCodes;
    std::vector<std::unique_ptr<QHttpServerResponder>> m_parked;
    struct Held;
    std::vector<std::unique_ptr<Held>> m_held;
    quint16 m_port = 0;
    qint64 m_clockOffset = 0;
    bool m_verbose = false;
    std::optional<Hostile::Kind> m_hostile;
    ReplyFilter m_replyFilter;
    int m_trickling = 0;
};
