#include "core/widgets/startup.h"

#include "core/config.h"
#include "core/widgets/keyboard.h"
#include "core/widgets/theme.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

void startUp(QApplication &app)
{
    QCoreApplication::setOrganizationName(QStringLiteral("Mirvola"));
    QCoreApplication::setApplicationName(QStringLiteral("Mirvola"));
    AppConfig::loadDefaultServerSettings();
    Theme::apply(app);
    Keyboard::install();
    installQtFrench(app);
}

bool installQtFrench(QApplication &app)
{
    static QPointer<QTranslator> installed;
    if (installed)
        return true;
    auto *translator = new QTranslator(&app);
    const QLocale french(QLocale::French, QLocale::France);
    // Beside the program first (a Windows install's translations/), then Qt's own folder.
    const QStringList folders{QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations")),
                              QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
    for (const QString &folder : folders) {
        if (translator->load(french, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
            app.installTranslator(translator);
            installed = translator;
            return true;
        }
    }
    delete translator;
    return false;
}
