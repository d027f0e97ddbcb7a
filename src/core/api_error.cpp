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
