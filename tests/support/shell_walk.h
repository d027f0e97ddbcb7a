#pragma once

#include "devserver.h"
#include "support/layout_check.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class AdminLayout;
class MyApp;
class QWidget;
class TestEnv;

namespace Kit {
class Pagination;
}

// The shell as the staff walk it, for the layout tests: signed in, the demo data
// on today's date, lines in the sale and order carts, and every page of the menu.
class ShellWalk
{
public:
    struct Page
    {
        QString label;
        QString key;
        int index; // the selected index the menu passes with the label
    };
    // Every page the menu reaches, the home pages first.
    static QList<Page> pages();

    explicit ShellWalk(TestEnv &env);
    ~ShellWalk();

    // A fresh server and window of `size` with the shell in it.
    void open(QSize size, std::optional<Hostile::Kind> hostile = std::nullopt);
    void close();
    MyApp *window() const { return m_app.get(); }
    AdminLayout *shell() const { return m_shell; }

    // The page's replies are in and shown: no request for a while and no loading bars.
    void settle();
    void show(const Page &page);
    // The pager of the page shown, when it shows one (a page may make a new one for each load).
    Kit::Pagination *pager() const;
    // The next page by the pager's next arrow (or next number), its rows in and laid out; false when it did not come.
    bool nextPage();

    // The layout check's findings on `root`: from 1280 px wide every heading and
    // every row's buttons in their table's view without scrolling it sideways.
    static QStringList problems(QWidget *root, const QString &name);
    // test-output/<folder>/<name>.png, its folder made.
    static QString picturePath(const QString &folder, const QString &name);
    // The window's picture once its pending layouts are done.
    bool picture(const QString &folder, const QString &name) const;

    static constexpr int kStrictWidth = 1280;

private:
    TestEnv &m_env;
    std::unique_ptr<MyApp> m_app;
    AdminLayout *m_shell = nullptr;
};
