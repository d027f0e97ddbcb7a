#include "core/widgets/icons.h"

#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>
#include <cmath>

namespace Icons {

namespace {

QString gearBody()
{
    // Eight teeth around a ring, generated rather than hand-written.
    QString d;
    const int teeth = 8;
    for (int i = 0; i < teeth * 4; ++i) {
        const double a = (i / double(teeth * 4)) * 2 * M_PI - M_PI / (teeth * 4);
        const double r = (i % 4 == 1 || i % 4 == 2) ? 9.5 : 7.3;
        d += QString::asprintf("%s%.2f %.2f", i == 0 ? "M" : "L", 12 + r * std::cos(a), 12 + r * std::sin(a));
    }
    return QStringLiteral("<path d=\"%1Z\"/><circle cx=\"12\" cy=\"12\" r=\"3\"/>").arg(d);
}

QString body(Icon icon)
{
    switch (icon) {
    case Icon::Dashboard:
        return QStringLiteral("<rect x=\"3\" y=\"3\" width=\"7\" height=\"9\" rx=\"1.5\"/>"
                              "<rect x=\"14\" y=\"3\" width=\"7\" height=\"5\" rx=\"1.5\"/>"
                              "<rect x=\"14\" y=\"12\" width=\"7\" height=\"9\" rx=\"1.5\"/>"
                              "<rect x=\"3\" y=\"16\" width=\"7\" height=\"5\" rx=\"1.5\"/>");
    case Icon::Inventory:
        return QStringLiteral("<path d=\"M3 7l9-4 9 4-9 4z\"/><path d=\"M3 7v10l9 4 9-4V7\"/><path d=\"M12 11v10\"/>"
                              "<path d=\"M7.5 5l9 4\"/>");
    case Icon::Cart:
        return QStringLiteral("<circle cx=\"9\" cy=\"20\" r=\"1.5\"/><circle cx=\"18\" cy=\"20\" r=\"1.5\"/>"
                              "<path d=\"M2 3h3l2.4 11.2a2 2 0 0 0 2 1.6h8.2a2 2 0 0 0 2-1.5L21 7H6\"/>");
    case Icon::Warehouse:
        return QStringLiteral("<path d=\"M3 21V8l9-5 9 5v13\"/><path d=\"M7 21v-8h10v8\"/><path d=\"M7 17h10\"/>");
    case Icon::People:
        return QStringLiteral("<circle cx=\"9\" cy=\"8\" r=\"3.5\"/><path d=\"M2.5 20a6.5 6.5 0 0 1 13 0\"/>"
                              "<path d=\"M16 4.5a3.5 3.5 0 0 1 0 7\"/><path d=\"M18 14.2a6.5 6.5 0 0 1 3.5 5.8\"/>");
    case Icon::Truck:
        return QStringLiteral("<path d=\"M2 5h12v11H2z\"/><path d=\"M14 9h4l3 3.5V16h-7\"/>"
                              "<circle cx=\"6\" cy=\"18\" r=\"2\" fill=\"white\"/>"
                              "<circle cx=\"17\" cy=\"18\" r=\"2\" fill=\"white\"/>");
    case Icon::Analytics:
        return QStringLiteral("<path d=\"M3 21h18\"/><rect x=\"5\" y=\"12\" width=\"3\" height=\"6\"/>"
                              "<rect x=\"10.5\" y=\"8\" width=\"3\" height=\"10\"/>"
                              "<rect x=\"16\" y=\"4\" width=\"3\" height=\"14\"/>");
    case Icon::Supervisor:
        return QStringLiteral("<circle cx=\"9\" cy=\"8\" r=\"4\"/><path d=\"M2 21a7 7 0 0 1 11-5.7\"/>"
                              "<path d=\"M17.5 13l1.3 2.6 2.8.4-2 2 .5 2.8-2.6-1.4-2.6 1.4.5-2.8-2-2 2.8-.4z\"/>");
    case Icon::Gear:
        return gearBody();
    case Icon::Logout:
        return QStringLiteral("<path d=\"M9 21H5a2 2 0 0 1-2-2V5a2 2 0 0 1 2-2h4\"/><path d=\"M16 17l5-5-5-5\"/>"
                              "<path d=\"M21 12H9\"/>");
    case Icon::Person:
        return QStringLiteral("<circle cx=\"12\" cy=\"8\" r=\"4\" fill=\"currentColor\" stroke=\"none\"/>"
                              "<path d=\"M4 21a8 8 0 0 1 16 0z\" fill=\"currentColor\" stroke=\"none\"/>");
    case Icon::ChevronDown:
        return QStringLiteral("<path d=\"M6 9l6 6 6-6\"/>");
    case Icon::Menu:
        return QStringLiteral("<path d=\"M4 6h16M4 12h16M4 18h16\"/>");
    case Icon::Folder:
        return QStringLiteral(
            "<path d=\"M3 6a2 2 0 0 1 2-2h4l2 2h8a2 2 0 0 1 2 2v10a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2z\"/>");
    case Icon::Groups:
        return QStringLiteral("<circle cx=\"12\" cy=\"7.5\" r=\"3\"/><path d=\"M6.5 19a5.5 5.5 0 0 1 11 0\"/>"
                              "<circle cx=\"5\" cy=\"10\" r=\"2.2\"/><circle cx=\"19\" cy=\"10\" r=\"2.2\"/>"
                              "<path d=\"M1.5 18a4 4 0 0 1 3.5-3.8\"/><path d=\"M22.5 18a4 4 0 0 0-3.5-3.8\"/>");
    case Icon::PointOfSale:
        return QStringLiteral("<rect x=\"5\" y=\"3\" width=\"11\" height=\"6\" rx=\"1\"/><path d=\"M8 9v3\"/>"
                              "<path d=\"M3 12h18v8a1 1 0 0 1-1 1H4a1 1 0 0 1-1-1z\"/>"
                              "<path d=\"M7 16h2M11 16h2M15 16h2\"/>");
    case Icon::Savings:
        return QStringLiteral("<ellipse cx=\"12\" cy=\"6\" rx=\"7\" ry=\"3\"/>"
                              "<path d=\"M5 6v6c0 1.7 3.1 3 7 3s7-1.3 7-3V6\"/>"
                              "<path d=\"M5 12v6c0 1.7 3.1 3 7 3s7-1.3 7-3v-6\"/>");
    case Icon::TrendUp:
        return QStringLiteral("<path d=\"M3 17l6-6 4 4 8-8\"/><path d=\"M15 7h6v6\"/>");
    case Icon::TrendDown:
        return QStringLiteral("<path d=\"M3 7l6 6 4-4 8 8\"/><path d=\"M15 17h6v-6\"/>");
    case Icon::Eye:
        return QStringLiteral("<path d=\"M2 12s3.6-7 10-7 10 7 10 7-3.6 7-10 7S2 12 2 12z\"/>"
                              "<circle cx=\"12\" cy=\"12\" r=\"3\"/>");
    case Icon::EyeOff:
        return QStringLiteral("<path d=\"M2 12s3.6-7 10-7 10 7 10 7-3.6 7-10 7S2 12 2 12z\"/>"
                              "<circle cx=\"12\" cy=\"12\" r=\"3\"/><path d=\"M3 3l18 18\"/>");
    case Icon::Warning:
        return QStringLiteral("<path d=\"M12 3L2 20h20z\"/><path d=\"M12 9v5\"/><path d=\"M12 17h.01\"/>");
    case Icon::CartOff:
        return QStringLiteral("<circle cx=\"9\" cy=\"20\" r=\"1.5\"/><circle cx=\"18\" cy=\"20\" r=\"1.5\"/>"
                              "<path d=\"M2 3h3l2.4 11.2a2 2 0 0 0 2 1.6h8.2a2 2 0 0 0 2-1.5L21 7H6\"/>"
                              "<path d=\"M11 8.5l4 4M15 8.5l-4 4\"/>");
    case Icon::Clock:
        return QStringLiteral("<circle cx=\"12\" cy=\"12\" r=\"9\"/><path d=\"M12 7v5l3 2\"/>");
    case Icon::Bell:
        return QStringLiteral("<path d=\"M6 16v-5a6 6 0 0 1 12 0v5l2 2H4z\"/><path d=\"M10 21a2 2 0 0 0 4 0\"/>");
    case Icon::Inbox:
        return QStringLiteral("<path d=\"M3 13l3-8h12l3 8v6a1 1 0 0 1-1 1H4a1 1 0 0 1-1-1z\"/>"
                              "<path d=\"M3 13h5l1 3h6l1-3h5\"/>");
    case Icon::Info:
        return QStringLiteral("<circle cx=\"12\" cy=\"12\" r=\"9\"/><path d=\"M12 11v6\"/><path d=\"M12 7.5h.01\"/>");
    }
    return {};
}

QByteArray svgFor(Icon icon, const QColor &color)
{
    QString svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\" fill=\"none\" "
                                 "stroke=\"currentColor\" stroke-width=\"2\" stroke-linecap=\"round\" "
                                 "stroke-linejoin=\"round\">") +
                  body(icon) + QStringLiteral("</svg>");
    svg.replace(QLatin1String("currentColor"), color.name(QColor::HexRgb));
    if (color.alpha() < 255)
        svg.replace(QLatin1String("<svg "), QStringLiteral("<svg opacity=\"%1\" ").arg(color.alphaF()));
    return svg.toUtf8();
}

} // namespace

void paint(QPainter &painter, Icon icon, const QRectF &rect, const QColor &color)
{
    QSvgRenderer renderer(svgFor(icon, color));
    renderer.render(&painter, rect);
}

QPixmap pixmap(Icon icon, const QColor &color, int size)
{
    static QHash<QString, QPixmap> cache;
    const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    const QString key = QStringLiteral("%1/%2/%3/%4").arg(int(icon)).arg(color.rgba()).arg(size).arg(dpr);
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    QPixmap pm(QSize(size, size) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p, icon, QRectF(0, 0, size, size), color);
    p.end();
    cache.insert(key, pm);
    return pm;
}

QIcon icon(Icon icon, const QColor &color, int size)
{
    return QIcon(pixmap(icon, color, size));
}

} // namespace Icons
