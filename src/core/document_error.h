#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// A document that could not be built or written. Its message is French, but pages
// report document failures with their own words.
class DocumentError : public std::exception
{
public:
    explicit DocumentError(QString message)
        : m_message(std::move(message))
        , m_utf8(m_message.toUtf8())
    {
    }
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};
