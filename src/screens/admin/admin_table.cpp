/*
 * Builds the pieces the staff, expense and loss tables start from: a base look that each page then
 * adjusts, the N° column and the rounded chip cell.
 */
#include "screens/admin/admin_table.h"

#include "core/widgets/theme.h"

namespace AdminTables {

Kit::TableLook look()
{
    Kit::TableLook look;
    look.rowHeight = 58;
    look.headerHeight = 52;
    look.tint = Kit::RowTint::PaleGrey;
    look.headerFill = QColor(0xF0, 0xF2, 0xF5);
    look.headerText = QColor(0x6B, 0x72, 0x80);
    look.headerLetterSpacing = 0;
    look.border = QColor(0xE2, 0xE5, 0xE9);
    // Row lines copy the border colour here, so a page that changes the border has to set the line
    // again, as the expense table does.
    look.line = look.border;
    look.radius = 10;
    look.cellPadding = 12;
    return look;
}

Kit::ListColumn number(const QString &header)
{
    return Kit::ListColumn::cellColumn(header, 0, [](const Kit::ListRow &r) {
        return Kit::ListCell(QString::number(r.number), Theme::textGrey, QFont::Normal, 13);
    });
}

Kit::ListCell chip(const QString &text, const QColor &textColour, const QColor &fill, int radius)
{
    return Kit::ListCell::chip(text, textColour, fill, 12.5, QFont::DemiBold, radius, QMargins(10, 4, 10, 4),
                               QStringLiteral("chip"));
}

} // namespace AdminTables
