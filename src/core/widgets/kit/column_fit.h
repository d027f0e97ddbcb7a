#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QTableView;

// The one rule by which every table of the application shares its width:
// every column takes what its heading and its widest cell need (buttons,
// figures, dates), and the name column (designation, client, supplier) takes
// what the others leave, never under about 24 average characters (a kit table
// short of room may ask for less, `RecordTable`). Only when the
// columns still pass the table's width does it scroll sideways; before that,
// a heading of several words goes onto two lines.
namespace Kit {

// The designation or name column among a table's headings (accents and case
// ignored; -1: none): the column the pharmacist reads.
int nameColumnOf(const QStringList &headings);
// About 24 average characters of the tables' text, with the lists' cell padding.
int nameColumnWidth();

namespace Columns {

// A painted column's most width unless it says otherwise: about 14 average
// characters of the tables' text with the cell padding, room for a date and
// time, an amount up to the thousand billions or a shelf's name.
int defaultCap();

// Widths for `room` pixels: each column its need; the name column (-1: none)
// what the others leave, at least its need and `nameMin`; with no name column the free width
// goes to every column alike. The sum passes `room` only when the needs do.
QList<int> share(const QList<int> &needs, int nameColumn, int nameMin, int room);

// A heading of several words broken once, at the space that makes its longest
// line shortest; a single word comes back as it is.
QString twoLines(const QString &heading);

// Fits the view's columns to its viewport now: each column's need is measured
// from its heading (as the header's style draws it) and its cells (index widgets
// included), the cells' part no more than the column's cap in `caps` (0 or
// missing: none). `nameColumn` -1 looks it up among the headings; `nameMin` 0 takes
// `nameColumnWidth()`. Headings that pass their cells and would make the table
// scroll are shown on two lines. `room` -1 is the viewport's width (a table
// whose box was just resized passes the box's). Returns the columns' total width.
// `needs`, when given, takes what the columns need in all (the name column at
// its least): more than `room` when the table is short of room.
int fit(QTableView *table, int nameColumn = -1, int nameMin = 0, int room = -1, const QList<int> &caps = {},
        int *needs = nullptr);

// Fits the view now and again after each resize, model reset, row change or
// cell widget, until the view goes.
void keepFitted(QTableView *table, int nameColumn = -1, int nameMin = 0);

} // namespace Columns

// For a table of the page's own making (the party tables): `column` takes the
// free width but keeps `nameColumnWidth()`; the table scrolls sideways only when
// the other columns leave less.
void keepNameColumn(QTableView *table, int column);

} // namespace Kit
