#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

// A proxy between the client and the stand-in server that can lose a reply:
// the request is passed on whole, the server answers, and the proxy drops the
// client's connection instead of passing the answer back (what a flaky network
// or a proxy's time-out does after the server has recorded a write).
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
    // The same requests get no answer at all: the connection stays open, silent.
    void holdReplies(const QByteArray &method, const QString &pathPrefix, int count);
    void passAll();

    int droppedReplies() const { return m_dropped; }
    int passedRequests() const { return m_passed; }

private:
    struct Rule
    {
        QByteArray method;
        QString prefix;
        int count = 0;
        bool hold = false;
    };
    void onConnection();
    void pump(QTcpSocket *client);
    // How the rule takes this request: 0 pass, 1 drop, 2 hold.
    int take(const QByteArray &method, const QString &path);

    QTcpServer m_server;
    quint16 m_upstreamPort;
    Rule m_rule;
    int m_dropped = 0;
    int m_passed = 0;
};
