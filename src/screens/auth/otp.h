#pragma once

#include "screens/auth/auth_card.h"

#include <QCoroTask>
#include <QList>

class QLineEdit;

// Password recovery, second step: the four characters of the reset code.
class OtpPage : public AuthScreen
{
    Q_OBJECT
public:
    explicit OtpPage(QString email, QWidget *parent = nullptr);
    QString email() const { return m_email; }
    QCoro::Task<> verifyOtp();

protected:
    void onEnter() override;

private:
    QString m_email;
    QList<QLineEdit *> m_boxes;
    AuthButton *m_verifyButton;
};
