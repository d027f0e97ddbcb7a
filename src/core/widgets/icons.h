#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>

class QPainter;

// Line icons of our own, drawn from small SVG sources in any colour.
namespace Icons {

enum class Icon {
    Dashboard,
    Inventory,
    Cart,
    Warehouse,
    People,
    Truck,
    Analytics,
    Supervisor,
    Gear,
    Logout,
    Person,
    ChevronDown,
    Menu,
    Folder,
    Groups,
    PointOfSale,
    Savings,
    TrendUp,
    TrendDown,
    Eye,
    EyeOff,
    Warning,
    CartOff,
    Clock,
    Bell,
    Inbox,
    Info,
};

// The icon drawn into `rect` of the painter's device.
void paint(QPainter &painter, Icon icon, const QRectF &rect, const QColor &color);
// A square pixmap for the screen's pixel ratio.
QPixmap pixmap(Icon icon, const QColor &color, int size);
QIcon icon(Icon icon, const QColor &color, int size);

} // namespace Icons
