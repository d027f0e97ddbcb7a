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
    if (!m_serverMessage.trimmed().isEmpty())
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
        return ErrorText::unknownOutcome();
    }
    return ErrorText::server();
}

NoReply NoReply::of(const std::exception &e)
{
    const auto *api = dynamic_cast<const ApiError *>(&e);
    return NoReply{api && api->isUnknownOutcome(),
                   api ? api->message() : ApiError::stripPrefix(QString::fromUtf8(e.what()))};
}

QString NoReply::text(const QString &pageText) const
{
    return unknown ? ErrorText::unknownOutcome() : pageText;
}
