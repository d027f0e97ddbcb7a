#include "core/api_error.h"

ApiError::ApiError(QString message, Kind kind, int status, bool connectionError)
    : m_message(std::move(message))
    , m_utf8(m_message.toUtf8())
    , m_kind(kind)
    , m_status(status)
    , m_connectionError(connectionError)
{
}

QString ApiError::stripPrefix(const QString &text)
{
    static const QString prefix = QStringLiteral("Exception: ");
    QString out = text;
    return out.replace(prefix, QString());
}

QString ApiError::failureText() const
{
    // The server's own words for it ("Unauthenticated.") say nothing a user can act on.
    if (m_kind == Kind::Server && m_status == 401)
        return ErrorText::sessionEnded();
    // An unknown outcome says so, after the server's words when it had some.
    if (m_kind != Kind::Unknown && !m_serverMessage.trimmed().isEmpty())
        return m_serverMessage;
    switch (m_kind) {
    case Kind::Server:
        // Without a status the error was raised here, not by a reply: its own text.
        if (m_status > 0)
            return ErrorText::serverWithStatus(m_status);
        return m_message.isEmpty() ? ErrorText::server() : m_message;
    case Kind::Transport:
        return QStringLiteral("Connexion au serveur impossible");
    case Kind::Decode:
        return QStringLiteral("Réponse illisible du serveur");
    case Kind::Timeout:
        return QStringLiteral("Délai d'attente dépassé");
    case Kind::Token:
        return ErrorText::tokenMissing();
    case Kind::Type:
        return QStringLiteral("Réponse inattendue du serveur");
    case Kind::Unknown:
        return m_message.isEmpty() ? ErrorText::unknownOutcome() : m_message;
    }
    return ErrorText::server();
}

NoReply NoReply::of(const std::exception &e)
{
    const auto *api = dynamic_cast<const ApiError *>(&e);
    // Only what says the write never left (no token, no connection) or was
    // refused is known to have recorded nothing; anything else after the
    // sending may have been recorded.
    const bool unknown = !api || !(api->kind() == ApiError::Kind::Token || api->kind() == ApiError::Kind::Transport ||
                                   api->kind() == ApiError::Kind::Server);
    return NoReply{unknown, api ? api->message() : ApiError::stripPrefix(QString::fromUtf8(e.what())),
                   unknown && api ? api->serverMessage() : QString()};
}

QString NoReply::text(const QString &pageText) const
{
    return unknown ? say(ErrorText::unknownOutcome()) : pageText;
}

QString ErrorText::afterServerWords(const QString &serverWords, const QString &text)
{
    const QString words = serverWords.trimmed();
    if (words.isEmpty())
        return text;
    static const QString stops = QStringLiteral(".!?…");
    return words + (stops.contains(words.back()) ? QStringLiteral(" ") : QStringLiteral(". ")) + text;
}
