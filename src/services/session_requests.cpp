/*
 * Sends the sign-in, password-recovery and pharmacy requests through the Http layer and turns each
 * reply into a result or an ApiError. Sign-in and the recovery steps decode the body before
 * checking the status, so a refusal can carry the server's message. The three recovery steps share
 * one helper that differs only in its success and failure texts. The pharmacy request checks the
 * status first and hands a readable record to UserManager.
 */
#include "services/session_requests.h"

#include "core/http.h"
#include "core/infoetablissement.h"
#include "models/readable.h"
#include "services/endpoints.h"

namespace {

// A recovery step's reply is decoded whatever its status: a refusal carries the
// text to show.
QCoro::Task<QString> recoveryStep(ApiRequest request, QString successText, QString failureText)
{
    const ApiReply reply = co_await Http::send(std::move(request));
    const QJsonValue value = Http::decodeJson(reply);
    // Any status other than 200 becomes a Server error whose text is the reply's message or
    // failureText; a 200 yields the message or successText.
    if (reply.status != 200)
        throw ApiError(Http::messageOr(value, failureText), ApiError::Kind::Server, reply.status);
    co_return Http::messageOr(value, successText);
}

} // namespace

QCoro::Task<SessionRequests::SignedIn> SessionRequests::signIn(QString email, QString password, int timeoutMs,
                                                               QObject *owner)
{
    const ApiRequest request =
        ApiRequest::post(Endpoints::path(Endpoints::Id::Auth), HeaderSet::JsonAcceptNoToken,
                         JsonWriter().add(QStringLiteral("email"), email).add(QStringLiteral("password"), password))
            .withTimeout(timeoutMs)
            .withOwner(owner)
            .asRead();
    const ApiReply reply = co_await Http::send(request);
    const QJsonValue value = Http::decodeJson(reply);
    if (reply.status != 200)
        throw ApiError(Http::messageOr(value, QStringLiteral("Erreur lors de la connexion")), ApiError::Kind::Server,
                       reply.status);
    const QJsonValue token = value.toObject().value(QStringLiteral("token"));
    const QJsonValue user = value.toObject().value(QStringLiteral("user"));
    // Checked only after the status: a 200 missing either field throws Type with status 200, so
    // callers never receive an empty token or user.
    if (!token.isString() || !user.isObject())
        throw ApiError(QStringLiteral("Réponse inattendue du serveur"), ApiError::Kind::Type, 200);
    co_return SignedIn{token.toString(), user.toObject()};
}

QCoro::Task<QString> SessionRequests::sendRecoveryCode(QString email, QObject *owner)
{
    // Not a coroutine itself: it returns the helper's task directly, and the request and texts
    // become parameters of recoveryStep's coroutine frame.
    return recoveryStep(ApiRequest::post(Endpoints::path(Endpoints::Id::ForgetPassword), HeaderSet::JsonTypeOnly,
                                         JsonWriter().add(QStringLiteral("email"), email))
                            .withOwner(owner),
                        QStringLiteral("Email envoyé avec succès"), QStringLiteral("Erreur"));
}

QCoro::Task<QString> SessionRequests::verifyRecoveryCode(QString email, QStringList code, QObject *owner)
{
    JsonWriter body;
    body.add(QStringLiteral("email"), email);
    // Each entered character becomes its own field numbered from 1, e.g. a four-entry code gives
    // nombre1 to nombre4.
    for (int i = 0; i < code.size(); ++i)
        body.add(QStringLiteral("nombre%1").arg(i + 1), code[i]);
    return recoveryStep(
        ApiRequest::post(Endpoints::path(Endpoints::Id::OtpVerif), HeaderSet::JsonAcceptNoToken, body).withOwner(owner),
        QStringLiteral("Code correct"), QStringLiteral("Code incorrect"));
}

QCoro::Task<QString> SessionRequests::updatePassword(QString email, QString password, QObject *owner)
{
    return recoveryStep(
        ApiRequest::post(Endpoints::path(Endpoints::Id::PaswordUpdate), HeaderSet::JsonAcceptNoToken,
                         JsonWriter().add(QStringLiteral("email"), email).add(QStringLiteral("password"), password))
            .withOwner(owner),
        QStringLiteral("Votre mot de passe a été réinitialisé avec succès"),
        QStringLiteral("Erreur lors de la modification"));
}

QCoro::Task<SessionRequests::Pharmacy> SessionRequests::pharmacy(QObject *owner)
{
    const ApiReply reply = co_await Http::send(
        ApiRequest::get(Endpoints::path(Endpoints::Id::MaPharmacies), HeaderSet::AcceptToken).withOwner(owner));
    // Unlike the other requests, the status is checked before decoding, so the refusal text holds
    // the raw body, e.g. "Erreur serveur 500 : " followed by it.
    if (reply.status != 200)
        throw Http::refused(
            reply, QStringLiteral("Erreur serveur %1 : %2").arg(reply.status).arg(QString::fromUtf8(reply.body)));
    const QJsonValue value = Http::decodeJson(reply);
    Pharmacy out;
    const QJsonArray list = value.toArray();
    // An array yields its first element, or a null value when it is empty; any other value is
    // taken as the record itself.
    const QJsonValue record = value.isArray() ? (list.isEmpty() ? QJsonValue() : list.first()) : value;
    // Only a readable object becomes Record; otherwise out stays Kind::None with an empty record
    // and UserManager is not told.
    if (record.isObject() && Readable::pharmacy(record.toObject())) {
        out.kind = Pharmacy::Kind::Record;
        out.record = record.toObject();
        UserManager::instance().pharmacyRead(out.record);
    }
    co_return out;
}
