/*
 * Sets up the main window: a background colour, a navigation stack registered as the main one, the
 * toast host, and the sign-in page pushed as the first screen.
 */
#include "screens/app/myapp.h"

#include "core/widgets/navigation.h"
#include "core/widgets/notification.h"
#include "core/widgets/theme.h"
#include "screens/auth/auth_card.h"
#include "screens/auth/login.h"

#include <QVBoxLayout>

MyApp::MyApp(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("myApp"));
    setWindowTitle(QStringLiteral("Mirvola"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Theme::background);
    setPalette(pal);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stack = new NavigationStack(this);
    layout->addWidget(m_stack);
    // The stack is registered as main and the toast host set before the sign-in page is pushed.
    NavigationStack::setMain(m_stack);
    ToastHost::instance().setHost(this);
    m_stack->push(createHome());
}

void MyApp::prepare()
{
    AuthScreen::preparePictures();
}

QWidget *MyApp::createHome()
{
    return new LoginPage;
}
