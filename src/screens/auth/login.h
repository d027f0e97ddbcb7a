#pragma once

#include "screens/auth/auth_card.h"

#include <QCoroTask>
#include <QJsonObject>

class QAbstractButton;
class QCheckBox;
class QLineEdit;
class ConnectionModeSelector;

// The first screen: server choice, e-mail and password, sign-in.
class LoginPage : public AuthScreen
{
    Q_OBJECT
public:
    explicit LoginPage(QWidget *parent = nullptr);

    bool isOnline() const { return m_online; }

    QCoro::Task<> login();
    void loadConnectionMode();
    void changeConnectionMode(bool online);

    // Stores the token and the user together, or leaves the previous pair in place.
    static QCoro::Task<bool> saveSession(QString token, QJsonObject user);
    static bool saveUser(const QJsonObject &user);

    static int timeoutMs();
    // Tests shorten the 15-second limit of the sign-in request.
    static void setTimeoutForTesting(int ms);

protected:
    void onEnter() override;

private:
    void showMode();

    ConnectionModeSelector *m_selector;
    QLineEdit *m_emailEdit;
    QLineEdit *m_passwordEdit;
    QCheckBox *m_rememberBox;
    AuthButton *m_connexionButton;
    bool m_online = true;
};
