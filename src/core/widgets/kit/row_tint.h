#pragma once

#include <QColor>

// The alternating tint of table rows.
namespace Kit {

// `_rowColor`: odd rows (from 0) take the page's tint, even rows white.
enum class RowTint {
    SurfaceHalf,  // 0xFFF4F6F8 at 50 %: sale lists, catalogue, purchase cart and lists, suppliers
    PaleGrey,     // 0xFFFAFBFC: carts, journal, invoice histories, staff
    PaleBlueGrey, // 0xFFFAFBFD: shelves, expired, clients, accounts, expenses
};
QColor _rowColor(int index, RowTint tint = RowTint::SurfaceHalf);

} // namespace Kit
