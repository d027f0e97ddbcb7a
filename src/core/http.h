#pragma once

#include "core/api_error.h"
#include "core/json_writer.h"

#include <QByteArray>
#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <type_traits>

class QNetworkAccessManager;

// The header sets a request may carry.
enum class HeaderSet {
    JsonToken,         // Content-Type json, Authorization
    AcceptToken,       // Accept json, Authorization
    JsonAcceptToken,   // Accept json, Content-Type json, Authorization
    TokenOnly,         // Authorization
    JsonAcceptNoToken, // Accept json, Content-Type json
    JsonTypeOnly,      // Content-Type json
    None,
};

struct ApiRequest
{
    QByteArray method = "GET";
    QString path; // relative to the base URL; a query, if any, already encoded
    HeaderSet headers = HeaderSet::None;
    QByteArray body;
    QByteArray formContentType; // set for form bodies only
    bool checkToken = false;    // fail with "Token non trouvé" before sending when none is stored
    int timeoutMs = 0;          // limit on the whole exchange; 0 waits without limit (a write: the write limit)
    QPointer<QObject> owner;    // the reply is aborted when the owner goes
    // Whether the request records something. By default every method but GET
    // does; a GET that records (the server has a few) says so, a POST that only
    // reads says so too. A write is sent once and never again by the HTTP layer.
    enum class Intent { ByMethod, Read, Write };
    Intent intent = Intent::ByMethod;
    bool isWrite() const { return intent == Intent::Write || (intent == Intent::ByMethod && method != "GET"); }

    static ApiRequest get(QString path, HeaderSet headers);
    static ApiRequest del(QString path, HeaderSet headers);
    static ApiRequest post(QString path, HeaderSet headers, const JsonWriter &json);
    static ApiRequest put(QString path, HeaderSet headers, const JsonWriter &json);
    static ApiRequest postForm(QString path, HeaderSet headers, const FormBody &form);
    static ApiRequest putForm(QString path, HeaderSet headers, const FormBody &form);
    // A POST that carries no body at all (Content-Length 0, no Content-Type of its own).
    static ApiRequest postEmpty(QString path, HeaderSet headers);
    ApiRequest &withOwner(QObject *o)
    {
        owner = o;
        return *this;
    }
    ApiRequest &withTokenCheck(bool check = true)
    {
        checkToken = check;
        return *this;
    }
    ApiRequest &withTimeout(int ms)
    {
        timeoutMs = ms;
        return *this;
    }
    ApiRequest &asWrite()
    {
        intent = Intent::Write;
        return *this;
    }
    ApiRequest &asRead()
    {
        intent = Intent::Read;
        return *this;
    }
};

struct ApiReply
{
    int status = 0;
    QByteArray body;
    QByteArray contentType;
    bool sentToken = false;   // the request carried the bearer token: a 401 ends the session
    bool bodyDropped = false; // a write's body was too large to keep: its status alone is known
};

// What a write's reply says. A 2xx is a success whatever its body: the server
// has recorded the write, and reporting it as failed would invite a second one.
struct WriteReply
{
    bool ok = false;
    int status = 0;
    QString message;  // the reply's `message` when readable as text, else the write's own text
    QJsonValue value; // the decoded body; undefined when unreadable

    // The reply itself when recorded; a refusal thrown as the server's error
    // with `message` (the server's own words kept apart).
    const WriteReply &orThrow() const;
};

// How a refused read fails.
struct ReadRefusal
{
    std::function<QString(int)> text = {}; // by status; none: "Erreur serveur <status>"
    bool logStatus = false;                // the refused status goes to the console
    bool logBody = false;                  // and the refused body
};

// News of the request layer for the widgets above it: the top bar, whose one
// load may have failed, asks again once the server answers another request.
class RequestEvents : public QObject
{
    Q_OBJECT
public:
    static RequestEvents &instance();

signals:
    // A reply with a 2xx status came for `path` (its query left out).
    void answered(const QString &path);
    // A write that carried the token was answered 401: the server no longer knows
    // the session, and only signing in again lets the user go on.
    void sessionEnded();
};

// The one request layer: every request of every page goes through it.
class Http
{
public:
    // Replies above this size are abandoned while they arrive (an unreadable reply).
    static constexpr qint64 kMaxReplyBytes = 32LL * 1024 * 1024;

    // One manager for the whole process; the test fixture may reset it.
    static QNetworkAccessManager *manager();

    // Sends the request; throws ApiError (Token, Transport, Timeout) when no reply came,
    // Decode when the reply is larger than kMaxReplyBytes. A write (ApiRequest::isWrite)
    // goes out once: no resend by Qt, no redirect followed, a time limit of
    // writeTimeoutMs() unless it has its own; a write sent whose status never came
    // throws ApiError::Kind::Unknown (the server may have recorded it). A write whose
    // status came is returned whatever became of its body (too large, cut off, late):
    // the status alone says whether it was recorded.
    static QCoro::Task<ApiReply> send(ApiRequest request);

    static constexpr int kWriteTimeoutMs = 30000;
    static int writeTimeoutMs();
    // Tests shorten the write limit; 0 puts back the default.
    static void setWriteTimeoutMs(int ms);

    // Body to text by the reply's charset (strict UTF-8; Latin-1 for other types
    // without a charset); throws ApiError(Decode) on malformed UTF-8.
    static QString decodeText(const ApiReply &reply);
    // Body to JSON (any JSON value); throws ApiError(Decode).
    static QJsonValue decodeJson(const ApiReply &reply);
    // The same, with a large body read in a worker thread so that the window keeps
    // answering (a whole catalogue for an export).
    static QCoro::Task<QJsonValue> decodeJsonAside(ApiReply reply);
    static constexpr qsizetype kDecodeAsideBytes = 256 * 1024;

    // The one read: on 200 the decoded body, as the caller asks it (any JSON
    // value, an object or a list; another shape fails like a type error); a
    // refused status throws with `refusal`'s text.
    template <typename T = QJsonValue> static QCoro::Task<T> read(ApiRequest request, ReadRefusal refusal = {})
    {
        const QJsonValue value = co_await readValue(std::move(request), std::move(refusal));
        if constexpr (std::is_same_v<T, QJsonObject>)
            co_return requireObject(value);
        else if constexpr (std::is_same_v<T, QJsonArray>)
            co_return requireArray(value);
        else
            co_return value;
    }

    // The write step: the request is sent as a write (once), its outcome by status
    // alone: a 2xx is recorded, a 4xx refused; the message read when it can be.
    // Throws ApiError when no status came (Kind::Unknown once it was sent, else
    // transport or token) and on any other status (Kind::Unknown: a 5xx may follow
    // the record, a redirect or an informational answer says nothing of it).
    static QCoro::Task<WriteReply> write(ApiRequest request, QString successText, QString failureText);
    // The sending of every write step: once, a status neither 2xx nor 4xx thrown
    // as an unknown outcome. For the writes that read their reply's status themselves.
    static QCoro::Task<ApiReply> sendWrite(ApiRequest request);
    // The unknown outcome of a write answered neither 2xx nor 4xx: the server's
    // readable `message` (when any) before the unknown outcome's text.
    static ApiError unknownAfter(const ApiReply &reply);
    // A write's reply by its status: a 2xx recorded (with the success text unless
    // a small readable body holds a `message`), a 4xx refused with the server's
    // words or the failure text; a 401 on a signed-in write says the session ended.
    static WriteReply readWrite(const ApiReply &reply, const QString &successText, const QString &failureText);
    static bool isSuccessStatus(int status) { return status >= 200 && status < 300; }
    static bool isRefusalStatus(int status) { return status >= 400 && status < 500; }
    // A write's reply body is read (for its `message` and value) only up to this size.
    static constexpr qsizetype kWriteBodyBytes = 1024 * 1024;

    // The reply's `message` when it is a text, else the fallback.
    static QString messageOr(const QJsonValue &reply, const QString &fallback);
    // The error of a refused reply: `text` (the request's own, by default
    // "Erreur serveur " and the status) carrying the server's `message` when
    // the body has a readable one.
    static ApiError refused(const ApiReply &reply, const QString &text = QString());
    // A 2xx write reply: `message` when text, else the default text (a recorded
    // write must not read as a failure, whatever its body).
    static QString successMessage(const QJsonValue &reply, const QString &defaultText);

    // Shape checks that fail like a type error.
    static QJsonObject requireObject(const QJsonValue &value);
    static QJsonArray requireArray(const QJsonValue &value);

private:
    static QCoro::Task<QJsonValue> readValue(ApiRequest request, ReadRefusal refusal);
};
