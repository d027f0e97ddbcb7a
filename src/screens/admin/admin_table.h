#pragma once

#include "core/widgets/kit/record_table.h"

#include <QColor>
#include <QString>

// What the staff, expense and loss tables share on the kit table: a rounded
// bordered table, columns 24 apart, headings without letter spacing, and the
// rounded chips of their groups, categories and quantities.
namespace AdminTables {

// The table's look; the pages change the heights, the header and the tint.
Kit::TableLook look();
// The N° column: the row's number, grey 13.
Kit::ListColumn number(const QString &header = QStringLiteral("N°"));
// A rounded chip of text on a fill, 12.5 semi-bold.
Kit::ListCell chip(const QString &text, const QColor &textColour, const QColor &fill, int radius);

} // namespace AdminTables
