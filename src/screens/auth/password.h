/*
 * Declares the last recovery page, which keeps the address carried from the code step and sends it
 * with the new password.
 */
#pragma once

#include "screens/auth/auth_card.h"

#include <QCoroTask>

class QLineEdit;

// Password recovery, last step: the new password, typed twice.
class PasswordPage : public AuthScreen
{
    Q_OBJECT
public:
    explicit PasswordPage(QString email, QWidget *parent = nullptr);
    QString email() const { return m_email; }
    QCoro::Task<> updatePassword();

protected:
    void onEnter() override;

private:
    QString m_email;
    QLineEdit *m_passwordEdit;
    QLineEdit *m_confirmEdit;
    AuthButton *m_updateButton;
};
