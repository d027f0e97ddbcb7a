// Reading replies, apart from sending requests: no network and no coroutine,
// so that the fuzz targets build these readers on their own.
#include "core/http.h"

#include "core/format.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QStringDecoder>

namespace {

// Returns the charset parameter of a Content-Type, lowercased and unquoted, or empty when there is
// none; the first part is the media type and is skipped, so `application/json; Charset="UTF-8"`
// gives `utf-8`.
QByteArray charsetOf(const QByteArray &contentType)
{
    const QList<QByteArray> parts = contentType.split(';');
    for (int i = 1; i < parts.size(); ++i) {
        const QByteArray p = parts[i].trimmed();
        if (p.toLower().startsWith("charset=")) {
            // mid(8) drops exactly `charset=`. The test above ran on a lowercased copy, so the
            // parameter name matches in any case, while the value is lowercased only on return.
            QByteArray v = p.mid(8).trimmed();
            // The size test keeps a lone `"` from being taken as a pair of quotes.
            if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"'))
                v = v.mid(1, v.size() - 2);
            return v.toLower();
        }
    }
    return {};
}

} // namespace

QString Http::decodeText(const ApiReply &reply)
{
    const QByteArray charset = charsetOf(reply.contentType);
    const QByteArray mime = reply.contentType.split(';').value(0).trimmed().toLower();
    bool utf8 = false;
    // With no charset, only application/json counts as UTF-8, so a bare text/plain falls to
    // Latin-1. With a charset, only its two UTF-8 spellings do.
    if (charset.isEmpty())
        utf8 = mime == "application/json";
    else
        utf8 = charset == "utf-8" || charset == "utf8";

    if (utf8) {
        // The whole body is decoded in one stateless pass, so any invalid or truncated sequence
        // sets hasError and becomes a Decode error rather than replacement characters.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = decoder.decode(reply.body);
        if (decoder.hasError())
            throw ApiError(QStringLiteral("Réponse illisible : UTF-8 invalide"), ApiError::Kind::Decode);
        return text;
    }
    // Any other named charset is tried through Qt. An unknown name or a decoding error falls
    // through to Latin-1, which maps every byte, so this path never throws.
    if (!charset.isEmpty() && charset != "iso-8859-1" && charset != "latin1" && charset != "latin-1") {
        QStringDecoder decoder(charset.constData(), QStringDecoder::Flag::Stateless);
        if (decoder.isValid()) {
            QString text = decoder.decode(reply.body);
            if (!decoder.hasError())
                return text;
        }
    }
    return QString::fromLatin1(reply.body);
}

QJsonValue Http::decodeJson(const ApiReply &reply)
{
    const QString text = decodeText(reply);
    // Wrapped in an array so that a bare JSON value (null, a text) also parses.
    QJsonParseError error{};
    // A body `null` becomes `[null\n]`, one element, and is accepted. A body `1,2` parses as two
    // elements and fails the size test. An empty body gives an empty array and fails with "JSON
    // invalide". The text is re-encoded as UTF-8, so a Latin-1 body is parsed as its characters.
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray("[") + text.toUtf8() + QByteArray("\n]"), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        throw ApiError(QStringLiteral("Réponse illisible : ") + (error.error != QJsonParseError::NoError
                                                                     ? error.errorString()
                                                                     : QStringLiteral("JSON invalide")),
                       ApiError::Kind::Decode);
    return doc.array().at(0);
}

QString Http::messageOr(const QJsonValue &reply, const QString &fallback)
{
    // toObject gives an empty object for any non-object, so a list, a text or an undefined reply
    // yields the fallback.
    const QJsonValue m = reply.toObject().value(QStringLiteral("message"));
    return m.isString() ? Format::plainText(m.toString()) : fallback;
}

namespace {

// A write's body, decoded when it is small enough to read at once and is JSON;
// undefined otherwise (a recorded write stays recorded whatever it holds).
QJsonValue smallBody(const ApiReply &reply)
{
    // A dropped or oversized body is never parsed. Undefined then makes every `message` lookup
    // fall back to the caller's text.
    if (reply.bodyDropped || reply.body.size() > Http::kWriteBodyBytes)
        return QJsonValue(QJsonValue::Undefined);
    try {
        return Http::decodeJson(reply);
    } catch (const ApiError &) {
        return QJsonValue(QJsonValue::Undefined);
    }
}

// The server's words for a 401 on a signed-in request ("Unauthenticated.") say
// nothing a user can act on.
bool endsSession(const ApiReply &reply)
{
    return reply.status == 401 && reply.sentToken;
}

} // namespace

ApiError Http::refused(const ApiReply &reply, const QString &text)
{
    // Only a null text takes the default; an explicitly empty text is kept as given.
    ApiError error(text.isNull() ? ErrorText::serverWithStatus(reply.status) : text, ApiError::Kind::Server,
                   reply.status);
    // An error page has nothing of the server's own to show.
    const QJsonValue m = smallBody(reply).toObject().value(QStringLiteral("message"));
    if (m.isString())
        error.withServerMessage(Format::plainText(m.toString()));
    return error;
}

ApiError Http::unknownAfter(const ApiReply &reply)
{
    // refused is called only to pull the server's `message` through the same size and decode
    // limits; its own text is discarded.
    const QString words = refused(reply).serverMessage();
    return ApiError(ErrorText::afterServerWords(words, ErrorText::unknownOutcome()), ApiError::Kind::Unknown,
                    reply.status)
        .withServerMessage(words);
}

QString Http::successMessage(const QJsonValue &reply, const QString &defaultText)
{
    return messageOr(reply, defaultText);
}

WriteReply Http::readWrite(const ApiReply &reply, const QString &successText, const QString &failureText)
{
    WriteReply out;
    out.status = reply.status;
    // Success is set by status alone; a 2xx with an unreadable body is still ok.
    out.ok = isSuccessStatus(reply.status);
    out.value = smallBody(reply);
    // A 401 on a request that sent the token replaces both the server's words and the caller's
    // texts with the session-ended text.
    out.message =
        endsSession(reply) ? ErrorText::sessionEnded() : messageOr(out.value, out.ok ? successText : failureText);
    return out;
}

const WriteReply &WriteReply::orThrow() const
{
    // When the message is the session-ended text, no server message is attached; otherwise the
    // body's `message` text, if any, goes along with it.
    if (!ok)
        throw ApiError(message, ApiError::Kind::Server, status)
            .withServerMessage(message == ErrorText::sessionEnded() ? QString() : Http::messageOr(value, QString()));
    return *this;
}

QJsonObject Http::requireObject(const QJsonValue &value)
{
    // The Type error carries status 200, because these checks run on replies already accepted.
    if (!value.isObject())
        throw ApiError(QStringLiteral("Réponse inattendue du serveur"), ApiError::Kind::Type, 200);
    return value.toObject();
}

QJsonArray Http::requireArray(const QJsonValue &value)
{
    if (!value.isArray())
        throw ApiError(QStringLiteral("Réponse inattendue du serveur"), ApiError::Kind::Type, 200);
    return value.toArray();
}
