#include "support/fault_proxy.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>
#include <memory>
#include <utility>

namespace {

// The length of a whole HTTP message at the head of `buf` (head and body by
// Content-Length), or -1 while it is incomplete. `untilClose` is set for a
// reply without a length: it ends when the server closes.
qsizetype messageLength(const QByteArray &buf, bool *untilClose = nullptr)
{
    // Header names are matched without regard to case, and a later Content-Length line overrides
    // an earlier one. Example: a head ending at index 60 with Content-Length 12 needs 60 + 4 + 12
    // = 76 bytes; a 70-byte buffer gives -1.
    const qsizetype headEnd = buf.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return -1;
    qsizetype length = -1;
    const QList<QByteArray> lines = buf.left(headEnd).split('\n');
    for (const QByteArray &line : lines) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length")
            length = line.mid(colon + 1).trimmed().toLongLong();
    }
    if (untilClose)
        *untilClose = length < 0;
    // A missing length counts as no body, so a reply without Content-Length is complete at its
    // head; the caller uses `untilClose` to wait for the close instead.
    const qsizetype total = headEnd + 4 + qMax<qsizetype>(length, 0);
    return buf.size() >= total ? total : -1;
}

} // namespace

FaultProxy::FaultProxy(quint16 upstreamPort, QObject *parent)
    : QObject(parent)
    , m_upstreamPort(upstreamPort)
{
    connect(&m_server, &QTcpServer::newConnection, this, &FaultProxy::onConnection);
    // Port 0 lets the system choose a free port, which port() reads back.
    m_server.listen(QHostAddress::LocalHost, 0);
}

QString FaultProxy::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/api").arg(port());
}

void FaultProxy::dropReplies(const QByteArray &method, const QString &pathPrefix, int count)
{
    // Each setter replaces the whole rule, so only one rule is active and any count left on the
    // earlier one is lost.
    m_rule = Rule{method, pathPrefix, count, false, 0, {}};
}

void FaultProxy::holdReplies(const QByteArray &method, const QString &pathPrefix, int count)
{
    m_rule = Rule{method, pathPrefix, count, true, 0, {}};
}

int FaultProxy::releaseHeld()
{
    // The list is swapped out first, so answers held while these are released go into a fresh
    // list, not this one.
    const QList<Held> held = std::exchange(m_held, {});
    int released = 0;
    for (const Held &h : held) {
        // The client may have given up meanwhile (its time limit, a page gone).
        if (!h.client || h.client->state() != QAbstractSocket::ConnectedState)
            continue;
        answer(h.client, h.answer);
        ++released;
    }
    return released;
}

void FaultProxy::answer(QTcpSocket *client, const QByteArray &answer)
{
    client->write(answer);
    // Clearing "busy" lets the client's next request go through. It is pumped now because
    // readyRead does not fire again for bytes already buffered.
    client->setProperty("busy", false);
    if (client->bytesAvailable() > 0 || !client->property("pending").toByteArray().isEmpty())
        pump(client);
}

void FaultProxy::replaceReplies(const QByteArray &method, const QString &pathPrefix, int count, int status,
                                const QByteArray &body)
{
    m_rule = Rule{method, pathPrefix, count, false, status, body};
}

void FaultProxy::passAll()
{
    m_rule = Rule{};
}

int FaultProxy::take(const QByteArray &method, const QString &path)
{
    // A count of 0 means the rule is used up or was never set. A negative count is never
    // decremented, so -1 matches forever.
    if (m_rule.count == 0)
        return 0;
    const bool methodMatches = m_rule.method.isEmpty() ? method != "GET" : method == m_rule.method;
    // The prefix is matched below "/api/": prefix "paniers" matches "/api/paniers/7".
    if (!methodMatches || !path.startsWith(QStringLiteral("/api/") + m_rule.prefix))
        return 0;
    if (m_rule.count > 0)
        --m_rule.count;
    // A status takes precedence over holding; replaceReplies always sets hold to false.
    if (m_rule.status > 0)
        return 3;
    return m_rule.hold ? 2 : 1;
}

void FaultProxy::onConnection()
{
    while (QTcpSocket *client = m_server.nextPendingConnection()) {
        // Clients are parented to the proxy and deleted once they disconnect.
        client->setParent(this);
        client->setProperty("busy", false);
        connect(client, &QTcpSocket::readyRead, this, [this, client] { pump(client); });
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    }
}

// One request of the client at a time, each on a fresh connection to the server.
void FaultProxy::pump(QTcpSocket *client)
{
    // While a request is in flight, new bytes stay in the socket buffer; answer() pumps them
    // later.
    if (client->property("busy").toBool())
        return;
    // "pending" carries a partial request across readyRead calls, and any bytes after the first
    // message wait for the next pump.
    QByteArray pending = client->property("pending").toByteArray() + client->readAll();
    const qsizetype length = messageLength(pending);
    client->setProperty("pending", pending);
    if (length < 0)
        return;
    const QByteArray request = pending.left(length);
    client->setProperty("pending", pending.mid(length));
    client->setProperty("busy", true);

    // The method and path come from the request line split on spaces; missing parts read as empty.
    const QList<QByteArray> first = request.left(request.indexOf("\r\n")).split(' ');
    const int fate = take(first.value(0), QString::fromLatin1(first.value(1)));
    // The replacement is built now, from the rule as it stands, because a later setter may change
    // m_rule before the upstream reply arrives.
    const QByteArray replacement = fate == 3 ? QByteArray("HTTP/1.1 ") + QByteArray::number(m_rule.status) +
                                                   " Error\r\nContent-Type: application/json\r\nContent-Length: " +
                                                   QByteArray::number(m_rule.body.size()) + "\r\n\r\n" + m_rule.body
                                             : QByteArray();

    auto *upstream = new QTcpSocket(this);
    auto reply = std::make_shared<QByteArray>();
    QPointer<QTcpSocket> to(client);
    // `finish` can be reached from readyRead, disconnected and errorOccurred; the "done" property
    // lets it run only once.
    const auto finish = [this, upstream, reply, to, fate, replacement] {
        if (upstream->property("done").toBool())
            return;
        upstream->setProperty("done", true);
        upstream->deleteLater();
        const QByteArray answer = fate == 3 ? replacement : *reply;
        // The QPointer is null once the client socket is gone, leaving nobody to answer.
        if (!to)
            return;
        // A dropped request has already reached the server; its reply is thrown away and the
        // client's connection is closed.
        if (fate == 1) {
            ++m_dropped;
            to->disconnectFromHost();
            return;
        }
        if (fate == 2) {
            // The client stays "busy", so none of its later requests go upstream until the held
            // answer is released.
            m_held.append(Held{to, answer}); // the client waits until released
            return;
        }
        if (fate == 3)
            ++m_replaced;
        else
            ++m_passed;
        this->answer(to, answer);
    };
    connect(upstream, &QTcpSocket::connected, upstream, [upstream, request] { upstream->write(request); });
    connect(upstream, &QTcpSocket::readyRead, upstream, [upstream, reply, finish] {
        if (upstream->property("done").toBool())
            return;
        reply->append(upstream->readAll());
        bool untilClose = false;
        // A reply with a length finishes as soon as it is whole; one without a length waits for
        // upstream to disconnect.
        if (messageLength(*reply, &untilClose) >= 0 && !untilClose)
            finish();
    });
    connect(upstream, &QTcpSocket::disconnected, upstream, finish);
    connect(upstream, &QTcpSocket::errorOccurred, upstream, [finish](QAbstractSocket::SocketError) { finish(); });
    upstream->connectToHost(QHostAddress::LocalHost, m_upstreamPort);
}
