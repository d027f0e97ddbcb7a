#include "core/widgets/kit/card_shadow.h"

#include <QEvent>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <vector>

namespace Kit {

namespace {

// One pass of a box blur of the given radius over the alpha of a premultiplied
// image, along rows (or columns when transposed).
void boxBlur(QImage &img, int radius, bool vertical)
{
    const int w = img.width();
    const int h = img.height();
    const int lines = vertical ? w : h;
    const int len = vertical ? h : w;
    std::vector<int> in(len);
    const int window = 2 * radius + 1;
    for (int line = 0; line < lines; ++line) {
        for (int i = 0; i < len; ++i)
            in[i] = qAlpha(vertical ? img.pixel(line, i) : img.pixel(i, line));
        int sum = 0;
        for (int i = -radius; i <= radius; ++i)
            sum += in[qBound(0, i, len - 1)];
        for (int i = 0; i < len; ++i) {
            const int a = sum / window;
            if (vertical)
                img.setPixel(line, i, qRgba(0, 0, 0, a));
            else
                img.setPixel(i, line, qRgba(0, 0, 0, a));
            sum += in[qMin(i + radius + 1, len - 1)] - in[qMax(i - radius, 0)];
        }
    }
}

// The shadow of a (2r+1)-square card with its blur margin, black; tinted when drawn.
struct Tile
{
    QImage image;
    int corner = 0; // the size of each corner slice
};

const Tile &tileFor(int blur, int radius, QColor color)
{
    static QHash<QString, Tile> tiles;
    const QString key = QStringLiteral("%1/%2/%3").arg(blur).arg(radius).arg(color.rgba());
    if (const auto it = tiles.constFind(key); it != tiles.constEnd())
        return *it;
    const int margin = blur;
    const int side = 2 * margin + 2 * radius + 1;
    QImage img(side, side, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawRoundedRect(QRectF(margin, margin, 2 * radius + 1, 2 * radius + 1), radius, radius);
    }
    // Three box passes come close to the Gaussian a blur radius names.
    const int r = qMax(1, blur / 6);
    for (int pass = 0; pass < 3; ++pass) {
        boxBlur(img, r, false);
        boxBlur(img, r, true);
    }
    QImage tinted = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&tinted);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(tinted.rect(), color);
    }
    return *tiles.insert(key, Tile{tinted, margin + radius});
}

} // namespace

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
    const Tile &tile = tileFor(m_look.blur, m_look.radius, m_look.color);
    QPainter p(this);
    const int c = tile.corner;
    const int s = tile.image.width();
    const int w = width();
    const int h = height();
    const int mid = s - 2 * c; // one pixel, stretched along the sides
    const int cw = qMin(c, w / 2);
    const int ch = qMin(c, h / 2);
    const auto slice = [&](int sx, int sy, int sw, int sh, QRect to) {
        if (to.width() > 0 && to.height() > 0)
            p.drawImage(to, tile.image, QRect(sx, sy, sw, sh));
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
