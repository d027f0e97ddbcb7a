/*
 * Serves the sign-in and the three-step password reset, all from JSON POST bodies. A sign-in looks
 * the user up by email, compares the stored password and answers a token with the user's public
 * fields. A reset starts with forget-password, which stores a four-digit code under the normalised
 * email in the server's reset codes. Then otp-verif stamps that code as verified, and
 * pasword-update needs that stamp and removes the entry. The code and the verification each stay
 * valid for kCodeLifetimeMs.
 */
#include "devserver.h"
#include "routes.h"

#include <QRandomGenerator>
#include <QTextStream>

// In a namespace of their own: the server's sources compile in batches (CMakeLists.txt).
namespace AuthRoutes {
namespace {

// Three minutes: 3 × 60 × 1000 = 180000 ms. A code issued at 1000 ms is refused from 181001 ms on,
// because the difference must not exceed this value.
constexpr qint64 kCodeLifetimeMs = 3 * 60 * 1000;

// Compares each stored email, lowercased, with the trimmed and lowercased input, so input with
// outer spaces or other letter case still matches. The stored email itself is not trimmed. The
// first match wins, and no match gives nullopt.
std::optional<QJsonObject> userByEmail(const DevServer &server, const QString &email)
{
    const QString wanted = email.trimmed().toLower();
    for (const QJsonValue &v : server.table(QStringLiteral("users"))) {
        const QJsonObject u = v.toObject();
        if (u.value(QStringLiteral("email")).toString().toLower() == wanted)
            return u;
    }
    return std::nullopt;
}

// Empty when the body is not a JSON object, the key is missing or its value is not a string; the
// routes treat that as an absent field.
QString field(const DevServer::Context &ctx, const char *key)
{
    return ctx.request.json().toObject().value(QLatin1String(key)).toString();
}

} // namespace
} // namespace AuthRoutes

void registerAuthRoutes(DevServer &server)
{
    using namespace AuthRoutes;
    server.route(
        "POST", QStringLiteral("auth"),
        [&server](DevServer::Context &ctx) {
            const QString email = field(ctx, "email");
            const QString password = field(ctx, "password");
            if (email.isEmpty() || password.isEmpty())
                return DevReply::message(QStringLiteral("L'email et le mot de passe sont obligatoires"), 422);
            const auto user = userByEmail(server, email);
            // An unknown email and a wrong password get the same 401 answer.
            if (!user || user->value(QStringLiteral("password")).toString() != password)
                return DevReply::message(QStringLiteral("Email ou mot de passe incorrect"), 401);
            const QString token = server.issueToken(user->value(QStringLiteral("id")).toInteger());
            return DevReply::json(
                QJsonObject{{QStringLiteral("token"), token}, {QStringLiteral("user"), DevServer::publicUser(*user)}});
        },
        false);

    server.route(
        "POST", QStringLiteral("forget-password"),
        [&server](DevServer::Context &ctx) {
            // All three reset routes normalise the email the same way, so the resetCodes key
            // matches across the steps.
            const QString email = field(ctx, "email").trimmed().toLower();
            if (!userByEmail(server, email))
                return DevReply::message(QStringLiteral("Aucun compte n'est associé à cet email"), 404);
            QString code;
            // Each digit is 0–9 and is added as a character, so leading zeros stay: digits 0, 4,
            // 2, 7 give "0427". The code is stored with verifiedMs 0, meaning not yet verified.
            for (int i = 0; i < 4; ++i)
                code += QChar(u'0' + QRandomGenerator::global()->bounded(10));
            server.resetCodes().insert(email, DevServer::ResetCode{code, server.nowMs(), 0});
            if (server.verbose())
                QTextStream(stdout) << "Code de réinitialisation pour " << email << " : " << code << Qt::endl;
            return DevReply::message(QStringLiteral("Un code de réinitialisation a été envoyé à votre adresse email"));
        },
        false);

    server.route(
        "POST", QStringLiteral("otp-verif"),
        [&server](DevServer::Context &ctx) {
            const QString email = field(ctx, "email").trimmed().toLower();
            // The client sends the code one digit per field. Joined in order, they must equal the
            // stored code exactly.
            const QString typed =
                field(ctx, "nombre1") + field(ctx, "nombre2") + field(ctx, "nombre3") + field(ctx, "nombre4");
            auto it = server.resetCodes().find(email);
            if (it == server.resetCodes().end() || server.nowMs() - it->issuedMs > kCodeLifetimeMs || it->code != typed)
                return DevReply::message(QStringLiteral("Code incorrect ou expiré"), 422);
            // This stamp starts the window that pasword-update checks; the entry itself is kept.
            it->verifiedMs = server.nowMs();
            return DevReply::message(QStringLiteral("Code correct"));
        },
        false);

    server.route(
        "POST", QStringLiteral("pasword-update"),
        [&server](DevServer::Context &ctx) {
            const QString email = field(ctx, "email").trimmed().toLower();
            const QString password = field(ctx, "password");
            auto it = server.resetCodes().find(email);
            // Needs a verification stamped no more than kCodeLifetimeMs ago. A verifiedMs of 0
            // means otp-verif never accepted a code for this email.
            if (it == server.resetCodes().end() || it->verifiedMs == 0 ||
                server.nowMs() - it->verifiedMs > kCodeLifetimeMs)
                return DevReply::message(QStringLiteral("Code non vérifié ou expiré"), 403);
            if (password.size() < 6)
                return DevReply::message(QStringLiteral("Le mot de passe doit contenir au moins 6 caractères"), 422);
            auto user = userByEmail(server, email);
            if (!user)
                return DevReply::message(QStringLiteral("Utilisateur introuvable"), 404);
            user->insert(QStringLiteral("password"), password);
            server.replaceById(QStringLiteral("users"), *user);
            // Removing the entry stops the same verified code from changing the password a second
            // time.
            server.resetCodes().erase(it);
            return DevReply::message(QStringLiteral("Mot de passe modifié avec succès"));
        },
        false);
}
