/*
 * Renders a window onto a chosen backdrop colour and reads its pixels back to find black showing
 * inside the part it paints opaque. renderOnto settles pending layouts, fills an image with the
 * backdrop and draws the window's children onto it, plus its own background only when the window
 * is not translucent. blackArea renders twice: onto transparent to find the opaque box, then onto
 * black to count the near-black pixels inside that box, leaving out the rounded corners. It names
 * the widget at the centre of those pixels.
 */
#include "support/backdrop.h"

#include "support/fixture.h"

#include <QWidget>

namespace Backdrop {

namespace {

QImage renderOnto(QWidget *window, const QColor &backdrop)
{
    // Drawn as the window shows it: its pending layouts done first.
    TestEnv::finishLayouts();
    // A premultiplied ARGB image keeps the alpha of a transparent fill, which is how blackArea
    // tells opaque pixels from the rest.
    QImage image(window->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(backdrop);
    QWidget::RenderFlags flags = QWidget::DrawChildren;
    // A translucent window's own background is left out, so every pixel its widgets leave
    // unpainted keeps the backdrop colour.
    if (!window->testAttribute(Qt::WA_TranslucentBackground))
        flags |= QWidget::DrawWindowBackground;
    window->render(&image, QPoint(), QRegion(), flags);
    return image;
}

} // namespace

QImage onBlack(QWidget *window)
{
    return renderOnto(window, Qt::black);
}

QString blackArea(QWidget *window, int cornerRadius)
{
    // The card: what the window paints fully opaque (not its shadow or veil).
    const QImage clear = renderOnto(window, Qt::transparent);
    // The card is the bounding box of every pixel with alpha 255, grown one pixel at a time; an
    // unpainted hole inside it still lies within the card.
    QRect card;
    for (int y = 0; y < clear.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(clear.constScanLine(y));
        for (int x = 0; x < clear.width(); ++x)
            if (qAlpha(line[x]) == 255)
                card |= QRect(x, y, 1, 1);
    }
    if (card.isEmpty())
        return QStringLiteral("nothing painted");
    const QImage image = onBlack(window);
    // The radius is clamped to half the card's shorter side so the inner box cannot turn inside
    // out: a 20x100 card with radius 16 gets r = 10.
    const int r = qMin(cornerRadius, qMin(card.width(), card.height()) / 2);
    const QRect inner = card.adjusted(r, r, -r, -r);
    // A corner pixel lies outside the inner box both across and down, in one of the four r-by-r
    // squares; it is skipped whether painted or not.
    const auto inCorner = [&inner](int x, int y) {
        const bool beside = x < inner.left() || x > inner.right();
        const bool aboveOrBelow = y < inner.top() || y > inner.bottom();
        return beside && aboveOrBelow;
    };
    QRect black;
    int count = 0;
    for (int y = card.top(); y <= card.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = card.left(); x <= card.right(); ++x) {
            const QRgb p = line[x];
            // Nothing the kit paints is this dark: its darkest ink is 0x0F172A.
            if (qMax(qRed(p), qMax(qGreen(p), qBlue(p))) > 8 || inCorner(x, y))
                continue;
            ++count;
            black |= QRect(x, y, 1, 1);
        }
    }
    // An empty string means no black pixel was found inside the card.
    if (count == 0)
        return QString();
    // The centre of the black pixels' bounding box is used as a window coordinate, because the
    // image was drawn at the window's origin.
    const QWidget *at = window->childAt(black.center());
    QString name = at ? at->objectName() : QString();
    if (at && name.isEmpty())
        name = QString::fromLatin1(at->metaObject()->className());
    return QStringLiteral("%1 black pixels in %2x%3 at %4,%5 (%6)")
        .arg(count)
        .arg(black.width())
        .arg(black.height())
        .arg(black.x())
        .arg(black.y())
        .arg(name.isEmpty() ? QStringLiteral("the window") : name);
}

} // namespace Backdrop
