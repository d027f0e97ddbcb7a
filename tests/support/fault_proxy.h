#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

// A proxy between the client and the stand-in server that can lose a reply:
// the request is passed on whole, the server answers, and the proxy drops the
// client's connection instead of passing the answer back (what a flaky network
// or a proxy's time-out does after the server has recorded a write), or passes
// back an error of its own in place of the answer (a gateway's 502 after the
// record, a failed read).
class FaultProxy : public QObject
{
public:
    explicit FaultProxy(quint16 upstreamPort, QObject *parent = nullptr);

    quint16 port() const { return m_server.serverPort(); }
    QString baseUrl() const; // http://127.0.0.1:<port>/api

    // The next `count` requests of that method whose path (below /api/) starts
    // with `pathPrefix` lose their reply; -1 for every one. An empty method
    // matches any method but GET.
    void dropReplies(const QByteArray &method, const QString &pathPrefix, int count);
    // The same requests reach the server, and the client gets no answer until
    // `releaseHeld()`: the connection stays open, silent.
    void holdReplies(const QByteArray &method, const QString &pathPrefix, int count);
    // Passes the answers held so far back to their clients; returns how many.
    int releaseHeld();
    int heldReplies() const { return int(m_held.size()); }
    // The same requests reach the server, which answers (and records what it
    // records), and the client gets `status` with `body` instead of that answer:
    // a 5xx after the record, or a failed read ("GET", "paniers": the carts' reads).
    void replaceReplies(const QByteArray &method, const QString &pathPrefix, int count, int status,
                        const QByteArray &body = "{}");
    void passAll();

    int droppedReplies() const { return m_dropped; }
    int replacedReplies() const { return m_replaced; }
    int passedRequests() const { return m_passed; }

private:
    struct Rule
    {
        QByteArray method;
        QString prefix;
        int count = 0;
        bool hold = false;
        int status = 0; // > 0: the answer replaced by this status
        QByteArray body;
    };
    void onConnection();
    void pump(QTcpSocket *client);
    // How the rule takes this request: 0 pass, 1 drop, 2 hold, 3 replace.
    int take(const QByteArray &method, const QString &path);

    struct Held
    {
        QPointer<QTcpSocket> client;
        QByteArray answer;
    };
    // Writes `answer` to the client and goes on with its next request.
    void answer(QTcpSocket *client, const QByteArray &answer);

    QTcpServer m_server;
    QList<Held> m_held;
    quint16 m_upstreamPort;
    Rule m_rule;
    int m_dropped = 0;
    int m_replaced = 0;
    int m_passed = 0;
};
