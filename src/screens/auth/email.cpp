/*
 * Runs the first step of password recovery. The page asks for an address and sends it through the
 * client module's sendRecoveryCode, by way of the shared runRecoveryStep. On success it pushes the
 * code page, carrying the same trimmed address. Both the button and Enter lead to sendEmail.
 */
#include "screens/auth/email.h"

#include "core/widgets/navigation.h"
#include "core/widgets/notification.h"
#include "screens/app/client_module.h"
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
    // An empty field shows a red toast and no request is made.
    if (m_emailEdit->text().isEmpty()) {
        showAppToast(QStringLiteral("Veuillez entrer votre email"), false);
        co_return;
    }
    // Trimmed once, so that the code is sent, checked and used for the same account.
    const QString email = m_emailEdit->text().trimmed();
    // The guard notices if the page is destroyed during the await, and then navigation is skipped.
    QPointer self(this);
    // Named: GCC may destroy a temporary of a suspended co_await expression twice.
    const std::function<QCoro::Task<QString>(ClientModule &)> request = [this, email](ClientModule &client) {
        return client.sendRecoveryCode(email, this);
    };
    // The true asks for the error's text after "Erreur réseau" when no readable reply came.
    const bool sent = co_await runRecoveryStep(request, true);
    if (sent && self)
        NavigationStack::of(this)->push(new OtpPage(email));
}
