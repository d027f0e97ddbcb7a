#pragma once

#include "devserver.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <functional>
#include <memory>

class ToastWidget;
class QLineEdit;
class MemorySecretStore;

// How TestEnv::show brings a page up.
struct TestShow
{
    bool activate = false;  // wait until the window is active, not only exposed
    bool waitLoaded = true; // wait until the page's first load has ended
};

// The shared frame of every test that talks to the stand-in server: the server
// in-process on 127.0.0.1, the base URL pointed at it, an in-memory credential
// store and a temporary settings file.
class TestEnv
{
public:
    TestEnv();
    ~TestEnv();

    DevServer &server() { return *m_server; }
    MemorySecretStore &secrets() { return *m_secrets; }
    QString settingsPath() const;

    // Stores a valid token and the user record as a sign-in would.
    void signIn(qint64 userId = 1);
    QString token() const { return m_token; }

    // A base URL on 127.0.0.1 where nothing listens: every request is refused.
    static QString closedBaseUrl();

    // A fresh server, store and settings for the next case.
    void reset();

    // Toasts currently shown, newest last.
    static QList<ToastWidget *> toasts();
    static QStringList toastTexts();
    static bool hasToast(const QString &text, bool success);
    static void closeToasts();

    // Types the text into the widget key by key, as QTest::keyClicks does, also
    // for characters it cannot type (U+202F, U+00A0, U+2212).
    static void typeText(QWidget *widget, const QString &text);
    // Types into `field` as a user would: the toasts shown so far closed (one may
    // take the window's activation), `window` active, the field focused, then the keys.
    static void typeInto(QWidget *window, QLineEdit *field, const QString &text);

    // A folder under the build tree for pictures a person may review.
    static QString outputPath(const QString &fileName);
    // Runs the layouts that shown widgets still have pending: a picture taken
    // before them shows a window a reply or an opening has not laid out yet.
    static void finishLayouts();
    // The picture of `widget` (a page, a dialog) at `path`, its pending layouts done first.
    static bool savePicture(QWidget *widget, const QString &path);
    // `window` with the windows shown over it (its dialogs, then the bars and
    // toasts beside them) drawn where they stand, as the user sees them.
    static bool windowsPicture(QWidget *window, const QString &path);
    // test-output/pages/<PageClass>.png: every page of the shell rendered once with demo data.
    static QString pagePath(const QString &pageClass);
    // The picture of a page as the window shows it: the layouts its last reply asked for done first.
    static bool pagePicture(QWidget *window, const QString &pageClass);
    template <class W> static bool pagePicture(const std::unique_ptr<W> &window, const QString &pageClass)
    {
        return pagePicture(window.get(), pageClass);
    }
    static QString dialogPath(const QString &name);
    // test-output/dialogs/<name>.png once the dialog's entry animation has ended;
    // returns the layout check's findings on it (empty when it fits).
    static QString dialogPicture(QWidget *dialog, const QString &name);
    // Waits until no finite animation runs in any window (slides, fades,
    // drawers): a loaded machine may give them more than their duration.
    static void settleAnimations();
    // Waits until `server` has taken no new request for `quietMs` while `busy`
    // (when given) stayed false: the replies of what is shown are in, and so are
    // the requests they lead to. Gives up after 20 s as the other waits do.
    static void waitQuiet(const DevServer &server, const std::function<bool()> &busy = {}, int quietMs = 150);

    // Every test runs with instant motion and immediate searches (see
    // Kit::Motion, Kit::Debounce). The tests of a transition or of a search pause
    // hold one of these for as long as they need the kit's own timings.
    class RealMotion
    {
    public:
        RealMotion();
        ~RealMotion();
    };
    class RealDebounce
    {
    public:
        RealDebounce();
        ~RealDebounce();
    };

    using Show = TestShow;
    // A page alone in a window of `size` that also hosts the toasts, shown: the
    // window goes into `window` (dropping any earlier one). `make` builds the page
    // for its parent. The first load has ended when `loaded(page)` holds, or for
    // pages with `isLoading()` when that is false.
    static QWidget *show(QSize size, std::unique_ptr<QWidget> &window, const std::function<QWidget *(QWidget *)> &make,
                         Show how = {}, const std::function<bool()> &loaded = {});
    template <class Page>
    static Page *show(QSize size, std::unique_ptr<QWidget> &window, Show how = {},
                      const std::function<bool(Page *)> &loaded = {})
    {
        Page *page = nullptr;
        std::function<bool()> done;
        if (loaded)
            done = [&page, loaded] { return loaded(page); };
        else if constexpr (requires(Page * p) { p->isLoading(); })
            done = [&page] { return !page->isLoading(); };
        const auto make = [&page](QWidget *parent) { return page = new Page(parent); };
        show(size, window, make, how, done);
        return page;
    }
    // test-output/documents/<file>: every document a test produces, kept for review.
    static QString documentPath(const QString &fileName);
    // Writes a made document under test-output/documents/ and returns its path.
    static QString saveDocument(const QByteArray &bytes, const QString &fileName);

private:
    std::unique_ptr<DevServer> m_server;
    MemorySecretStore *m_secrets = nullptr;
    QTemporaryDir m_dir;
    QString m_token;
    int m_generation = 0;
};
