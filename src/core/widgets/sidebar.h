#pragma once

#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <optional>

class QDialog;
class QLabel;
class QVBoxLayout;
class ElidedLabel;

namespace Kit {
class RemoteAvatar;
}

namespace SidebarParts {
class EntryRow;
class GroupHeader;
class SubItemRow;
class SubList;
} // namespace SidebarParts

// One group of the side menu.
struct SidebarGroup
{
    QString key;        // "products", "vente", ...
    QString title;      // "Gestion des produits", ...
    QStringList labels; // sub-items in menu order
};

// The shell's side menu: logo, entries in three sections, the signed-in user and
// the logout. It reports choices and keeps its own highlight state.
class Sidebar : public QWidget
{
    Q_OBJECT
public:
    // `groups`: the sections' groups in display order, from the shell's page table.
    Sidebar(int selectedIndex, const std::optional<QJsonObject> &user, QList<SidebarGroup> groups,
            QWidget *parent = nullptr);

    // 268 from a window of 1100 pixels, 226 below.
    static int widthFor(int windowWidth);
    static constexpr int kEntryMs = 160;
    static constexpr int kSubItemMs = 150;
    static constexpr int kExpandMs = 200;

    void setSelectedIndex(int index);
    // The page shown, by its menu label (empty: a home page by the selected index):
    // the one entry or sub-item highlighted.
    void setCurrentPage(const QString &label);
    // The width that holds every label of the menu without cutting it.
    int labelsWidth() const;
    void setUser(const std::optional<QJsonObject> &user);
    int selectedIndex() const { return m_selectedIndex; }

    QString openGroup() const { return m_openGroup; }
    QString activeGroup() const { return m_activeGroup; }
    QString activeSubItem() const { return m_activeSubItem; }

    // The clickable rows, for the shell's tests and keyboard users alike.
    QWidget *entryRow(const QString &label) const;
    QWidget *groupHeader(const QString &title) const;
    QWidget *subItemRow(const QString &label) const;

    // The avatar's address: the online host's /avatar/ path and the file name as
    // one path segment, whichever server is chosen.
    static QString avatarUrl(const QString &avatar);
    // Tests serve avatars from the stand-in server ("http://127.0.0.1:port").
    static void setAvatarBaseForTesting(const QString &base);

    QCoro::Task<> logout();

signals:
    void itemSelected(int index);
    void subItemSelected(int index, const QString &label);
    // The logout was confirmed and the token removed; the shell shows the sign-in.
    void loggedOut();

private:
    void _toggleDropdown(const QString &group);
    void _selectSubItem(const QString &group, const QString &label);
    void _showLogoutDialog();
    void refreshHighlights(bool animate);
    QWidget *buildEntries();
    QWidget *buildFooter();

    int m_selectedIndex;
    QList<SidebarGroup> m_groups;
    QString m_openGroup;
    QString m_activeGroup;
    QString m_activeSubItem;
    QString m_currentEntry; // "Utilisateurs", "Parametres": an entry named by label

    QHash<QString, SidebarParts::EntryRow *> m_entries;
    QHash<QString, SidebarParts::GroupHeader *> m_headers; // by group key
    QHash<QString, SidebarParts::SubList *> m_subLists;    // by group key
    QList<SidebarParts::SubItemRow *> m_subItems;
    Kit::RemoteAvatar *m_avatar = nullptr;
    ElidedLabel *m_nameLabel = nullptr;
    QLabel *m_matriculeLabel = nullptr;
    QPointer<QDialog> m_logoutDialog;
};
