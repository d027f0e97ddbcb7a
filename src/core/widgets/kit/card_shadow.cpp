#include "core/widgets/kit/card_shadow.h"

#include <QEvent>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <vector>

namespace Kit {

namespace {

// One pass of a box blur of the given radius over an alpha plane, along rows
// (or columns), edges clamped. Works on bytes: the tile is made before the first
// frame, where reading pixels one call at a time cost more than the window's paint.
void boxBlur(uchar *alpha, int w, int h, int radius, bool vertical)
{
    const int lines = vertical ? w : h;
    const int len = vertical ? h : w;
    const qsizetype step = vertical ? w : 1;
    const qsizetype stride = vertical ? 1 : w;
    std::vector<int> in(len);
    const int window = 2 * radius + 1;
    for (int line = 0; line < lines; ++line) {
        uchar *px = alpha + line * stride;
        for (int i = 0; i < len; ++i)
            in[i] = px[i * step];
        int sum = 0;
        for (int i = -radius; i <= radius; ++i)
            sum += in[qBound(0, i, len - 1)];
        for (int i = 0; i < len; ++i) {
            px[i * step] = uchar(sum / window);
            sum += in[qMin(i + radius + 1, len - 1)] - in[qMax(i - radius, 0)];
        }
    }
}

// Each channel of a premultiplied colour times a/255, rounded, as Qt's own
// composition does it.
QRgb scaled(QRgb c, uint a)
{
    uint t = (c & 0xff00ff) * a;
    t = ((t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    uint u = ((c >> 8) & 0xff00ff) * a;
    u = (u + ((u >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return t | u;
}

QString tileKey(const CardShadow::Look &look)
{
    return QStringLiteral("%1/%2/%3").arg(look.blur).arg(look.radius).arg(look.color.rgba());
}

} // namespace

// The shadow of a (2r+1)-square card with its blur margin, in the look's colour.
QImage CardShadow::makeTile(const Look &look)
{
    const int margin = look.blur;
    const int radius = look.radius;
    const int side = 2 * margin + 2 * radius + 1;
    // The rounded square's coverage, drawn once into an alpha plane.
    QImage shape(side, side, QImage::Format_Alpha8);
    shape.fill(0);
    {
        QPainter p(&shape);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawRoundedRect(QRectF(margin, margin, 2 * radius + 1, 2 * radius + 1), radius, radius);
    }
    std::vector<uchar> alpha(size_t(side) * side);
    for (int y = 0; y < side; ++y)
        std::copy_n(shape.constScanLine(y), side, alpha.data() + size_t(y) * side);
    // Three box passes come close to the Gaussian a blur radius names.
    const int r = qMax(1, look.blur / 6);
    for (int pass = 0; pass < 3; ++pass) {
        boxBlur(alpha.data(), side, side, r, false);
        boxBlur(alpha.data(), side, side, r, true);
    }
    // Tinted as SourceIn would: the colour, premultiplied, scaled by the coverage.
    QImage tile(side, side, QImage::Format_ARGB32_Premultiplied);
    const QRgb c = qPremultiply(look.color.rgba());
    for (int y = 0; y < side; ++y) {
        auto *line = reinterpret_cast<QRgb *>(tile.scanLine(y));
        const uchar *a = alpha.data() + size_t(y) * side;
        for (int x = 0; x < side; ++x)
            line[x] = a[x] == 0 ? 0 : a[x] == 255 ? c : scaled(c, a[x]);
    }
    return tile;
}

const QImage &CardShadow::tile(const Look &look)
{
    static QHash<QString, QImage> tiles;
    const QString key = tileKey(look);
    if (const auto it = tiles.constFind(key); it != tiles.constEnd())
        return *it;
    return *tiles.insert(key, makeTile(look));
}

CardShadow *CardShadow::attach(QWidget *card, const Look &look)
{
    return new CardShadow(card, look);
}

CardShadow::CardShadow(QWidget *card, const Look &look)
    : QWidget(card->parentWidget())
    , m_card(card)
    , m_look(look)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    card->installEventFilter(this);
    connect(card, &QObject::destroyed, this, &QObject::deleteLater);
    follow();
}

bool CardShadow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_card) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ParentChange:
            follow();
            break;
        default:
            break;
        }
    }
    return false;
}

void CardShadow::follow()
{
    if (!m_card)
        return;
    if (m_card->parentWidget() != parentWidget())
        setParent(m_card->parentWidget());
    // Never a window of its own while the card has no parent yet.
    if (!parentWidget()) {
        hide();
        return;
    }
    const int m = m_look.blur;
    setGeometry(m_card->geometry().adjusted(-m, -m, m, m).translated(m_look.offset));
    setVisible(m_card->isVisibleTo(parentWidget()));
    stackUnder(m_card);
}

void CardShadow::paintEvent(QPaintEvent *)
{
    const QImage &image = tile(m_look);
    QPainter p(this);
    const int c = m_look.blur + m_look.radius; // the size of each corner slice
    const int s = image.width();
    const int w = width();
    const int h = height();
    const int mid = s - 2 * c; // one pixel, stretched along the sides
    const int cw = qMin(c, w / 2);
    const int ch = qMin(c, h / 2);
    const auto slice = [&](int sx, int sy, int sw, int sh, QRect to) {
        if (to.width() > 0 && to.height() > 0)
            p.drawImage(to, image, QRect(sx, sy, sw, sh));
    };
    slice(0, 0, c, c, QRect(0, 0, cw, ch));
    slice(s - c, 0, c, c, QRect(w - cw, 0, cw, ch));
    slice(0, s - c, c, c, QRect(0, h - ch, cw, ch));
    slice(s - c, s - c, c, c, QRect(w - cw, h - ch, cw, ch));
    slice(c, 0, mid, c, QRect(cw, 0, w - 2 * cw, ch));
    slice(c, s - c, mid, c, QRect(cw, h - ch, w - 2 * cw, ch));
    slice(0, c, c, mid, QRect(0, ch, cw, h - 2 * ch));
    slice(s - c, c, c, mid, QRect(w - cw, ch, cw, h - 2 * ch));
    // The middle lies under the card.
}

} // namespace Kit
