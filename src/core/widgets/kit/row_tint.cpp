/*
 * Picks a table row's background: even indexes are white, odd ones take the given tint, so index 3
 * with PaleGrey is pale grey.
 */
#include "core/widgets/kit/row_tint.h"

#include "core/widgets/kit/style_helpers.h"
#include "core/widgets/theme.h"

namespace Kit {

QColor _rowColor(int index, RowTint tint)
{
    if (index % 2 == 0)
        return Qt::white;
    switch (tint) {
    case RowTint::SurfaceHalf:
        return withAlpha(Theme::surface, 0.5);
    case RowTint::PaleGrey:
        return QColor(0xFA, 0xFB, 0xFC);
    case RowTint::PaleBlueGrey:
        return QColor(0xFA, 0xFB, 0xFD);
    }
    // Reached only for a value outside the enum's three cases.
    return Qt::white;
}

} // namespace Kit
