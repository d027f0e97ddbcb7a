/*
 * Draws small line icons by wrapping each icon's SVG shapes in a 24-unit stroked svg element in
 * the requested colour. The result is rendered into a transparent square pixmap sized for the
 * screen's pixel ratio.
 */
#include "screens/admin/produits/produits_icons.h"

#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>

namespace ProduitsIcons {

namespace {

QString body(Icon icon)
{
    switch (icon) {
    case Icon::Plus:
        return QStringLiteral("<path d=\"M12 5v14M5 12h14\"/>");
    case Icon::AddBox:
        return QStringLiteral(
            "<rect x=\"3\" y=\"3\" width=\"18\" height=\"18\" rx=\"3\"/><path d=\"M12 8v8M8 12h8\"/>");
    case Icon::Table:
        return QStringLiteral("<rect x=\"3\" y=\"4\" width=\"18\" height=\"16\" rx=\"2\"/>"
                              "<path d=\"M3 10h18M3 15h18M9 10v10M15 10v10\"/>");
    }
    // An enum value with no case gets an empty body, which renders a blank icon.
    return {};
}

} // namespace

QPixmap pixmap(Icon icon, const QColor &colour, int size)
{
    // Without an application object, the ratio falls back to 1.
    const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    const QString svg =
        QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\" fill=\"none\" stroke=\"%1\" "
                       "stroke-width=\"2\" stroke-linecap=\"round\" stroke-linejoin=\"round\">")
            .arg(colour.name(QColor::HexRgb)) +
        body(icon) + QStringLiteral("</svg>");
    // The pixmap holds size × ratio device pixels, for example 36 by 36 for size 18 at ratio 2.
    // Setting the ratio lets the renderer draw into the logical size by size rectangle.
    QPixmap pm(QSize(size, size) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QSvgRenderer(svg.toUtf8()).render(&p, QRectF(0, 0, size, size));
    return pm;
}

} // namespace ProduitsIcons
