#pragma once

#include "core/widgets/sidebar.h"

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

// The shell's pages by menu label: the one table the shell switches on and the
// side menu builds its entries from.
namespace PageTable {

using Factory = QWidget *(*)();

template <class T> QWidget *make()
{
    return new T;
}

struct Entry
{
    QString label;        // the menu text, letter for letter
    QString key;          // the page's class name; the shell keeps a page while its key stays
    Factory create;       // nullptr: a PlaceholderPage until the page exists
    bool missing = false; // no page has this label: create() shows the failure state
};

// Labels in the order they are compared.
const QList<Entry> &entries();
// The staff page, the side menu's "Utilisateurs" entry.
const Entry &users();
// The same entry under its former name.
inline const Entry &fallback()
{
    return users();
}
// The home pages by selected index when no label is selected.
const Entry &home(int index);

// The entry for the current selection: an empty label gives the home page, a
// label no page claims a missing entry (its key is the label's own).
Entry lookup(int selectedIndex, const QString &label);
// A new page for the entry, with no arguments; for a missing entry the kit's
// failure state saying "Page introuvable : <label>".
QWidget *create(const Entry &entry);

using MenuGroup = SidebarGroup;

// The side menu's groups in display order, with their sub-item labels.
const QList<MenuGroup> &menuGroups();
// The side menu's single entries that name a page.
inline QString utilisateursLabel()
{
    return QStringLiteral("Utilisateurs");
}
inline QString parametresLabel()
{
    return QStringLiteral("Parametres");
}

} // namespace PageTable
