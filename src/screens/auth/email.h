#pragma once

#include "screens/auth/auth_card.h"

#include <QCoroTask>

class QLineEdit;

// Password recovery, first step: the server sends a reset code to the address.
class EmailPage : public AuthScreen
{
    Q_OBJECT
public:
    explicit EmailPage(QWidget *parent = nullptr);
    QCoro::Task<> sendEmail();

protected:
    void onEnter() override;

private:
    QLineEdit *m_emailEdit;
    AuthButton *m_sendButton;
};
