/*
 * Builds the main window: one zero-margin navigation stack, registered as the main stack, with the
 * window as toast host, opened on a screen from a replaceable static factory.
 */
#include "core/widgets/myapp.h"

#include "core/widgets/navigation.h"
#include "core/widgets/notification.h"
#include "core/widgets/theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
MyApp::ScreenFactory &homeFactory()
{
    // A function-local static, built on first use, so setHomeFactory works whatever the order of
    // static initialisation.
    static MyApp::ScreenFactory factory;
    return factory;
}
} // namespace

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
    // Set before createHome runs, so the home screen's code can already reach this stack through
    // main() or of().
    NavigationStack::setMain(m_stack);
    ToastHost::instance().setHost(this);
    m_stack->push(createHome());
}

void MyApp::setHomeFactory(ScreenFactory factory) { homeFactory() = std::move(factory); }

QWidget *MyApp::createHome()
{
    if (homeFactory())
        return homeFactory()();
    auto *placeholder = new QLabel(QStringLiteral("Mirvola"));
    placeholder->setAlignment(Qt::AlignCenter);
    return placeholder;
}
