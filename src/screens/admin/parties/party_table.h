#pragma once

#include "core/widgets/kit/paged_list.h"
#include "core/widgets/kit/record_table.h"

#include <QColor>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <functional>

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

// The party tables' look on the kit table: a pale header, thin blue-grey rules,
// a rounded border, columns 24 apart.
Kit::TableLook tableLook();

// What the party lists share on the kit's paged list: the banner close above a
// search in the dialogs' look with its clear icon, the table in a card of its
// own, and a failed load that keeps the placeholder until a later one succeeds.
Kit::PagedListConfig listConfig(Icons::Icon icon, const QString &title, const QString &subtitle,
                                const QColor &background, const QString &searchHint);
// A page request of the party services, as the list frame reads its replies.
QCoro::Task<QJsonValue> asValue(QCoro::Task<QJsonObject> reply);

} // namespace Party
