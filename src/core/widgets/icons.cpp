/*
 * Builds each icon as a small SVG document in a 24-unit square and renders it with QSvgRenderer.
 * body() supplies the shapes for one icon. svgFor() wraps them in a root element that strokes by
 * default and writes in the requested colour. paint() renders that document into any painter.
 * pixmap() draws it once per icon, colour, size and pixel ratio into a transparent pixmap and
 * keeps the result in a process-wide cache. icon() only wraps that cached pixmap, so repeated
 * lookups with the same arguments reuse one rendering.
 */
#include "core/widgets/icons.h"

#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>
#include <cmath>

namespace Icons {

namespace {

// Builds one closed polygon of 32 points around the centre (12, 12), four per tooth. Points with i
// % 4 equal to 1 or 2 sit on the outer radius 9.5, the others on the inner radius 7.3. The angle
// step is 2π/32, shifted back half a step, so for i = 0..3 the angles are -π/32, π/32, 3π/32 and
// 5π/32, and the first tooth's outer edge is centred on π/16. Coordinates get two decimals, the
// first point is a move, the rest are lines, and Z closes the outline.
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
    // The circle of radius 3 at the centre is drawn after the outline, with the same stroke and no
    // fill.
    return QStringLiteral("<path d=\"%1Z\"/><circle cx=\"12\" cy=\"12\" r=\"3\"/>").arg(d);
}

// Returns only the inner SVG elements for one icon, in the 24×24 space set up by svgFor(). Shapes
// inherit the root's stroke and lack of fill, so a piece is filled only where it sets fill itself.
// fill="currentColor" is recoloured along with the rest, while fill="white" stays white whatever
// colour is asked for.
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
    case Icon::ChevronLeft:
        return QStringLiteral("<path d=\"M15 18l-6-6 6-6\"/>");
    case Icon::ChevronRight:
        return QStringLiteral("<path d=\"M9 6l6 6-6 6\"/>");
    case Icon::Calendar:
        return QStringLiteral("<rect x=\"3\" y=\"5\" width=\"18\" height=\"16\" rx=\"2\"/>"
                              "<path d=\"M16 3v4M8 3v4M3 10h18\"/>");
    case Icon::Search:
        return QStringLiteral("<circle cx=\"11\" cy=\"11\" r=\"7\"/><path d=\"M20 20l-4-4\"/>");
    case Icon::SearchOff:
        return QStringLiteral("<circle cx=\"11\" cy=\"11\" r=\"7\"/><path d=\"M20 20l-4-4\"/>"
                              "<path d=\"M8.5 8.5l5 5M13.5 8.5l-5 5\"/>");
    case Icon::Refresh:
        return QStringLiteral("<path d=\"M20 11a8 8 0 1 0-2.3 5.7\"/><path d=\"M20 4v7h-7\"/>");
    case Icon::CheckCircle:
        return QStringLiteral("<circle cx=\"12\" cy=\"12\" r=\"9\"/><path d=\"M8 12.5l2.5 2.5 5-5.5\"/>");
    case Icon::Trash:
        return QStringLiteral("<path d=\"M4 7h16\"/><path d=\"M10 11v6M14 11v6\"/>"
                              "<path d=\"M6 7l1 13a1 1 0 0 0 1 1h8a1 1 0 0 0 1-1l1-13\"/><path d=\"M9 7V4h6v3\"/>");
    case Icon::Receipt:
        return QStringLiteral("<path d=\"M6 3h12v18l-3-2-3 2-3-2-3 2z\"/><path d=\"M9 8h6M9 12h6M9 16h3\"/>");
    case Icon::Package:
        return QStringLiteral(
            "<path d=\"M3 7l9-4 9 4v10l-9 4-9-4z\"/><path d=\"M3 7l9 4 9-4\"/><path d=\"M12 11v10\"/>");
    case Icon::Book:
        return QStringLiteral("<path d=\"M4 19V5a2 2 0 0 1 2-2h13v16H6a2 2 0 0 0-2 2z\"/><path d=\"M19 19v2H6\"/>");
    case Icon::Print:
        return QStringLiteral("<path d=\"M6 9V3h12v6\"/><rect x=\"3\" y=\"9\" width=\"18\" height=\"8\" rx=\"2\"/>"
                              "<path d=\"M6 14h12v7H6z\"/>");
    case Icon::Close:
        return QStringLiteral("<path d=\"M6 6l12 12M18 6L6 18\"/>");
    case Icon::Payment:
        return QStringLiteral(
            "<rect x=\"2\" y=\"5\" width=\"20\" height=\"14\" rx=\"2\"/><path d=\"M2 10h20M6 15h4\"/>");
    case Icon::Edit:
        return QStringLiteral("<path d=\"M4 20h4L19 9l-4-4L4 16z\"/><path d=\"M13.5 6.5l4 4\"/>");
    case Icon::Check:
        return QStringLiteral("<path d=\"M5 12.5l4.5 4.5L19 7\"/>");
    case Icon::PendingActions:
        return QStringLiteral("<path d=\"M8 3h8v3H8z\"/><path d=\"M6 5H5a1 1 0 0 0-1 1v14a1 1 0 0 0 1 1h6\"/>"
                              "<path d=\"M18 5h1a1 1 0 0 1 1 1v4\"/><circle cx=\"17\" cy=\"17\" r=\"4\"/>"
                              "<path d=\"M17 15v2l1.5 1\"/>");
    case Icon::ClockLock:
        return QStringLiteral("<circle cx=\"10\" cy=\"10\" r=\"7\"/><path d=\"M10 6v4l2.5 1.5\"/>"
                              "<rect x=\"14\" y=\"15\" width=\"8\" height=\"6\" rx=\"1\"/>"
                              "<path d=\"M16 15v-2a2 2 0 0 1 4 0v2\"/>");
    case Icon::Shield:
        return QStringLiteral("<path d=\"M12 3l7 3v5c0 4.5-3 8.3-7 10-4-1.7-7-5.5-7-10V6z\"/>"
                              "<path d=\"M9 12l2 2 4-4\"/>");
    case Icon::PersonAdd:
        return QStringLiteral("<circle cx=\"9\" cy=\"8\" r=\"4\"/><path d=\"M2 21a7 7 0 0 1 14 0\"/>"
                              "<path d=\"M19 8v6M16 11h6\"/>");
    case Icon::PersonOff:
        return QStringLiteral("<circle cx=\"12\" cy=\"8\" r=\"4\"/><path d=\"M5 21a7 7 0 0 1 14 0\"/>"
                              "<path d=\"M3 3l18 18\"/>");
    case Icon::Error:
        return QStringLiteral(
            "<circle cx=\"12\" cy=\"12\" r=\"9\"/><path d=\"M12 7.5v5.5\"/><path d=\"M12 16.5v.5\"/>");
    case Icon::Save:
        return QStringLiteral("<path d=\"M5 3h11l3 3v13a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2V5a2 2 0 0 1 "
                              "2-2z\"/><path d=\"M7 3v5h8V3\"/><rect x=\"7\" y=\"13\" width=\"10\" "
                              "height=\"8\"/>");
    case Icon::Pharmacy:
        return QStringLiteral("<path d=\"M4 21V7l8-4 8 4v14z\"/><path d=\"M12 9v8M8 13h8\"/>");
    case Icon::Phone:
        return QStringLiteral("<path d=\"M5 3h3l2 5-2.5 1.5a11 11 0 0 0 7 7L16 14l5 2v3a2 2 0 0 1-2 2A16 16 0 0 1 3 "
                              "5a2 2 0 0 1 2-2z\"/>");
    case Icon::Email:
        return QStringLiteral("<rect x=\"3\" y=\"5\" width=\"18\" height=\"14\" rx=\"2\"/><path d=\"M3 7l9 6 9-6\"/>");
    case Icon::Globe:
        return QStringLiteral("<circle cx=\"12\" cy=\"12\" r=\"9\"/><path d=\"M3 12h18\"/>"
                              "<path d=\"M12 3a14 14 0 0 1 0 18a14 14 0 0 1 0-18z\"/>");
    case Icon::City:
        return QStringLiteral("<path d=\"M3 21h18\"/><path d=\"M5 21V9l5-3v15\"/>"
                              "<path d=\"M10 21V4h9v17\"/><path d=\"M13 8h3M13 12h3M13 16h3\"/>");
    case Icon::MapPin:
        return QStringLiteral("<path d=\"M12 21s-7-6.2-7-11.5a7 7 0 0 1 14 0C19 14.8 12 21 12 21z\"/>"
                              "<circle cx=\"12\" cy=\"9.5\" r=\"2.5\"/>");
    case Icon::Payments:
        return QStringLiteral("<rect x=\"5\" y=\"8\" width=\"16\" height=\"11\" rx=\"1.5\"/>"
                              "<path d=\"M3 15V6a1 1 0 0 1 1-1h14\"/>"
                              "<circle cx=\"13\" cy=\"13.5\" r=\"2.2\"/>");
    case Icon::AddCard:
        return QStringLiteral("<path d=\"M21 11V7a2 2 0 0 0-2-2H5a2 2 0 0 0-2 2v10a2 2 0 0 0 2 2h9\"/>"
                              "<path d=\"M3 10h18\"/><path d=\"M19 15v6M16 18h6\"/>");
    case Icon::Wallet:
        return QStringLiteral("<path d=\"M4 6h14a2 2 0 0 1 2 2v10a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2V7a2 "
                              "2 0 0 1 2-2h11\"/><path d=\"M20 11h-4a2 2 0 0 0 0 4h4\"/>");
    case Icon::Filter:
        return QStringLiteral("<path d=\"M3 5h18l-7 8v6l-4 2v-8z\"/>");
    case Icon::Plus:
        return QStringLiteral("<path d=\"M12 5v14M5 12h14\"/>");
    case Icon::AddBox:
        return QStringLiteral(
            "<rect x=\"3\" y=\"3\" width=\"18\" height=\"18\" rx=\"3\"/><path d=\"M12 8v8M8 12h8\"/>");
    case Icon::Table:
        return QStringLiteral("<rect x=\"3\" y=\"4\" width=\"18\" height=\"16\" rx=\"2\"/>"
                              "<path d=\"M3 10h18M3 15h18M9 10v10M15 10v10\"/>");
    }
    // Reached only for a value outside the enumerators above, such as an integer cast to Icon; the
    // empty body gives a document with no shapes.
    return {};
}

// Assembles the complete document: the root sets the 24-unit view box, no fill, and a
// round-capped, round-joined stroke two units wide in currentColor, then the icon's body follows.
QByteArray svgFor(Icon icon, const QColor &color)
{
    QString svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\" fill=\"none\" "
                                 "stroke=\"currentColor\" stroke-width=\"2\" stroke-linecap=\"round\" "
                                 "stroke-linejoin=\"round\">") +
                  body(icon) + QStringLiteral("</svg>");
    // Every currentColor, in the root and in the body, becomes the colour's #rrggbb name; for
    // example QColor(255, 0, 0) gives "#ff0000". That form drops the alpha channel, which the next
    // step restores.
    svg.replace(QLatin1String("currentColor"), color.name(QColor::HexRgb));
    // A translucent colour becomes an opacity attribute on the root. Alpha 128, for instance,
    // gives alphaF() of about 0.502. An opaque colour adds no attribute at all.
    if (color.alpha() < 255)
        svg.replace(QLatin1String("<svg "), QStringLiteral("<svg opacity=\"%1\" ").arg(color.alphaF()));
    return svg.toUtf8();
}

} // namespace

// Parses the generated document afresh on every call, with no caching, and renders the 24-unit
// view box into rect.
void paint(QPainter &painter, Icon icon, const QRectF &rect, const QColor &color)
{
    QSvgRenderer renderer(svgFor(icon, color));
    renderer.render(&painter, rect);
}

// Returns the cached pixmap when one exists for the same icon, colour including alpha, logical
// size and pixel ratio. Otherwise it renders one and keeps it for the rest of the process, since
// entries are never removed.
QPixmap pixmap(Icon icon, const QColor &color, int size)
{
    static QHash<QString, QPixmap> cache;
    // The application's ratio is used for every pixmap, and 1.0 when no application object exists
    // yet, so a pixmap made before it is sized and keyed at ratio 1.
    const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    // rgba() keeps alpha in the key, so one hue at two opacities gets two entries. The ratio is in
    // the key so that a changed ratio renders anew instead of reusing a pixmap sized for the old
    // one.
    const QString key = QStringLiteral("%1/%2/%3/%4").arg(int(icon)).arg(color.rgba()).arg(size).arg(dpr);
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    // Device pixels are size × dpr, for example 16 × 2 gives 32 × 32. Setting the ratio afterwards
    // makes the pixmap report its logical size of 16 and lets the painter work in logical units.
    QPixmap pm(QSize(size, size) * dpr);
    pm.setDevicePixelRatio(dpr);
    // A new pixmap's contents are undefined, so it is cleared to transparent before the mostly
    // stroke-only shapes are drawn on it.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The rectangle is in logical units; the pixmap's ratio maps it onto the full device size.
    paint(p, icon, QRectF(0, 0, size, size), color);
    // The painter is ended before the pixmap is copied into the cache and returned, so no copy is
    // taken while painting is still open.
    p.end();
    cache.insert(key, pm);
    return pm;
}

// Holds only the one cached pixmap rendered at the given size.
QIcon icon(Icon icon, const QColor &color, int size)
{
    return QIcon(pixmap(icon, color, size));
}

} // namespace Icons
