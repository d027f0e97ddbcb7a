/*
 * Sends every API request through one shared QNetworkAccessManager and turns each reply into an
 * ApiReply or an ApiError. Http::send builds the request: headers, the stored token, a timeout,
 * and a reply body read as it arrives under kMaxReplyBytes. Writes go out once over HTTP/1.1 with
 * a body that cannot be rewound, and a write that gets no status counts as having an unknown
 * outcome unless its error shows it never left. readValue, sendWrite and write are built on send:
 * readValue requires a 200 and decodes JSON, using a small thread pool for large bodies, while
 * sendWrite treats any status other than a success or a refusal as an unknown outcome. Successful
 * replies are announced through RequestEvents.
 */
#include "core/http.h"

#include "core/config.h"
#include "core/format.h"
#include "core/off_thread.h"
#include "core/store.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QCoroNetworkReply>
#include <QCoroSignal>
#include <QDebug>
#include <QFuture>
#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QStringDecoder>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>
#include <cstring>
#include <memory>
#include <optional>

namespace {

bool wantsToken(HeaderSet set)
{
    // Four header sets carry a Bearer token; JsonAcceptNoToken, JsonTypeOnly and None do not.
    return set == HeaderSet::JsonToken || set == HeaderSet::AcceptToken || set == HeaderSet::JsonAcceptToken ||
           set == HeaderSet::TokenOnly;
}

void applyHeaders(QNetworkRequest &req, HeaderSet set, const QString &token)
{
    const QByteArray json("application/json");
    switch (set) {
    case HeaderSet::JsonToken:
        req.setRawHeader("Content-Type", json);
        break;
    case HeaderSet::AcceptToken:
        req.setRawHeader("Accept", json);
        break;
    case HeaderSet::JsonAcceptToken:
    case HeaderSet::JsonAcceptNoToken:
        req.setRawHeader("Accept", json);
        req.setRawHeader("Content-Type", json);
        break;
    case HeaderSet::JsonTypeOnly:
        req.setRawHeader("Content-Type", json);
        break;
    case HeaderSet::TokenOnly:
    case HeaderSet::None:
        break;
    }
    // The Authorization header is added after the content headers, for each set that wantsToken
    // accepts.
    if (wantsToken(set))
        req.setRawHeader("Authorization", "Bearer " + token.toUtf8());
}

// send passes this result as the last argument of ApiError when a reply has no HTTP status.
bool isConnectionFailure(QNetworkReply::NetworkError e)
{
    switch (e) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
        return true;
    default:
        return false;
    }
}

// Created by manager() on first use.
QNetworkAccessManager *g_manager = nullptr;
// Zero or negative means kWriteTimeoutMs applies.
int g_writeTimeoutMs = 0;

// A write's body that can be read once and never rewound. Qt's HTTP layer sends
// a request again when its connection closes before the reply (a kept-alive
// connection the server or a proxy dropped), after rewinding the body; a body
// that refuses to rewind turns that resend into an error instead
// (QNetworkReply::ContentReSendError), so a write reaches the server once.
class OnceBody : public QIODevice
{
public:
    OnceBody(QByteArray bytes, QObject *parent)
        : QIODevice(parent)
        , m_bytes(std::move(bytes))
    {
        // Opened at construction, so the network layer can read it at once.
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    bool seek(qint64) override { return false; }
    // Unread bytes of the held array, plus whatever QIODevice itself has buffered.
    qint64 bytesAvailable() const override { return m_bytes.size() - m_read + QIODevice::bytesAvailable(); }
    bool atEnd() const override { return m_read >= m_bytes.size() && QIODevice::bytesAvailable() == 0; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = qMin<qint64>(maxSize, m_bytes.size() - m_read);
        if (n <= 0)
            return m_read >= m_bytes.size() ? -1 : 0;
        memcpy(data, m_bytes.constData() + m_read, size_t(n));
        m_read += n;
        return n;
    }
    // The body accepts no writes.
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_read = 0;
};

// Errors raised before anything left for the server: the write was not made.
bool neverSent(QNetworkReply::NetworkError e)
{
    // A timeout, a closed connection or any other error may come after the body has left, so those
    // errors are not listed here.
    switch (e) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
        return true;
    default:
        return false;
    }
}

// The path a reply answered, without its query.
QString pathOnly(const QString &path)
{
    // "orders?page=2" gives "orders"; a path with no "?" comes back whole.
    return path.section(QLatin1Char('?'), 0, 0);
}

} // namespace

RequestEvents &RequestEvents::instance()
{
    // A function-local static, created on the first call and shared by every caller.
    static RequestEvents events;
    return events;
}

ApiRequest ApiRequest::get(QString path, HeaderSet headers)
{
    ApiRequest r;
    r.method = "GET";
    r.path = std::move(path);
    r.headers = headers;
    return r;
}

ApiRequest ApiRequest::del(QString path, HeaderSet headers)
{
    // Every factory starts from get and then overwrites the method and body: put reuses post's
    // JSON body, and putForm reuses postForm's body and content type.
    ApiRequest r = get(std::move(path), headers);
    r.method = "DELETE";
    return r;
}

ApiRequest ApiRequest::post(QString path, HeaderSet headers, const JsonWriter &json)
{
    ApiRequest r = get(std::move(path), headers);
    r.method = "POST";
    r.body = json.toJson();
    return r;
}

ApiRequest ApiRequest::put(QString path, HeaderSet headers, const JsonWriter &json)
{
    ApiRequest r = post(std::move(path), headers, json);
    r.method = "PUT";
    return r;
}

ApiRequest ApiRequest::postForm(QString path, HeaderSet headers, const FormBody &form)
{
    ApiRequest r = get(std::move(path), headers);
    r.method = "POST";
    r.body = form.toBytes();
    r.formContentType = "application/x-www-form-urlencoded";
    return r;
}

ApiRequest ApiRequest::putForm(QString path, HeaderSet headers, const FormBody &form)
{
    ApiRequest r = postForm(std::move(path), headers, form);
    r.method = "PUT";
    return r;
}

ApiRequest ApiRequest::postEmpty(QString path, HeaderSet headers)
{
    ApiRequest r = get(std::move(path), headers);
    r.method = "POST";
    return r;
}

QNetworkAccessManager *Http::manager()
{
    if (!g_manager) {
        // The manager has no parent.
        g_manager = new QNetworkAccessManager();
        // Plain HTTP to the local server must not be upgraded or cached; TLS is
        // validated by Qt's defaults.
        g_manager->setStrictTransportSecurityEnabled(false);
        // This policy follows only redirects that are no less secure, so HTTPS to HTTP is refused;
        // writes switch to manual redirects below.
        g_manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    }
    return g_manager;
}

int Http::writeTimeoutMs()
{
    return g_writeTimeoutMs > 0 ? g_writeTimeoutMs : kWriteTimeoutMs;
}

void Http::setWriteTimeoutMs(int ms)
{
    g_writeTimeoutMs = ms;
}

QCoro::Task<ApiReply> Http::send(ApiRequest request)
{
    const bool write = request.isWrite();
    // A write with no timeout of its own gets writeTimeoutMs().
    if (write && request.timeoutMs <= 0)
        request.timeoutMs = writeTimeoutMs();
    // Used as the token text when nothing is stored.
    QString token = QStringLiteral("null");
    // checkToken requires a stored token even when the header set sends none; without one, the
    // request fails before anything is sent.
    if (wantsToken(request.headers) || request.checkToken) {
        const std::optional<QString> stored = co_await LocalStore::instance().token();
        if (!stored && request.checkToken)
            throw ApiError(ErrorText::tokenMissing(), ApiError::Kind::Token);
        if (stored)
            token = *stored;
    }

    const QUrl url = QUrl::fromEncoded(AppConfig::url(request.path).toUtf8(), QUrl::TolerantMode);
    QNetworkRequest req(url);
    applyHeaders(req, request.headers, token);
    // A form's content type replaces any Content-Type set by applyHeaders.
    if (!request.formContentType.isEmpty())
        req.setRawHeader("Content-Type", request.formContentType);
    // AlwaysNetwork makes every request reach the server instead of being answered from a cache.
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);

    QNetworkReply *reply = nullptr;
    QNetworkAccessManager *nam = manager();
    if (write) {
        // Once, on HTTP/1.1 where the body's refusal to rewind stops Qt's resend;
        // a redirect would send it again elsewhere.
        req.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
        req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        req.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        req.setHeader(QNetworkRequest::ContentLengthHeader, request.body.size());
        // The reply does not exist yet, so the body starts without a parent; it is given to the
        // reply afterwards and deleted with it.
        auto *body = new OnceBody(request.body, nullptr);
        reply = nam->sendCustomRequest(req, request.method, body);
        body->setParent(reply);
    } else if (request.method == "GET")
        reply = nam->get(req);
    else if (request.method == "DELETE" && request.body.isEmpty())
        reply = nam->deleteResource(req);
    else if (request.method == "POST")
        reply = nam->post(req, request.body);
    else if (request.method == "PUT")
        reply = nam->put(req, request.body);
    else
        reply = nam->sendCustomRequest(req, request.method, request.body);

    // Read as it arrives, so that an oversized reply is dropped before it fills memory.
    struct Incoming
    {
        QByteArray body;
        bool tooLarge = false;
    };
    // Shared with the signal handlers connected below, so the buffer and the flag stay alive for
    // as long as any of them can run.
    auto incoming = std::make_shared<Incoming>();
    // Marks the reply, frees what was read and aborts; the abort makes the reply finish, which
    // wakes the coroutine.
    const auto overCap = [reply, incoming] {
        incoming->tooLarge = true;
        incoming->body.clear();
        reply->abort();
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, overCap] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // A declared Content-Length over the cap stops the reply before any of its body is read.
        if (length.isValid() && length.toLongLong() > Http::kMaxReplyBytes)
            overCap();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, incoming, overCap] {
        if (incoming->tooLarge)
            return;
        // The check comes before reading, so the buffer never grows past kMaxReplyBytes.
        if (incoming->body.size() + reply->bytesAvailable() > Http::kMaxReplyBytes) {
            overCap();
            return;
        }
        incoming->body += reply->readAll();
    });

    bool timedOut = false;
    QTimer *timer = nullptr;
    if (request.timeoutMs > 0) {
        timer = new QTimer(reply);
        timer->setSingleShot(true);
        // timedOut is captured by reference; the timer is stopped as soon as the reply finishes,
        // before the coroutine goes on.
        QObject::connect(timer, &QTimer::timeout, reply, [reply, &timedOut] {
            timedOut = true;
            reply->abort();
        });
        timer->start(request.timeoutMs);
    }
    if (request.owner) {
        // Queued so that the abort never runs inside the owner's destructor.
        QObject::connect(request.owner.data(), &QObject::destroyed, reply, &QNetworkReply::abort, Qt::QueuedConnection);
    }

    // A reply that has already finished would never emit finished again, so the await is skipped.
    if (!reply->isFinished())
        co_await qCoro(reply, &QNetworkReply::finished);
    if (timer)
        timer->stop();
    // The reply stays readable for the rest of this coroutine, until control returns to the event
    // loop.
    reply->deleteLater();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const bool sentToken = wantsToken(request.headers);
    if (write) {
        if (!status.isValid()) {
            // With no status, a timeout or any error not listed by neverSent may have come after
            // the server got the write, so the outcome is reported as unknown.
            if (timedOut || !neverSent(reply->error()))
                throw ApiError(ErrorText::unknownOutcome(), ApiError::Kind::Unknown);
            throw ApiError(reply->errorString(), ApiError::Kind::Transport, 0, isConnectionFailure(reply->error()));
        }
        // The status came: it alone says whether the server recorded the write,
        // whatever became of the body (too large, cut off, late).
        ApiReply out;
        out.status = status.toInt();
        out.sentToken = sentToken;
        out.contentType = reply->rawHeader("Content-Type");
        // The body is also dropped when the bytes still unread would push it past the cap.
        out.bodyDropped =
            incoming->tooLarge || timedOut || incoming->body.size() + reply->bytesAvailable() > kMaxReplyBytes;
        if (!out.bodyDropped)
            out.body = incoming->body + reply->readAll();
        if (isSuccessStatus(out.status))
            emit RequestEvents::instance().answered(pathOnly(request.path));
        else if (out.status == 401 && sentToken)
            emit RequestEvents::instance().sessionEnded();
        co_return out;
    }
    // The timeout is checked first and the size cap second, so an abort by either gives its own
    // error and not a transport error.
    if (timedOut)
        throw ApiError(QStringLiteral("Délai d'attente dépassé"), ApiError::Kind::Timeout);
    if (incoming->tooLarge)
        throw ApiError(QStringLiteral("Réponse illisible : réponse trop volumineuse"), ApiError::Kind::Decode);

    if (!status.isValid()) {
        const auto err = reply->error();
        throw ApiError(reply->errorString(), ApiError::Kind::Transport, 0, isConnectionFailure(err));
    }
    ApiReply out;
    out.status = status.toInt();
    out.sentToken = sentToken;
    // Also counts the bytes still unread at finish.
    if (incoming->body.size() + reply->bytesAvailable() > kMaxReplyBytes)
        throw ApiError(QStringLiteral("Réponse illisible : réponse trop volumineuse"), ApiError::Kind::Decode);
    out.body = incoming->body + reply->readAll();
    out.contentType = reply->rawHeader("Content-Type");
    if (isSuccessStatus(out.status))
        emit RequestEvents::instance().answered(pathOnly(request.path));
    co_return out;
}

QCoro::Task<QJsonValue> Http::readValue(ApiRequest request, ReadRefusal refusal)
{
    const ApiReply reply = co_await send(std::move(request));
    // Every status other than 200, other 2xx statuses included, is refused; refusal.text, when
    // set, gives the message for that status.
    if (reply.status != 200) {
        if (refusal.logStatus)
            qDebug().noquote() << reply.status;
        if (refusal.logBody)
            qDebug().noquote() << QString::fromUtf8(reply.body);
        throw refused(reply, refusal.text ? refusal.text(reply.status) : QString());
    }
    co_return co_await decodeJsonAside(reply);
}

QCoro::Task<QJsonValue> Http::decodeJsonAside(ApiReply reply)
{
    // Bodies below kDecodeAsideBytes are decoded on the calling thread.
    if (reply.body.size() < kDecodeAsideBytes)
        co_return decodeJson(reply);
    struct Outcome
    {
        QJsonValue value;
        std::optional<ApiError> error;
    };
    // A pool of its own: documents being made never hold a reply back.
    static QThreadPool *pool = [] {
        // Created on the first large reply, parented to the application, and limited to two
        // threads.
        auto *p = new QThreadPool(QCoreApplication::instance());
        p->setMaxThreadCount(2);
        return p;
    }();
    // The failure keeps its kind: decoding throws ApiError alone, caught in the worker.
    // (A named function: GCC 12 destroys a temporary given to a coroutine twice.)
    auto decode = [reply = std::move(reply)] {
        Outcome o;
        try {
            o.value = decodeJson(reply);
        } catch (const ApiError &e) {
            // The worker catches the error, and the caller rethrows it below with its kind kept.
            o.error = e;
        } catch (...) {
            o.error = ApiError(QStringLiteral("Réponse illisible : réponse trop volumineuse"), ApiError::Kind::Decode);
        }
        return o;
    };
    Outcome out = co_await OffThread::run(std::move(decode), {.pool = pool});
    if (out.error)
        throw *out.error;
    co_return out.value;
}

QCoro::Task<ApiReply> Http::sendWrite(ApiRequest request)
{
    // A request whose intent is ByMethod is passed through asWrite before it is sent.
    if (request.intent == ApiRequest::Intent::ByMethod)
        request.asWrite();
    ApiReply reply = co_await send(std::move(request));
    // A server error may come after the record was made (a failure while answering,
    // a proxy's 502 on a slow reply), and a redirect or an informational status
    // says nothing of it: as with a lost reply, the outcome is unknown.
    if (!isSuccessStatus(reply.status) && !isRefusalStatus(reply.status))
        throw unknownAfter(reply);
    co_return reply;
}

QCoro::Task<WriteReply> Http::write(ApiRequest request, QString successText, QString failureText)
{
    const ApiReply reply = co_await sendWrite(std::move(request));
    // readWrite turns the status-checked reply into a WriteReply using the two texts.
    co_return readWrite(reply, successText, failureText);
}
