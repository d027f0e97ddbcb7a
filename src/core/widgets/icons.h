#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>

class QPainter;

// Every line icon the client draws: one set, drawn from small SVG sources in any
// colour.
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
    ChevronLeft,
    ChevronRight,
    Calendar,
    Search,
    SearchOff,
    Refresh,
    CheckCircle,
    Trash,
    Receipt,
    Package,
    Book,
    Print,
    Close,
    Payment,
    Edit,
    Check,
    PendingActions,
    ClockLock,
    Shield,
    PersonAdd,
    PersonOff,
    Error,
    Save,
    Pharmacy,
    Phone,
    Email,
    Globe,
    City,
    MapPin,
    Payments,
    AddCard,
    Wallet,
    Filter,
    Plus,
    AddBox,
    Table,
};

// The icon drawn into `rect` of the painter's device.
void paint(QPainter &painter, Icon icon, const QRectF &rect, const QColor &color);
// A square pixmap for the screen's pixel ratio.
QPixmap pixmap(Icon icon, const QColor &color, int size);
QIcon icon(Icon icon, const QColor &color, int size);

} // namespace Icons
