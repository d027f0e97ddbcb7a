#pragma once

#include "core/widgets/kit/paged_list.h"

#include <QColor>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <functional>

class QTableWidget;
class QWidget;

// What the client and supplier pages share: names and initials of a party, its
// avatar, and the look of their tables.
namespace Party {

// `prenom`, a blank, `nom` (a missing part as empty text), trimmed.
QString displayName(const QJsonObject &record);
// The first user-perceived character of `text`, upper-cased; "?" when empty.
QString initialOf(const QString &text);

// A small round avatar holding the initial (blue on pale blue).
QWidget *avatar(const QString &initial, int size = 34);
// A party cell: the avatar, then one line (bold) or two (the second grey and smaller).
QWidget *personCell(const QString &initial, const QString &line, const QString &second = QString(),
                    bool secondLine = false);
// A cell with a small telephone glyph before the text.
QWidget *phoneCell(const QString &text);

struct TableLook
{
    QColor headerFill = QColor(0xF8, 0xFA, 0xFC);
    QColor lineColour = QColor(0xE5, 0xE9, 0xF0);
    bool outerBorder = true;
    int headerHeight = 52;
    int rowHeight = 62;
    int radius = 12;
};

// One column: its heading, and how a record fills its cell (a text or a widget).
struct Column
{
    QString header;
    std::function<QString(const QJsonObject &record, int row)> text;
    std::function<QWidget *(const QJsonObject &record, int row)> widget;
    QColor colour;   // text colour; invalid: the table's
    int weight = -1; // text weight; -1: normal
    bool alignRight = false;
    int widgetPadding = 0; // on either side of a cell widget
};

// A table of records: at least as wide as its card, wider columns scroll sideways;
// no selection, no editing; rows tinted by `tint(row)`.
QTableWidget *buildTable(const QList<Column> &columns, const TableLook &look, QWidget *parent);
void fillTable(QTableWidget *table, const QList<Column> &columns, const QList<QJsonObject> &rows,
               const std::function<QColor(int)> &tint);

// What the party lists share on the kit's paged list: the banner close above a
// search in the dialogs' look with its clear icon, the table in a card of its
// own, and a failed load that keeps the placeholder until a later one succeeds.
Kit::PagedListConfig listConfig(Icons::Icon icon, const QString &title, const QString &subtitle,
                                const QColor &background, const QString &searchHint);
// A page request of the party services, as the list frame reads its replies.
QCoro::Task<QJsonValue> asValue(QCoro::Task<QJsonObject> reply);

} // namespace Party
