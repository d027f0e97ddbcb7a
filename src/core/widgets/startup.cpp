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
#include <QWidget>
#include <cstdio>
#include <ctime>
#if defined(MIRVOLA_HAVE_FONTCONFIG)
#include <fontconfig/fontconfig.h>
#endif

namespace {

// Watches the paints of one window; the line goes out after the first one has
// been drawn and flushed, from the event loop.
class FirstFrameWatch : public QObject
{
public:
    explicit FirstFrameWatch(QWidget *window)
        : QObject(window)
        , m_window(window)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_seen && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->window() == m_window) {
            m_seen = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    std::fputs("first frame\n", stdout);
#if defined(CLOCK_PROCESS_CPUTIME_ID)
                    // The processor time of every thread so far, those already
                    // ended too: the start benchmark cannot read theirs from outside.
                    timespec cpu{};
                    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
                    std::printf("cpu %lld\n", static_cast<long long>(cpu.tv_sec) * 1000000000LL + cpu.tv_nsec);
#endif
                    std::fflush(stdout);
                    qApp->removeEventFilter(this);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget *m_window;
    bool m_seen = false;
};

} // namespace

void reportFirstFrame(QWidget *window)
{
    if (qEnvironmentVariableIsSet("MIRVOLA_FIRST_FRAME"))
        qApp->installEventFilter(new FirstFrameWatch(window));
}

FontSetUp::FontSetUp()
{
#if defined(MIRVOLA_HAVE_FONTCONFIG)
    // Qt finds the configuration already loaded and uses it as its own.
    m_thread = std::thread([] { FcInit(); });
#endif
}

FontSetUp::~FontSetUp()
{
    wait();
}

void FontSetUp::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

void startUp(QApplication &app, FontSetUp *fonts)
{
    QCoreApplication::setOrganizationName(QStringLiteral("Mirvola"));
    QCoreApplication::setApplicationName(QStringLiteral("Mirvola"));
    AppConfig::loadDefaultServerSettings();
    Keyboard::install();
    installQtFrench(app);
    // A font used before the set-up is read would have Qt read it a second time.
    if (fonts)
        fonts->wait();
    Theme::apply(app);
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
