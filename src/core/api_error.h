#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// The one error type of the request layer: it carries the French message that
// pages show, and the kind of failure for the pages whose wording depends on it.
class ApiError : public std::exception
{
public:
    enum class Kind {
        Server,    // a failing status, or a reply whose content is refused
        Transport, // no connection, refused, dropped, TLS failure
        Decode,    // a body that is not text or not JSON
        Timeout,   // the whole exchange took longer than its limit
        Token,     // no token stored, raised before sending
        Type,      // a 200 reply of the wrong shape
        Unknown,   // a write sent whose reply never came: it may have been recorded
    };

    explicit ApiError(QString message, Kind kind = Kind::Server, int status = 0, bool connectionError = false);

    const QString &message() const { return m_message; }
    // The text as callers receive it: "Exception: " followed by the message.
    QString displayText() const { return QStringLiteral("Exception: ") + m_message; }
    Kind kind() const { return m_kind; }
    int status() const { return m_status; }
    // True when no connection could be made or it broke (not TLS, not a time-out).
    bool isConnectionError() const { return m_connectionError; }
    // A write whose outcome the server never told: the page reloads what it changes.
    bool isUnknownOutcome() const { return m_kind == Kind::Unknown; }
    const char *what() const noexcept override { return m_utf8.constData(); }

    // The `message` the server sent with a refusal, when it was readable text.
    const QString &serverMessage() const { return m_serverMessage; }
    ApiError &withServerMessage(QString message)
    {
        m_serverMessage = std::move(message);
        return *this;
    }
    // What a failed load shows, the same on every page: the session's end for a
    // 401, else the server's `message`, else one text for each kind of failure
    // (whatever text the request's own contract gives its callers).
    QString failureText() const;

    // Removes a leading "Exception: " from a display text.
    static QString stripPrefix(const QString &text);

private:
    QString m_message;
    QString m_serverMessage;
    QByteArray m_utf8;
    Kind m_kind;
    int m_status;
    bool m_connectionError;
};

// Shared error texts.
namespace ErrorText {
inline QString tokenMissing()
{
    return QStringLiteral("Token non trouvé");
}
inline QString unauthorized()
{
    return QStringLiteral("Non autorisé");
}
inline QString server()
{
    return QStringLiteral("Erreur serveur");
}
inline QString serverWithStatus(int status)
{
    return QStringLiteral("Erreur serveur %1").arg(status);
}
// A 401 on a signed-in request: the token is no longer the server's. Trying
// again cannot help; signing in again does.
inline QString sessionEnded()
{
    return QStringLiteral("Votre session a pris fin : reconnectez-vous pour continuer");
}
// Every text of a write whose outcome is unknown begins with these words (after
// the server's own `message`, when it sent one), so that the toast keeps it long.
inline QString unknownOutcomeLead()
{
    return QStringLiteral("Le serveur n'a pas confirmé");
}
inline bool isUnknownOutcome(const QString &text)
{
    return text.contains(unknownOutcomeLead());
}
inline QString unknownOutcome()
{
    return unknownOutcomeLead() + QStringLiteral(" l'enregistrement : vérifiez avant de recommencer");
}
// The server's readable words (when any) before the page's own: "Base
// indisponible. Le serveur n'a pas confirmé…".
QString afterServerWords(const QString &serverWords, const QString &text);
} // namespace ErrorText

// A write that got no reply, kept from its catch block (a coroutine cannot
// await inside one): whether the server may hold it, and the text to show.
struct NoReply
{
    bool unknown = false;
    QString message;     // the failure's own text
    QString serverWords; // the readable `message` of a 5xx, when any

    static NoReply of(const std::exception &e);
    // The unknown outcome's text, else the page's text for a failure to reach the server.
    QString text(const QString &pageText) const;
    // The page's own words for its unknown outcome, after the server's, if any.
    QString say(const QString &ownWords) const { return ErrorText::afterServerWords(serverWords, ownWords); }
};
