/*
 * Runs the last step of password recovery. The new password is checked on the page, then sent with
 * the address through the client module's updatePassword. On success the whole navigation stack is
 * replaced by a fresh sign-in page, so the recovery pages are dropped.
 */
#include "screens/auth/password.h"

#include "core/widgets/navigation.h"
#include "core/widgets/notification.h"
#include "screens/app/client_module.h"
#include "screens/auth/login.h"

#include <QLineEdit>
#include <QPointer>

PasswordPage::PasswordPage(QString email, QWidget *parent)
    : AuthScreen(parent)
    , m_email(std::move(email))
{
    setObjectName(QStringLiteral("passwordPage"));
    addIntro(QStringLiteral("Veuillez choisir un mot de passe sécurisé pour protéger votre compte. Assurez-vous que le "
                            "mot de passe et sa confirmation correspondent exactement afin de garantir l'accès à "
                            "votre espace de gestion de pharmacie."));
    m_passwordEdit = addField(QStringLiteral("Mot de passe"), QStringLiteral("passwordEdit"), true);
    m_confirmEdit = addField(QStringLiteral("Confirmation du Mot de passe"), QStringLiteral("confirmEdit"), true);
    setTabOrder(m_passwordEdit, m_confirmEdit);
    m_updateButton = addMainButton(QStringLiteral("Modifier le mot de passe"), QStringLiteral("updatePasswordButton"));
    connect(m_updateButton, &QPushButton::clicked, this, [this] { updatePassword(); });
    addBackToLoginButton();
}

void PasswordPage::onEnter()
{
    updatePassword();
}

QCoro::Task<> PasswordPage::updatePassword()
{
    // Both fields are checked after trimming, so "  abc  " counts as 3 characters.
    const QString password = m_passwordEdit->text().trimmed();
    const QString confirmation = m_confirmEdit->text().trimmed();
    QString problem;
    // Checks run in order and only the first problem is shown: "abcde" against "abcdef" reports
    // the length, not the mismatch.
    if (password.isEmpty() || confirmation.isEmpty())
        problem = QStringLiteral("Veuillez remplir tous les champs");
    else if (password.size() < 6)
        problem = QStringLiteral("Le mot de passe doit contenir au moins 6 caractères");
    else if (password != confirmation)
        problem = QStringLiteral("Les mots de passe ne correspondent pas");
    if (!problem.isEmpty()) {
        showAppToast(problem, false);
        co_return;
    }
    QPointer self(this);
    // Named: GCC may destroy a temporary of a suspended co_await expression twice.
    const std::function<QCoro::Task<QString>(ClientModule &)> request = [this, password](ClientModule &client) {
        return client.updatePassword(m_email, password, this);
    };
    const bool updated = co_await runRecoveryStep(request);
    // replaceAll rather than push, so going back cannot return to the recovery pages.
    if (updated && self)
        NavigationStack::of(this)->replaceAll(new LoginPage);
}
