/*
 * Builds the kit's containers: `Surface`, a widget that paints a rounded box (flat or gradient
 * fill, optional border, layered shadow) and stacks its content in a vertical body, plus the
 * factories that give it a look for each card and banner variant, the title rows that go inside
 * them, and page layouts that wrap content in a scroll area. `paintLook` draws one look at a given
 * size, and `paintEvent` decides how that drawing is reused. Flat fills at scale 1 are cut from a
 * small nine-slice tile, surfaces above a pixel budget are redrawn at each paint, and the rest
 * keep a full-size picture until their size or scale changes. `loadingThenScrolling` leaves its
 * stack on the shimmer placeholder (index 0); the caller switches to the content page (index 1).
 */
#include "core/widgets/kit/containers.h"

#include "core/widgets/icons.h"
#include "core/widgets/kit/colors.h"
#include "core/widgets/kit/labels.h"
#include "core/widgets/kit/shimmer.h"
#include "core/widgets/kit/style_helpers.h"
#include "core/widgets/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <cmath>

namespace Kit {

Surface::Surface(const Look &look, QWidget *parent)
    : QWidget(parent)
    , m_look(look)
    , m_body(new QVBoxLayout(this))
{
    // The bottom margin adds `marginBelow` because `paintLook` ends the box that far above the
    // widget's bottom, leaving that strip to the shadow; without it the content would overlap the
    // shadow.
    m_body->setContentsMargins(look.padding, look.padding, look.padding, look.padding + look.marginBelow);
    m_body->setSpacing(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void Surface::paintLook(QPainter &p, const Look &look, QSize size)
{
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel border on pixel centres, so antialiasing does not
    // smear it across two rows.
    const QRectF box =
        QRectF(QRect(QPoint(0, 0), size).adjusted(0, 0, 0, -look.marginBelow)).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal r = look.radius;
    if (look.shadowOpacity > 0 && look.shadowBlur > 0) {
        // Layers that grow outwards: their overlap fades from the full opacity
        // under the box to nothing at the blur's edge.
        const int steps = qMax(2, look.shadowBlur / 2);
        p.setPen(Qt::NoPen);
        for (int i = steps; i >= 1; --i) {
            // Traced for blur 16, 8 steps: layer 8 grows 8 − 4 = 4 px outwards, layer 1 grows 1 −
            // 4 = −3 px (inside the box). Each is drawn at opacity × 1.6 / 8, largest first.
            const qreal grow = (look.shadowBlur / 2.0) * i / steps - look.shadowBlur / 4.0;
            p.setBrush(withAlpha(look.shadow, look.shadowOpacity * 1.6 / steps));
            p.drawRoundedRect(box.translated(0, look.shadowOffset).adjusted(-grow, -grow, grow, grow), r + grow,
                              r + grow);
        }
    }
    QPainterPath path;
    path.addRoundedRect(box, r, r);
    if (look.fillEnd.isValid()) {
        // The gradient runs left to right unless `diagonal`, then top-left to bottom-right.
        QLinearGradient g(box.topLeft(), look.diagonal ? box.bottomRight() : box.topRight());
        g.setColorAt(0, look.fill);
        g.setColorAt(1, look.fillEnd);
        p.fillPath(path, g);
    } else {
        p.fillPath(path, look.fill);
    }
    if (look.border.isValid()) {
        p.setPen(QPen(look.border, 1));
        p.drawPath(path);
    }
}

namespace {

// How far in from the sides a surface differs from its straight middle: the
// corner, the shadow's growth and its offset, with a pixel of antialiasing.
int sliceMargin(const Surface::Look &look)
{
    // For the raised card (radius 16, blur 16, offset 6): ceil(16 + 4) + 6 + 2 = 28.
    return int(std::ceil(look.radius + look.shadowBlur / 4.0)) + qAbs(look.shadowOffset) + 2;
}

// A picture this large is drawn each time rather than kept (a card around a long table).
constexpr qint64 kLargestKept = 1600 * 1200;

} // namespace

void Surface::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const qreal dpr = devicePixelRatioF();
    const int w = width();
    const int h = height();
    const int c = sliceMargin(m_look);
    const int below = c + m_look.marginBelow; // the bottom slice, with the space kept below the box
    // A flat fill is the same all along a side: its picture is made once at the
    // smallest size and its middle row and column stretched.
    const bool flat = !m_look.fillEnd.isValid() || m_look.fillEnd == m_look.fill;
    // The tile path needs a flat fill, scale 1, and a widget larger than the tile, so each
    // stretched middle strip has a positive size. Raised card: c = 28, below = 48, tile 57 × 77.
    if (flat && dpr == 1.0 && w > 2 * c && h > c + below) {
        const QSize tile(2 * c + 1, c + 1 + below);
        // The tile is remade only when the cached picture has another size or scale, for instance
        // one left by the full-size path below.
        if (m_painted.size() != tile || m_painted.devicePixelRatio() != 1.0) {
            m_painted = QPixmap(tile);
            m_painted.fill(Qt::transparent);
            QPainter cache(&m_painted);
            paintLook(cache, m_look, tile);
            cache.end();
            // The tile's centre pixel is sampled; when it is fully opaque the middle cell is later
            // filled with that colour instead of stretching a pixmap.
            const QRgb middle = m_painted.toImage().pixel(c, c);
            m_opaqueMiddle = qAlpha(middle) == 255 ? QColor::fromRgb(middle) : QColor();
        }
        // Source edges: corners c wide and a one-pixel middle column (c to c + 1) that is
        // stretched to w − 2c. The rows are the same, except the bottom slice is `below` tall.
        const int xs[] = {0, c, c + 1, 2 * c + 1};
        const int xd[] = {0, c, w - c, w};
        const int ys[] = {0, c, c + 1, tile.height()};
        const int yd[] = {0, c, h - below, h};
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col) {
                // `QRect` built from two corner points includes both, hence the −1 on the far
                // corners.
                const QRect to(QPoint(xd[col], yd[row]), QPoint(xd[col + 1] - 1, yd[row + 1] - 1));
                if (row == 1 && col == 1 && m_opaqueMiddle.isValid())
                    p.fillRect(to, m_opaqueMiddle);
                else
                    p.drawPixmap(to, m_painted,
                                 QRect(QPoint(xs[col], ys[row]), QPoint(xs[col + 1] - 1, ys[row + 1] - 1)));
            }
        }
        return;
    }
    // The budget counts device pixels. Above it the cache is released and the look is drawn
    // straight onto the widget at every paint.
    if (qint64(w) * h * dpr * dpr > kLargestKept) {
        m_painted = QPixmap();
        paintLook(p, m_look, size());
        return;
    }
    // The full picture is kept at device resolution and reused until the widget's size or its
    // screen's scale changes.
    if (m_painted.deviceIndependentSize().toSize() != size() || !qFuzzyCompare(m_painted.devicePixelRatio(), dpr)) {
        m_painted = QPixmap(size() * dpr);
        m_painted.setDevicePixelRatio(dpr);
        m_painted.fill(Qt::transparent);
        QPainter cache(&m_painted);
        paintLook(cache, m_look, size());
    }
    p.drawPixmap(0, 0, m_painted);
}

Surface::Look cardLook(Card variant)
{
    // radius, border, shadow opacity, offset, blur, padding, margin below
    auto look = [](qreal radius, QColor border, qreal opacity, int offset, int blur, int padding, int below) {
        Surface::Look l;
        l.fill = Qt::white;
        l.radius = radius;
        l.border = border;
        l.shadowOpacity = opacity;
        l.shadowOffset = offset;
        l.shadowBlur = blur;
        l.padding = padding;
        l.marginBelow = below;
        return l;
    };
    switch (variant) {
    case Card::Raised:
        return look(16, QColor(), 0.04, 6, 16, 22, 20);
    case Card::Outlined:
        return look(14, Colors::border, 0.04, 4, 12, 20, 20);
    case Card::SoftOutlinedRoomy:
        return look(14, Colors::borderSoft, 0.03, 4, 12, 24, 20);
    case Card::Compact:
        return look(12, QColor(), 0.05, 4, 10, 16, 20);
    case Card::OutlinedFlush:
        return look(14, Colors::border, 0.04, 4, 12, 20, 0);
    case Card::SoftOutlined:
        return look(14, Colors::borderSoft, 0.03, 4, 12, 20, 20);
    }
    // Only reached for a value outside the enum; it gives the raised look.
    return look(16, QColor(), 0.04, 6, 16, 22, 20);
}

Surface *_card(Card variant, QWidget *parent)
{
    auto *card = new Surface(cardLook(variant), parent);
    card->setObjectName(QStringLiteral("card"));
    return card;
}

Surface *_card(QWidget *content, Card variant, QWidget *parent)
{
    Surface *card = _card(variant, parent);
    if (content)
        card->body()->addWidget(content);
    return card;
}

Surface::Look cardBreadLook(Banner variant)
{
    // Defaults for every banner: 10 kept below, radius 14, a strong shadow in the fill's own
    // colour. `SolidBrand` replaces the shadow with a faint black one.
    Surface::Look l;
    l.marginBelow = 10;
    l.radius = 14;
    l.shadowOpacity = 0.25;
    l.shadowOffset = 6;
    l.shadowBlur = 14;
    switch (variant) {
    case Banner::BrandToDark:
        l.fill = Theme::brand;
        l.fillEnd = Theme::darkGreen;
        l.shadow = Theme::brand;
        break;
    case Banner::DarkGreen:
        // `fillEnd` equal to `fill` counts as flat in `paintEvent`, so despite `diagonal` this
        // banner can take the nine-slice path.
        l.fill = Theme::darkGreen;
        l.fillEnd = Theme::darkGreen;
        l.diagonal = true;
        l.shadow = Theme::darkGreen;
        break;
    case Banner::DeepToBrand:
        l.fill = Theme::deepGreen;
        l.fillEnd = Theme::brand;
        l.shadow = Theme::brand;
        break;
    case Banner::SolidBrand:
        l.fill = Theme::brand;
        l.radius = 12;
        l.shadow = Qt::black;
        l.shadowOpacity = 0.05;
        l.shadowOffset = 4;
        l.shadowBlur = 10;
        l.padding = 3;
        break;
    }
    return l;
}

Surface *_cardBread(QWidget *content, Banner variant, QWidget *parent)
{
    auto *bread = new Surface(cardBreadLook(variant), parent);
    bread->setObjectName(QStringLiteral("cardBread"));
    if (content)
        bread->body()->addWidget(content);
    return bread;
}

QWidget *breadTitle(Icons::Icon icon, const QString &title, const QString &subtitle, QWidget *trailing)
{
    // The row is made without a parent; the caller places it, usually in a banner's body.
    auto *row = new QWidget;
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(20, 16, 20, 16);
    h->setSpacing(0);
    auto *iconBox = new QLabel(row);
    iconBox->setFixedSize(42, 42);
    iconBox->setAlignment(Qt::AlignCenter);
    iconBox->setPixmap(Icons::pixmap(icon, Qt::white, 22));
    // A translucent white tile behind the white icon, meant for a banner's coloured fill.
    iconBox->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px;").arg(css(withAlpha(Qt::white, 0.15))));
    h->addWidget(iconBox);
    h->addSpacing(14);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel *t = plainLabel(title, Theme::font(18, QFont::Bold), Qt::white, row);
    t->setObjectName(QStringLiteral("breadTitleLabel"));
    texts->addWidget(t);
    if (!subtitle.isEmpty())
        texts->addWidget(plainLabel(subtitle, Theme::font(13), withAlpha(Qt::white, 0.85), row));
    h->addLayout(texts);
    h->addStretch(1);
    if (trailing)
        h->addWidget(trailing);
    return row;
}

QWidget *cardHeading(Icons::Icon icon, const QString &title, const CardHeadingLook &look, QWidget *trailing)
{
    auto *row = new QWidget;
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, look.below);
    h->setSpacing(look.gap);
    if (look.showIcon) {
        // An unset (invalid) `iconColour` falls back to the brand colour, which also tints the
        // tile below at `tileOpacity`.
        const QColor colour = look.iconColour.isValid() ? look.iconColour : Theme::brand;
        auto *i = new QLabel(row);
        i->setPixmap(Icons::pixmap(icon, colour, look.iconSize));
        if (look.tile > 0) {
            i->setFixedSize(look.tile, look.tile);
            i->setAlignment(Qt::AlignCenter);
            i->setStyleSheet(
                QStringLiteral("background: %1; border-radius: 10px;").arg(Theme::rgba(colour, look.tileOpacity)));
        }
        h->addWidget(i);
    }
    QLabel *text = plainLabel(title, Theme::font(look.titleSize, look.titleWeight),
                              look.titleColour.isValid() ? look.titleColour : Theme::textDark, row);
    if (!look.titleName.isEmpty())
        text->setObjectName(look.titleName);
    // A wrapping title takes the row's stretch so it can break onto several lines. Otherwise a
    // stretch after it pushes `trailing` to the right edge.
    if (look.wrapTitle) {
        text->setWordWrap(true);
        h->addWidget(text, 1);
    } else {
        h->addWidget(text);
        h->addStretch(1);
    }
    if (trailing)
        h->addWidget(trailing);
    return row;
}

QVBoxLayout *scrollingPage(QWidget *page, const PageScrollLook &look)
{
    // The page gets its layout here, so it must not have one already.
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(page);
    scroll->setObjectName(QStringLiteral("pageScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Unless `sideways` is set, a page never scrolls horizontally; its content is sized to the
    // viewport's width.
    if (!look.sideways)
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("pageContent"));
    // `seeThrough` wins over `background`: the page's own background shows through the scroll
    // area.
    if (look.seeThrough) {
        scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
        scroll->viewport()->setAutoFillBackground(false);
        content->setAutoFillBackground(false);
    } else if (look.background.isValid()) {
        QPalette pal = page->palette();
        pal.setColor(QPalette::Window, look.background);
        content->setAutoFillBackground(true);
        content->setPalette(pal);
    }
    outer->addWidget(scroll);
    scroll->setWidget(content);
    // The returned column belongs to the scrolled content; the caller fills it, and its margins
    // come from `look.margin`.
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(look.margin, look.margin, look.margin, look.margin);
    column->setSpacing(0);
    return column;
}

QVBoxLayout *scrollingPage(QWidget *page, const QColor &background)
{
    PageScrollLook look;
    look.background = background;
    return scrollingPage(page, look);
}

QStackedWidget *loadingThenScrolling(QWidget *page, QWidget *content, const QColor &base, const QList<LoadingBar> &bars)
{
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *stack = new QStackedWidget(page);
    outer->addWidget(stack);

    auto *placeholder = new QWidget;
    auto *placeholderColumn = new QVBoxLayout(placeholder);
    placeholderColumn->setContentsMargins(24, 24, 24, 24);
    auto *shimmer = new Shimmer(base, Theme::grey100);
    shimmer->setObjectName(QStringLiteral("loadingShimmer"));
    // The shimmer's bars follow the list's order, each with its height, radius and following
    // space.
    for (const LoadingBar &bar : bars)
        shimmer->addBar(bar.height, bar.radius, bar.spaceAfter);
    placeholderColumn->addWidget(shimmer);
    // The stretch keeps the bars at the top instead of spreading them over the page.
    placeholderColumn->addStretch(1);
    stack->addWidget(placeholder);

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("pageScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content page, unlike `scrollingPage`, has no sideways option: horizontal scrolling is
    // always off.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    stack->addWidget(scroll);
    stack->setCurrentIndex(0);
    return stack;
}

} // namespace Kit
