#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

// A generic check of a shown page or dialog: it walks the visible widgets of `root`
// and lists what a person at the counter would see cut, overlapping or out of reach.
// Hidden widgets, the hidden pages of stacks, Qt's own parts of composite widgets
// (scroll bars, header views, spin box and combo box editors) and the content of
// scroll areas that is meant to scroll are not findings.
//
// A widget can opt out of one rule with a dynamic property:
//   "layoutOverlay" (bool)      drawn over its siblings on purpose (toasts, veils)
//   "layoutNameColumn" (int)    on a table: the column that must hold a name (-1: none)
namespace LayoutCheck {

struct Problem
{
    QString root;   // the name given to the page or dialog
    QString widget; // objectName, or the class; with its nearest named ancestors
    QString text;   // the text the widget shows, if any
    QString what;   // what is wrong, with the sizes measured
    QString toString() const;
};

struct Options
{
    // The name or designation column of a table keeps room for this many average characters
    // (a kit table whose names are all shorter: for its widest).
    int nameColumnChars = 24;
    // Headings (accents and case ignored) that mark a table's name column, in order of
    // preference: the first one found is checked.
    QStringList nameHeadings = {QStringLiteral("designation"), QStringLiteral("nom"),         QStringLiteral("produit"),
                                QStringLiteral("libelle"),     QStringLiteral("fournisseur"), QStringLiteral("client")};
    // Pixels of slack before a size counts as short.
    int tolerance = 1;
    // A window too narrow for its tables (under 1280 px): an action button or a
    // heading may come into view only at the far end of the sideways scroll. Off,
    // every heading and every row's buttons lie in the table's view as it opens.
    bool sideScroll = false;
};

// Every problem found under `root` (which must be shown); `rootName` names it in the report.
QList<Problem> check(QWidget *root, const QString &rootName, const Options &options = Options());

// One line per problem, for a test's failure message.
QString report(const QList<Problem> &problems);

// The visible buttons and fields of `bar`'s window that it lies over (a window's
// error bar must leave them in sight), by object name; empty when none.
QStringList coveredControls(const QWidget *bar);

} // namespace LayoutCheck
