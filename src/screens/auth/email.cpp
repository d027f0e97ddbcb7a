#include "screens/auth/email.h"

#include "core/http.h"
#include "core/widgets/navigation.h"
#include "core/widgets/notification.h"
#include "screens/auth/otp.h"

#include <QLineEdit>
#include <QPointer>

EmailPage::EmailPage(QWidget *parent)
    : AuthScreen(parent)
{
    setObjectName(QStringLiteral("emailPage"));
    addIntro(QStringLiteral("Vous avez oublié votre mot de passe ? Entrer votre email pour le réinitialiser et "
                            "retrouver l\u2019accès à votre compte."));
    m_emailEdit = addField(QStringLiteral("Email"), QStringLiteral("emailEdit"));
    m_sendButton = addMainButton(QStringLiteral("Envoyer l'email de recuperation"), QStringLiteral("sendEmailButton"));
    connect(m_sendButton, &QPushButton::clicked, this, [this] { sendEmail(); });
    addBackToLoginButton();
}

void EmailPage::onEnter()
{
    sendEmail();
}

QCoro::Task<> EmailPage::sendEmail()
{
    if (m_emailEdit->text().isEmpty()) {
        showAppToast(QStringLiteral("Veuillez entrer votre email"), false);
        co_return;
    }
    // Trimmed once, so that the code is sent, checked and used for the same account.
    const QString email = m_emailEdit->text().trimmed();
    setLoading(true);
    QPointer self(this);
    std::optional<QString> failure;
    try {
        const ApiReply reply =
            co_await Http::send(ApiRequest::post(QStringLiteral("forget-password"), HeaderSet::JsonTypeOnly,
                                                 JsonWriter().add(QStringLiteral("email"), email))
                                    .withOwner(this));
        if (!self)
            co_return;
        const QJsonValue value = Http::decodeJson(reply);
        if (reply.status == 200) {
            showAppToast(Http::messageOr(value, QStringLiteral("Email envoyé avec succès")), true);
            NavigationStack::of(this)->push(new OtpPage(email));
        } else {
            showAppToast(Http::messageOr(value, QStringLiteral("Erreur")), false);
        }
    } catch (const ApiError &error) {
        failure = error.message();
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!self)
        co_return;
    if (failure)
        showAppToast(QStringLiteral("Erreur réseau : ") + *failure, false);
    setLoading(false);
}
