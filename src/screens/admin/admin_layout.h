#pragma once

#include "screens/admin/page_table.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QPointer>
#include <QWidget>
#include <optional>

class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;
class Sidebar;
class TopBar;

namespace AdminLayoutParts {
class Drawer;
}

// The screen a signed-in user works in: the side menu (inline from 900 pixels,
// in a drawer below), the top bar and one page, chosen by the menu's label.
class AdminLayout : public QWidget
{
    Q_OBJECT
public:
    explicit AdminLayout(QWidget *parent = nullptr);
    ~AdminLayout() override;

    static constexpr int kWideFrom = 900;

    // An entry without sub-items was chosen.
    void onItemSelected(int index);
    // A sub-item (or "Utilisateurs", "Parametres") was chosen.
    void onSubItemSelected(int index, const QString &label);
    // The page for the current selection.
    PageTable::Entry _getPage() const;

    // Closes the dialog that holds `insideDialog` (the active modal dialog when
    // null): with no result, or with a yes/no result the opener reads from the
    // dialog's "popResult" property (false rejects, true accepts).
    static void _popDialog(QWidget *insideDialog, std::optional<bool> result = {});

    int selectedIndex() const { return m_selectedIndex; }
    QString selectedLabel() const { return m_selectedLabel; }
    QWidget *currentPage() const;
    QString currentPageKey() const { return m_pageKey; }
    const std::optional<QJsonObject> &user() const { return m_user; }

    TopBar *topBar() const { return m_topBar; }
    bool isNarrow() const { return m_narrow; }
    // The inline menu; none in the narrow layout.
    Sidebar *sidebar() const;
    // The menu of the open drawer; none when closed.
    Sidebar *drawerSidebar() const;
    bool isDrawerOpen() const;
    void openDrawer();
    void closeDrawer();
    // Signs out as the side menu's logout does (the token goes) and shows the sign-in.
    QCoro::Task<> signOut();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void _loadUser();
    void _showPage();
    void _applyLayout();
    Sidebar *_newSidebar(QWidget *parent);
    int _menuWidth(const Sidebar *menu) const;

    int m_selectedIndex = 0;
    QString m_selectedLabel;
    std::optional<QJsonObject> m_user;

    bool m_narrow = false;
    bool m_layoutApplied = false;
    QHBoxLayout *m_row;
    QWidget *m_column;
    QVBoxLayout *m_contentLayout;
    QScrollArea *m_contentScroll = nullptr;
    TopBar *m_topBar;
    QPointer<Sidebar> m_sidebar;
    QPointer<AdminLayoutParts::Drawer> m_drawer;
    QPointer<QWidget> m_page;
    QString m_pageKey;
    bool m_signingOut = false;
};
