#include "core/widgets/startup.h"

#include "core/config.h"
#include "core/widgets/keyboard.h"
#include "core/widgets/theme.h"

#include <QApplication>

void startUp(QApplication &app)
{
    QCoreApplication::setOrganizationName(QStringLiteral("Mirvola"));
    QCoreApplication::setApplicationName(QStringLiteral("Mirvola"));
    AppConfig::loadDefaultServerSettings();
    Theme::apply(app);
    Keyboard::install();
}
