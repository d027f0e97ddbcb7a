#include "support/fixture.h"

#include "support/backdrop.h"
#include "support/layout_check.h"

#include "core/config.h"
#include "core/infoetablissement.h"
#include "core/store.h"
#include "core/widgets/kit/repeat_guard.h"
#include "core/widgets/kit/timing.h"
#include "core/widgets/notification.h"
#include "core/widgets/theme.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPainter>
#include <QSettings>
#include <QTcpServer>
#include <QTest>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Tests compute instead of waiting: transitions end on the next frame and a
// search goes out as soon as the typing stops. Set once the application exists,
// before any test function runs.
void instantTimings()
{
    // Runs once, when the QCoreApplication is constructed, before any test function.
    Kit::Motion::setInstant(true);
    Kit::Debounce::setTestInterval(0);
}
Q_COREAPP_STARTUP_FUNCTION(instantTimings)

} // namespace

TestEnv::RealMotion::RealMotion()
{
    Kit::Motion::setInstant(false);
}

TestEnv::RealMotion::~RealMotion()
{
    // The destructor always returns to instant motion, whatever was set before the object was
    // made.
    Kit::Motion::setInstant(true);
}

TestEnv::RealDebounce::RealDebounce()
{
    Kit::Debounce::setTestInterval(-1);
}

TestEnv::RealDebounce::~RealDebounce()
{
    Kit::Debounce::setTestInterval(0);
}

TestEnv::TestEnv()
{
    // The application's fonts and colours, so that pages are tried (and pictured)
    // as the user sees them.
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        Theme::apply(*app);
    reset();
}

TestEnv::~TestEnv() = default;

QString TestEnv::closedBaseUrl()
{
    // The probe listens on a free port and closes it when it goes out of scope at return, so the
    // URL names a port nothing listens on.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return QStringLiteral("http://127.0.0.1:%1/api").arg(probe.serverPort());
}

void TestEnv::reset()
{
    closeToasts();
    m_server = std::make_unique<DevServer>();
    // qFatal ends the whole test program, not just the current test.
    if (!m_server->loadSeed())
        qFatal("demo seed not readable");
    if (m_server->start() == 0)
        qFatal("stand-in server could not listen");
    AppConfig::setBaseUrl(m_server->baseUrl());
    // The raw pointer is kept before ownership moves to the store, and it stays valid while the
    // store holds that object.
    auto secrets = std::make_unique<MemorySecretStore>();
    m_secrets = secrets.get();
    LocalStore::instance().useSecretStore(std::move(secrets));
    // The generation is bumped before settingsPath() is read, so each reset writes a new
    // settings-N.ini; it is still cleared and synced, in case a file of that name exists.
    ++m_generation;
    LocalStore::instance().useSettingsFile(settingsPath());
    LocalStore::instance().settings().clear();
    LocalStore::instance().settings().sync();
    UserManager::instance().reset();
    m_token.clear();
}

QString TestEnv::settingsPath() const
{
    return m_dir.filePath(QStringLiteral("settings-%1.ini").arg(m_generation));
}

void TestEnv::signIn(qint64 userId)
{
    // A new session: nothing of an earlier one is in doubt.
    Kit::RepeatGuard::clearSession();
    Kit::RepeatGuard::setClock({});
    m_token = m_server->issueToken(userId);
    const auto user = m_server->findById(QStringLiteral("users"), userId);
    // The token goes through the credential store interface like a real sign-in.
    bool done = false;
    // A coroutine lambda called at once: the token is copied into it, and `done` is set by
    // reference once the store has saved the token.
    [](LocalStore &store, QString token, bool &flag) -> QCoro::Task<void> {
        co_await store.setToken(token);
        flag = true;
    }(LocalStore::instance(), m_token, done);
    // Spins the event loop until the coroutine has finished; on a timeout the test fails and
    // signIn returns before setting the user.
    QTRY_VERIFY(done);
    // The user is stored, as the server's compact public JSON, only when the seed has that id.
    if (user)
        LocalStore::instance().setUser(
            QString::fromUtf8(QJsonDocument(DevServer::publicUser(*user)).toJson(QJsonDocument::Compact)));
}

QList<ToastWidget *> TestEnv::toasts()
{
    return ToastHost::instance().toasts();
}

QStringList TestEnv::toastTexts()
{
    QStringList out;
    for (ToastWidget *t : toasts())
        out << t->message();
    return out;
}

bool TestEnv::hasToast(const QString &text, bool success)
{
    // Both the text and the kind, success or failure, must match.
    for (ToastWidget *t : toasts())
        if (t->message() == text && t->success() == success)
            return true;
    return false;
}

void TestEnv::typeInto(QWidget *window, QLineEdit *field, const QString &text)
{
    // The window must be active and the field focused for key events to land; a failed QVERIFY
    // returns before anything is typed.
    closeToasts();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    QTest::keyClicks(field, text);
}

void TestEnv::typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        // ASCII characters go as key clicks. Others, such as 'é', go as text events with
        // Key_unknown, so the character still arrives as typed text.
        if (c.unicode() < 0x7F)
            QTest::keyClick(widget, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void TestEnv::closeToasts()
{
    // Every toast is deleted at once, with no fade-out.
    for (ToastWidget *t : ToastHost::instance().toasts())
        delete t;
}

QString TestEnv::outputPath(const QString &fileName)
{
    // MIRVOLA_TEST_OUTPUT overrides the folder, otherwise a folder in the temp directory is used.
    // The file's own subfolders, such as pages/, are created.
    QString dir = qEnvironmentVariable("MIRVOLA_TEST_OUTPUT");
    if (dir.isEmpty())
        dir = QDir::temp().filePath(QStringLiteral("mirvola-test-output"));
    const QString path = QDir(dir).filePath(fileName);
    QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}

QString TestEnv::pagePath(const QString &pageClass)
{
    return outputPath(QStringLiteral("pages/") + pageClass + QStringLiteral(".png"));
}

void TestEnv::finishLayouts()
{
    // A grab paints at once, while a reply's new rows or a dialog's opening may
    // still wait for their layout; a layout done may ask for its parent's.
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

bool TestEnv::savePicture(QWidget *widget, const QString &path)
{
    finishLayouts();
    return widget->grab().save(path);
}

bool TestEnv::windowsPicture(QWidget *window, const QString &path)
{
    finishLayouts();
    // grab() draws only the window itself. Other visible top-level windows are painted over it at
    // their offset from its origin, with tool windows drawn last so they stay on top; tooltips are
    // left out.
    QPixmap picture = window->grab();
    const QPoint origin = window->mapToGlobal(QPoint(0, 0));
    QList<QWidget *> over;
    QList<QWidget *> tools;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top == window || !top->isVisible() || top->windowType() == Qt::ToolTip)
            continue;
        (top->windowType() == Qt::Tool ? tools : over) << top;
    }
    {
        QPainter p(&picture);
        for (QWidget *top : std::as_const(over) + tools)
            p.drawPixmap(top->mapToGlobal(QPoint(0, 0)) - origin, top->grab());
    }
    return picture.save(path);
}

bool TestEnv::pagePicture(QWidget *window, const QString &pageClass)
{
    return savePicture(window, pagePath(pageClass));
}

QString TestEnv::saveDocument(const QByteArray &bytes, const QString &fileName)
{
    const QString path = documentPath(fileName);
    QFile f(path);
    // If the file cannot be opened, nothing is written, but the path is still returned.
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

QString TestEnv::dialogPath(const QString &name)
{
    return outputPath(QStringLiteral("dialogs/") + name + QStringLiteral(".png"));
}

QString TestEnv::dialogPicture(QWidget *dialog, const QString &name)
{
    // Animations are settled first so the picture and the checks see the dialog's final state.
    settleAnimations();
    if (!savePicture(dialog, dialogPath(name)))
        return QStringLiteral("picture not saved");
    QString found = LayoutCheck::report(LayoutCheck::check(dialog, name));
    // Drawn as a desktop without a compositor shows it: no black inside the card.
    if (const QString black = dialog->isWindow() ? Backdrop::blackArea(dialog) : QString(); !black.isEmpty())
        found += name + QStringLiteral(": ") + black;
    return found;
}

void TestEnv::settleAnimations()
{
    const auto running = [] {
        QList<QObject *> roots{QCoreApplication::instance()};
        for (QWidget *w : QApplication::topLevelWidgets())
            roots << w;
        for (QObject *root : roots)
            for (QAbstractAnimation *a : root->findChildren<QAbstractAnimation *>())
                if (a->state() == QAbstractAnimation::Running && a->loopCount() >= 0)
                    return true;
        return false;
    };
    QElapsedTimer clock;
    clock.start();
    // Gives up after 20 seconds, then handles pending events once.
    while (running() && clock.elapsed() < 20000)
        QTest::qWait(20);
    QCoreApplication::processEvents();
}

void TestEnv::waitQuiet(const DevServer &server, const std::function<bool()> &busy, int quietMs)
{
    QElapsedTimer clock;
    clock.start();
    QElapsedTimer quiet;
    quiet.start();
    qsizetype seen = server.requests().size();
    // Returns after `quietMs` with no new request and `busy` false; past MIRVOLA_TRY_MS it returns
    // anyway, without failing.
    while (clock.elapsed() < MIRVOLA_TRY_MS) {
        QTest::qWait(25); // `busy` may look through a large page: not too often
        const qsizetype now = server.requests().size();
        if (now != seen || (busy && busy())) {
            seen = now;
            quiet.restart();
        } else if (quiet.elapsed() >= quietMs) {
            return;
        }
    }
}

QWidget *TestEnv::show(QSize size, std::unique_ptr<QWidget> &window, const std::function<QWidget *(QWidget *)> &make,
                       Show how, const std::function<bool()> &loaded)
{
    // A new host window replaces, and so deletes, any earlier one held in `window`. The page fills
    // it through a zero-margin column, and toasts are shown in this window.
    window = std::make_unique<QWidget>();
    window->resize(size);
    auto *col = new QVBoxLayout(window.get());
    col->setContentsMargins(0, 0, 0, 0);
    QWidget *page = make(window.get());
    col->addWidget(page);
    ToastHost::instance().setHost(window.get());
    window->show();
    if (how.activate) {
        window->activateWindow();
        // The lambdas hold QVERIFY because it returns nothing on failure. The failure only leaves
        // the lambda, so show() still goes on and returns the page.
        [&] { QVERIFY(QTest::qWaitForWindowActive(window.get())); }();
    } else {
        [&] { QVERIFY(QTest::qWaitForWindowExposed(window.get())); }();
    }
    // Waits for `loaded` only when the caller asks for it and gives one.
    if (how.waitLoaded && loaded)
        [&] { QTRY_VERIFY(loaded()); }();
    return page;
}

QString TestEnv::documentPath(const QString &fileName)
{
    return outputPath(QStringLiteral("documents/") + fileName);
}
