#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

// The catalogue's own icons, beside the kit's set.
namespace ProduitsIcons {
enum class Icon { Plus, AddBox, Table };
QPixmap pixmap(Icon icon, const QColor &colour, int size);
inline QIcon icon(Icon which, const QColor &colour, int size)
{
    return QIcon(pixmap(which, colour, size));
}
} // namespace ProduitsIcons
