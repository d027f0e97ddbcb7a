// Host tool (tools/CMakeLists.txt): renders an SVG to a PNG of the given height.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // Expects the SVG path, the output PNG path and the height in pixels, and exits 2 when any is
    // missing.
    if (argc < 4)
        return 2;
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid())
        return 1;
    const int height = QByteArray(argv[3]).toInt();
    const QSizeF def = svg.defaultSize();
    // Width keeps the SVG's aspect ratio: a 200x100 default size at height 50 gives
    // qRound(200*50/100) = 100.
    QImage img(qRound(def.width() * height / def.height()), height, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    svg.render(&p);
    // Ends painting before the save.
    p.end();
    return img.save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
