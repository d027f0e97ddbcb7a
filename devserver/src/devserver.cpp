#include "devserver.h"

#include "routes.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QPointer>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>
#include <QTimer>
#include <QUrlQuery>

namespace {

// Decodes one query or form component. A '+' becomes a space before percent-decoding, so "a+b%2B"
// gives "a b+".
QString decodeComponent(QByteArray raw)
{
    raw.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(raw));
}

// Returns the value of the first pair whose decoded key equals name. A bare key, as "flag" in
// "flag&x=1", gives an empty string, the same as a missing key.
QString pairValue(const QByteArray &encoded, const QString &name)
{
    const QList<QByteArray> pairs = encoded.split('&');
    for (const QByteArray &pair : pairs) {
        const int eq = pair.indexOf('=');
        const QByteArray key = eq < 0 ? pair : pair.left(eq);
        if (decodeComponent(key) == name)
            return eq < 0 ? QString() : decodeComponent(pair.mid(eq + 1));
    }
    return QString();
}

// Gives the method as the text used for route matching, override keys and the log. Any method
// outside the seven listed becomes "OTHER".
QByteArray methodName(QHttpServerRequest::Method m)
{
    switch (m) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Options:
        return "OPTIONS";
    case QHttpServerRequest::Method::Patch:
        return "PATCH";
    default:
        return "OTHER";
    }
}

// Notes on each connection whether its client speaks HTTP/1.0, which expects the
// connection closed after the reply. The note is taken from the request line,
// peeked before the HTTP parser reads it (this slot is connected first).
class VersionNotingServer : public QTcpServer
{
public:
    using QTcpServer::QTcpServer;

protected:
    // Takes over socket creation so the version check is attached before the HTTP layer adds its
    // own readyRead handling after addPendingConnection. Slots on one signal run in connection
    // order.
    void incomingConnection(qintptr handle) override
    {
        auto *socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(handle)) {
            delete socket;
            return;
        }
        connect(socket, &QTcpSocket::readyRead, socket, [socket] {
            // Peeks rather than reads, so the parser still gets the whole request. Only a complete
            // first line ending in an HTTP version is judged, and a buffer that opens on a blank
            // line is ignored. Each later readyRead rechecks the front of the buffer, so a
            // following request on the same connection can change the note.
            const QByteArray head = socket->peek(qMin<qint64>(socket->bytesAvailable(), 8192));
            const qsizetype eol = head.indexOf("\r\n");
            if (eol > 0 && !head.startsWith("\r\n")) {
                const QByteArray line = head.left(eol);
                if (line.endsWith(" HTTP/1.0"))
                    socket->setProperty(kHttp10, true);
                else if (line.endsWith(" HTTP/1.1"))
                    socket->setProperty(kHttp10, false);
            }
        });
        addPendingConnection(socket);
    }

public:
    static constexpr const char *kHttp10 = "mirvolaHttp10";
};

// Any Connection header containing "close" closes, whatever the version. An HTTP/1.0 client is
// closed unless its header contains keep-alive; "Keep-Alive" counts too after lowercasing.
bool wantsClose(const RecordedRequest &rec, QTcpSocket *socket)
{
    const QByteArray connection = rec.header("Connection").toLower();
    if (connection.contains("close"))
        return true;
    return socket && socket->property(VersionNotingServer::kHttp10).toBool() && !connection.contains("keep-alive");
}

// Reason phrases are used only by the raw writer; any code not listed gets the generic word
// "Status".
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 404:
        return "Not Found";
    case 418:
        return "I'm a teapot";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

} // namespace

// Names compare case-insensitively and the first match wins. A missing header returns an empty
// array, the same as an empty value, which is why hasHeader exists.
QByteArray RecordedRequest::header(const QByteArray &name) const
{
    for (const auto &[k, v] : headerList)
        if (k.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

bool RecordedRequest::hasHeader(const QByteArray &name) const
{
    for (const auto &[k, v] : headerList)
        if (k.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Wrapping the body in brackets lets a bare scalar such as 42 or "x" parse as well as an object or
// array. An empty body gives "[]", so it returns Undefined, as do two values or malformed text.
QJsonValue RecordedRequest::json() const
{
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson("[" + body + "]", &err);
    if (err.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        return QJsonValue(QJsonValue::Undefined);
    return doc.array().at(0);
}

QString RecordedRequest::query(const QString &name) const
{
    return pairValue(rawQuery.toUtf8(), name);
}
// Reads the body as urlencoded pairs, decoded the same way as query pairs.
QString RecordedRequest::form(const QString &name) const
{
    return pairValue(body, name);
}

QStringList RecordedRequest::jsonKeys() const
{
    // Reads the top-level keys in the order they stand in the text.
    QStringList keys;
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    int start = -1;
    bool expectKey = false;
    // Tracks string, escape and nesting state in a single pass. At depth 1, the string that
    // follows '{' or a comma is taken as a key and decoded through the JSON parser. For
    // {"b":1,"a":{"c":2}} it gives b then a, while c at depth 2 is skipped. QJsonObject keeps its
    // keys sorted, so it cannot give this order.
    for (int i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
                // Only the first string after '{' or a comma counts, so string values after a
                // colon are never taken as keys.
                if (depth == 1 && expectKey) {
                    const QByteArray raw = body.mid(start, i - start + 1);
                    keys << QJsonDocument::fromJson("[" + raw + "]").array().at(0).toString();
                    expectKey = false;
                }
            }
            continue;
        }
        if (c == '"') {
            inString = true;
            start = i;
        } else if (c == '{' || c == '[') {
            ++depth;
            if (depth == 1 && c == '{')
                expectKey = true;
        } else if (c == '}' || c == ']') {
            --depth;
        } else if (c == ',' && depth == 1) {
            expectKey = true;
        }
    }
    return keys;
}

// Scalars have no document form of their own. They are written inside a one-element array and the
// brackets are cut off, so true becomes "[true]", then "true".
DevReply DevReply::json(const QJsonValue &value, int status)
{
    DevReply r;
    r.status = status;
    if (value.isObject())
        r.body = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    else if (value.isArray())
        r.body = QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    else {
        const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        r.body = wrapped.mid(1, wrapped.size() - 2);
    }
    return r;
}

DevReply DevReply::message(const QString &text, int status)
{
    return json(QJsonObject{{QStringLiteral("message"), text}}, status);
}

DevReply DevReply::raw(int status, QByteArray body, QByteArray contentType)
{
    DevReply r;
    r.status = status;
    r.body = std::move(body);
    r.contentType = std::move(contentType);
    return r;
}

DevServer::DevServer(QObject *parent)
    : QAbstractHttpServer(parent)
{
    registerAllRoutes(*this);
}

// A reply kept back by a held override until releaseHeld. The responder answers the exchange,
// socket shows whether the client is still connected, and finish closes the connection when the
// request asked for that.
struct DevServer::Held
{
    QHttpServerResponder responder;
    DevReply reply;
    QPointer<QTcpSocket> socket;
    std::function<void()> finish;
};

DevServer::~DevServer() = default;

// Reads the main seed, then every other .json file in its folder in name order, and later files'
// top-level keys overwrite earlier ones. One unreadable or non-object file makes the whole load
// fail and leaves m_db unchanged, because m_db is only assigned at the end.
bool DevServer::loadSeed(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
    if (!doc.isObject())
        return false;
    QJsonObject seed = doc.object();
    // Each domain may keep its tables in a file of its own beside the main seed;
    // its top-level keys replace the main file's.
    const QFileInfo main(path);
    const QFileInfoList extras = main.dir().entryInfoList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    for (const QFileInfo &extra : extras) {
        if (extra.absoluteFilePath() == main.absoluteFilePath())
            continue;
        QFile ef(extra.absoluteFilePath());
        if (!ef.open(QIODevice::ReadOnly))
            return false;
        const QJsonDocument ed = QJsonDocument::fromJson(ef.readAll());
        if (!ed.isObject())
            return false;
        const QJsonObject tables = ed.object();
        for (auto it = tables.begin(); it != tables.end(); ++it)
            seed.insert(it.key(), it.value());
    }
    loadSeedJson(seed);
    return true;
}

void DevServer::loadSeedJson(const QJsonObject &seed)
{
    m_db = seed;
}

namespace {

// Walks arrays and objects and shifts each string that starts with an ISO day, keeping what
// follows it. With days = 3, "2026-01-30 08:00" becomes "2026-02-02 08:00". Text such as
// "2026-01-30x", or a string shorter than a day, stays as it is; numbers and other non-strings
// read as empty text and come back unchanged.
QJsonValue movedDays(const QJsonValue &v, qint64 days)
{
    if (v.isArray()) {
        QJsonArray out;
        for (const QJsonValue &item : v.toArray())
            out.append(movedDays(item, days));
        return out;
    }
    if (v.isObject()) {
        QJsonObject out = v.toObject();
        for (auto it = out.begin(); it != out.end(); ++it)
            it.value() = movedDays(it.value(), days);
        return out;
    }
    const QString text = v.toString();
    // A day alone, or a day and its time ("2026-12-15T10:15:00.000000Z").
    if (text.size() < 10 || (text.size() > 10 && text.at(10) != QLatin1Char('T') && text.at(10) != QLatin1Char(' ')))
        return v;
    const QDate day = QDate::fromString(text.left(10), Qt::ISODate);
    if (!day.isValid())
        return v;
    return day.addDays(days).toString(Qt::ISODate) + text.mid(10);
}

} // namespace

// The shift is the distance from the seed's own "today" entry to the given day. That entry is a
// day string, so it moves along with everything else, and a second call with the same day shifts
// by zero.
bool DevServer::moveDaysTo(const QDate &today)
{
    const QDate seedDay = QDate::fromString(m_db.value(QStringLiteral("today")).toString(), Qt::ISODate);
    if (!seedDay.isValid() || !today.isValid())
        return false;
    m_db = movedDays(m_db, seedDay.daysTo(today)).toObject();
    return true;
}

// With port 0 the system chooses. The returned port is the one actually bound, and 0 means
// listening failed.
quint16 DevServer::start(const QHostAddress &address, quint16 port)
{
    auto *tcp = new VersionNotingServer(this);
    if (!tcp->listen(address, port)) {
        delete tcp;
        m_port = 0;
        return 0;
    }
    bind(tcp);
    m_port = tcp->serverPort();
    return m_port;
}

// Always names the loopback address, whatever address start was given.
QString DevServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/api").arg(m_port);
}

// Patterns are stored split on '/', so "products/{id}" matches any two-segment path whose first
// segment is products. auth marks routes that answer 401 without a known bearer token.
void DevServer::route(const QByteArray &method, const QString &pattern, Handler handler, bool auth)
{
    m_routes.push_back(Route{method, pattern.split(QLatin1Char('/')), std::move(handler), auth});
}

QList<QPair<QByteArray, QString>> DevServer::routeList() const
{
    QList<QPair<QByteArray, QString>> out;
    for (const Route &r : m_routes)
        out.append({r.method, r.segments.join(QLatin1Char('/'))});
    return out;
}

// Overrides are keyed as "METHOD path", the same form handleRequest builds, with the path written
// without its /api/ prefix.
void DevServer::setOverride(const QByteArray &method, const QString &path, const DevOverride &reply)
{
    m_overrides.insert(QString::fromLatin1(method) + QLatin1Char(' ') + path, reply);
}

void DevServer::clearOverrides()
{
    m_overrides.clear();
}

QList<RecordedRequest> DevServer::requestsTo(const QByteArray &method, const QString &path) const
{
    QList<RecordedRequest> out;
    for (const RecordedRequest &r : m_requests)
        if (r.method == method && r.path == path)
            out.append(r);
    return out;
}

// One more than the largest id, or 1 for an empty table. Ids that toInt cannot read count as 0.
int DevServer::nextId(const QString &tableName) const
{
    int max = 0;
    for (const QJsonValue &v : table(tableName))
        max = qMax(max, v.toObject().value(QStringLiteral("id")).toInt());
    return max + 1;
}

std::optional<QJsonObject> DevServer::findById(const QString &tableName, qint64 id) const
{
    for (const QJsonValue &v : table(tableName))
        if (v.toObject().value(QStringLiteral("id")).toInteger() == id)
            return v.toObject();
    return std::nullopt;
}

// Compares the whole id as a JSON value and writes the table back only when a row was replaced.
bool DevServer::replaceById(const QString &tableName, const QJsonObject &row)
{
    QJsonArray rows = table(tableName);
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i].toObject().value(QStringLiteral("id")) == row.value(QStringLiteral("id"))) {
            rows[i] = row;
            setTable(tableName, rows);
            return true;
        }
    }
    return false;
}

bool DevServer::removeById(const QString &tableName, qint64 id)
{
    QJsonArray rows = table(tableName);
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i].toObject().value(QStringLiteral("id")).toInteger() == id) {
            rows.removeAt(i);
            setTable(tableName, rows);
            return true;
        }
    }
    return false;
}

// A token is the user id, a '|', then two random 64-bit numbers in base 36. Only tokens issued
// here resolve to a user.
QString DevServer::issueToken(qint64 userId)
{
    const QString token = QString::number(userId) + QLatin1Char('|') +
                          QString::number(QRandomGenerator::global()->generate64(), 36) +
                          QString::number(QRandomGenerator::global()->generate64(), 36);
    m_tokens.insert(token, userId);
    return token;
}

// A token whose user is no longer in the users table yields no user.
std::optional<QJsonObject> DevServer::userForToken(const QString &token) const
{
    if (!m_tokens.contains(token))
        return std::nullopt;
    return findById(QStringLiteral("users"), m_tokens.value(token));
}

// m_clockOffset moves the server's idea of now away from the real clock by that many milliseconds.
qint64 DevServer::nowMs() const
{
    return QDateTime::currentMSecsSinceEpoch() + m_clockOffset;
}

QJsonObject DevServer::publicUser(QJsonObject user)
{
    user.remove(QStringLiteral("password"));
    return user;
}

// The held list is moved out first, so any reply held while this loop runs goes into a fresh list.
// Replies whose client has gone are dropped and not counted.
int DevServer::releaseHeld()
{
    std::vector<std::unique_ptr<Held>> held = std::move(m_held);
    m_held.clear();
    int answered = 0;
    for (const std::unique_ptr<Held> &h : held) {
        // The client may have hung up meanwhile.
        if (!h->socket || h->socket->state() != QAbstractSocket::ConnectedState)
            continue;
        reply(h->responder, h->reply);
        h->finish();
        ++answered;
    }
    return answered;
}

bool DevServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    RecordedRequest rec;
    rec.method = methodName(request.method());
    // Strips "/api/" or else a single leading slash, so "/api/products/3" and "/products/3" are
    // both recorded as "products/3".
    QString path = request.url().path();
    if (path.startsWith(QLatin1String("/api/")))
        path = path.mid(5);
    else if (path.startsWith(QLatin1Char('/')))
        path = path.mid(1);
    rec.path = path;
    rec.rawQuery = request.url().query(QUrl::FullyEncoded);
    rec.headerList = request.headers();
    rec.body = request.body();
    m_requests.append(rec);
    // Only the newest kKeptRequests requests are kept for requestsTo.
    while (m_requests.size() > kKeptRequests)
        m_requests.removeFirst();
    emit requestReceived(rec);

    // Decided before replying, because a delayed or held reply runs finish later.
    const bool close = wantsClose(rec, socket);
    QPointer<QTcpSocket> guardedSocket(socket);
    const auto finish = [guardedSocket, close] {
        if (close && guardedSocket)
            guardedSocket->disconnectFromHost();
    };

    const QString key = QString::fromLatin1(rec.method) + QLatin1Char(' ') + rec.path;
    if (auto it = m_overrides.find(key); it != m_overrides.end()) {
        QHttpServerResponder responder = makeResponder(request, socket);
        DevOverride o = it.value();
        // A positive count is used up one request at a time, and the override is removed when it
        // reaches zero. A count of zero or less lasts until clearOverrides. o was copied first, so
        // erasing the entry does not affect this reply.
        if (it->times > 0 && --it->times == 0)
            m_overrides.erase(it);
        log(rec, o.noReply ? 0 : o.status);
        if (o.noReply) {
            // Parking the responder leaves the request unanswered while keeping the responder
            // alive.
            m_parked.push_back(std::make_unique<QHttpServerResponder>(std::move(responder)));
            return true;
        }
        const DevReply r = DevReply::raw(o.status, o.body, o.contentType);
        if (o.held) {
            m_held.push_back(
                std::make_unique<Held>(Held{std::move(responder), r, QPointer<QTcpSocket>(socket), finish}));
            return true;
        }
        if (o.delayMs > 0) {
            // Shared so the timer's lambda can be copied while the responder, which is only moved,
            // stays in one place.
            auto held = std::make_shared<QHttpServerResponder>(std::move(responder));
            // The client may have hung up meanwhile (a dropped page aborts its reply).
            QPointer<QTcpSocket> alive(socket);
            QTimer::singleShot(o.delayMs, this, [this, held, r, alive, finish] {
                if (alive && alive->state() == QAbstractSocket::ConnectedState) {
                    reply(*held, r);
                    finish();
                }
            });
            return true;
        }
        reply(responder, r);
        finish();
        return true;
    }

    // Stays the answer when no route matches the method and path.
    DevReply r = DevReply::message(QStringLiteral("Route introuvable"), 404);
    bool needsToken = false;
    const QStringList segs = rec.path.split(QLatin1Char('/'));
    for (const Route &route : m_routes) {
        if (route.method != rec.method || route.segments.size() != segs.size())
            continue;
        QStringList params;
        bool match = true;
        for (int i = 0; i < segs.size(); ++i) {
            const QString &p = route.segments[i];
            // A {name} segment matches any non-empty segment, and the matched values are passed to
            // the handler in order. The pattern "sales/{id}/lines" on "sales/12/lines" gives the
            // params ["12"].
            if (p.startsWith(QLatin1Char('{')) && p.endsWith(QLatin1Char('}'))) {
                if (segs[i].isEmpty()) {
                    match = false;
                    break;
                }
                params << segs[i];
            } else if (p != segs[i]) {
                match = false;
                break;
            }
        }
        if (!match)
            continue;
        // The caller is looked up for every matched route, so open routes still see the user when
        // a valid token is sent.
        Context ctx{rec, params, std::nullopt};
        const QByteArray auth = rec.header("Authorization");
        if (auth.startsWith("Bearer "))
            ctx.user = userForToken(QString::fromUtf8(auth.mid(7)));
        needsToken = route.auth;
        // A token-only route without a known user gets 401, and its handler never runs.
        r = (route.auth && !ctx.user) ? DevReply::message(QStringLiteral("Unauthenticated."), 401) : route.handler(ctx);
        break;
    }

    // The filter sees only 2xx JSON replies that parse. Its result is re-serialised with the same
    // status, and the extra headers are put back.
    if (m_replyFilter && r.status / 100 == 2 && r.contentType.startsWith("application/json")) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(r.body, &error);
        if (error.error == QJsonParseError::NoError) {
            const QJsonValue json = doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
            const QList<QPair<QByteArray, QByteArray>> headers = r.headers;
            r = DevReply::json(m_replyFilter(rec.path, json), r.status);
            r.headers = headers;
        }
    }
    // An ended session concerns only the routes that need a token.
    if (m_hostile && (*m_hostile != Hostile::Kind::Status401 || needsToken)) {
        // Hostile replies skip the responder and are written as raw bytes, trickled when the kind
        // is Slow.
        r = Hostile::transform(*m_hostile, r, rec.path);
        log(rec, r.status);
        writeRaw(socket, r, *m_hostile == Hostile::Kind::Slow, close);
        return true;
    }
    log(rec, r.status);
    QHttpServerResponder responder = makeResponder(request, socket);
    reply(responder, r);
    finish();
    return true;
}

void DevServer::writeRaw(QTcpSocket *socket, const DevReply &r, bool slow, bool close)
{
    if (!socket)
        return;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + reasonPhrase(r.status) + "\r\n";
    head += "Content-Type: " + r.contentType + "\r\n";
    // A 204 carries neither a Content-Length nor a body.
    if (r.status != 204)
        head += "Content-Length: " + QByteArray::number(r.body.size()) + "\r\n";
    for (const auto &[name, value] : r.headers)
        head += name + ": " + value + "\r\n";
    if (close)
        head += "Connection: close\r\n";
    head += "\r\n";
    if (!slow) {
        socket->write(head);
        if (r.status != 204)
            socket->write(r.body);
        if (close)
            socket->disconnectFromHost();
        return;
    }
    // A few bytes at a time, the headers included; the timer goes with the socket.
    auto pending = std::make_shared<QByteArray>(head + r.body);
    auto *timer = new QTimer(socket);
    timer->setInterval(Hostile::kSlowIntervalMs);
    // m_trickling counts timers still sending. It drops when a timer is destroyed, whether the
    // timer finished or went with its socket.
    ++m_trickling;
    connect(timer, &QObject::destroyed, this, [this] { --m_trickling; });
    QPointer<QTcpSocket> guarded(socket);
    connect(timer, &QTimer::timeout, socket, [guarded, timer, pending, close] {
        if (!guarded)
            return;
        // Each tick sends the next kSlowChunkBytes bytes and drops them from the front of the
        // buffer; the last tick sends whatever is left.
        guarded->write(pending->left(Hostile::kSlowChunkBytes));
        pending->remove(0, qMin<qsizetype>(Hostile::kSlowChunkBytes, pending->size()));
        if (pending->isEmpty()) {
            timer->stop();
            timer->deleteLater();
            if (close)
                guarded->disconnectFromHost();
        }
    });
    timer->start();
}

// Anything the HTTP layer does not hand to handleRequest gets the same 404 body as an unmatched
// route.
void DevServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    QHttpServerResponder responder = makeResponder(request, socket);
    reply(responder, DevReply::message(QStringLiteral("Route introuvable"), 404));
}

void DevServer::reply(QHttpServerResponder &responder, const DevReply &r)
{
    // The status number is cast straight to the responder's code, so any integer passes through
    // unchanged.
    responder.write(r.body, r.contentType, static_cast<QHttpServerResponder::StatusCode>(r.status));
}

void DevServer::log(const RecordedRequest &req, int status) const
{
    if (!m_verbose)
        return;
    // The logged path gets back its leading slash but not its /api/ prefix.
    QTextStream(stdout) << req.method << ' ' << '/' << req.path << ' ' << status << Qt::endl;
}
