#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <QStringList>

class QObject;

// The requests of the sign-in and password-recovery screens, and the pharmacy
// the top bar names. Each throws ApiError: a refusal as Kind::Server with its
// status and the text to show (the server's `message`, else the request's own),
// else the request layer's failure (no reply, time-out, unreadable body).
class SessionRequests
{
public:
    struct SignedIn
    {
        QString token;
        QJsonObject user;
    };
    // POST auth, within `timeoutMs`. Sent as a read: signing in records nothing.
    // A 200 without a text token and a user object is Kind::Type.
    static QCoro::Task<SignedIn> signIn(QString email, QString password, int timeoutMs, QObject *owner);

    // POST forget-password: the code goes to `email`. On 200 the text to show.
    static QCoro::Task<QString> sendRecoveryCode(QString email, QObject *owner);
    // POST otp-verif with the code's characters as nombre1..nombreN.
    static QCoro::Task<QString> verifyRecoveryCode(QString email, QStringList code, QObject *owner);
    // POST pasword-update (the server's spelling).
    static QCoro::Task<QString> updatePassword(QString email, QString password, QObject *owner);

    // GET ma-pharmacies. The reply's first record, or its record when it is one,
    // when the pharmacy's rule reads it: it is then the pharmacy's identity
    // (UserManager::pharmacyRead). A refusal is a result, not a throw: the top bar
    // then takes it at once, in the reply's own turn (a throw would reach it a
    // turn later).
    struct Pharmacy
    {
        enum class Kind {
            None, // null, an empty list, another shape or an unreadable record
            Record,
            Refused, // a status other than 200: `refusal` says which
        };
        Kind kind = Kind::None;
        QJsonObject record;
        QString refusal;
    };
    static QCoro::Task<Pharmacy> pharmacy(QObject *owner);
};
