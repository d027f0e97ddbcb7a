/*
 * Paints loading placeholders. Each ShimmerBar fills itself with a brush asked of its nearest
 * Shimmer ancestor, and that ancestor's looping animation moves a highlight band and repaints
 * every descendant bar at each step. With Sweep::Column one band spans the whole Shimmer and each
 * bar takes its slice by shifting the gradient by its own position; with Sweep::PerBar each bar
 * gets a band of its own. The Kit builders compose these bars into page skeletons, alongside a
 * still, unanimated table loader and a settings-form outline whose field grid reflows with its
 * width.
 */
#include "core/widgets/kit/shimmer.h"

#include "core/widgets/kit/colors.h"
#include "core/widgets/kit/containers.h"
#include "core/widgets/theme.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

ShimmerBar::ShimmerBar(int height, qreal radius, QColor fill, QColor border, QWidget *parent)
    : QWidget(parent)
    , m_radius(radius)
    , m_fill(std::move(fill))
    , m_border(std::move(border))
{
    setObjectName(QStringLiteral("shimmerBar"));
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Clicks pass through the placeholder to whatever lies beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ShimmerBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts a 1-pixel border on pixel centres, so it stays crisp and is not
    // clipped at the widget's edge.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(r, m_radius, m_radius);
    const Shimmer *shimmer = Shimmer::of(this);
    // Outside any Shimmer the bar falls back to its own still fill colour.
    p.fillPath(path, shimmer ? shimmer->brushFor(this) : QBrush(m_fill));
    // An invalid colour, the default, means no border is stroked.
    if (m_border.isValid()) {
        p.setPen(QPen(m_border, 1));
        p.drawPath(path);
    }
}

Shimmer::Shimmer(QColor base, QColor highlight, Sweep sweep, QWidget *parent)
    : QWidget(parent)
    , m_base(std::move(base))
    , m_highlight(std::move(highlight))
    , m_sweep(sweep)
    , m_column(new QVBoxLayout(this))
    , m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("shimmer"));
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(kPeriodMs);
    m_animation->setLoopCount(-1);
    // Each animation step stores the new phase and repaints the bars, which read it through
    // brushFor when they paint.
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_phase = v.toReal();
        repaintBars();
    });
}

ShimmerBar *Shimmer::addBar(int height, qreal radius, int spaceAfter, QColor fill, QColor border)
{
    auto *bar = new ShimmerBar(height, radius, std::move(fill), std::move(border), this);
    m_column->addWidget(bar);
    // Zero or negative spacing adds nothing to the column.
    if (spaceAfter > 0)
        m_column->addSpacing(spaceAfter);
    return bar;
}

void Shimmer::addSpacing(int pixels)
{
    m_column->addSpacing(pixels);
}

QBrush Shimmer::brushFor(const QWidget *bar) const
{
    // The swept area: the whole shimmer, or the bar alone.
    QRectF area = QRectF(rect());
    QPointF offset(0, 0);
    // In PerBar mode the band spans the bar's own rect with no shift; in Column mode the gradient
    // is built in Shimmer coordinates and shifted by the bar's offset, so neighbouring bars show
    // one continuous band.
    if (m_sweep == Sweep::PerBar)
        area = QRectF(bar->rect());
    else
        offset = bar->mapTo(this, QPoint(0, 0));

    // A band a third of the width wide, slightly slanted, travelling from fully
    // left of the area to fully right of it.
    const qreal w = qMax<qreal>(area.width(), 1.0);
    // The width is floored at 1 so that a zero-width area still gives a valid band.
    const qreal band = w / 3.0;
    // The centre runs from one band left of the area to one band right of it. For a 300-wide area
    // the band is 100: at phase 0 the centre is -100 (band -150..-50), and at phase 1 it is 400
    // (band 350..450), so the band enters and leaves fully hidden.
    const qreal centre = -band + m_phase * (w + 2 * band);
    // Isolines lean a tenth of the band's width across, whatever the height.
    const qreal slant = band * 0.1;
    // The end point drops by `slant`, which tilts the gradient's direction and leans its isolines.
    QLinearGradient g(QPointF(centre - band / 2, area.top()) - offset,
                      QPointF(centre + band / 2, area.top() + slant) - offset);
    g.setColorAt(0.0, m_base);
    g.setColorAt(0.5, m_highlight);
    g.setColorAt(1.0, m_base);
    // Pad spread paints everything outside the band in the base colour.
    g.setSpread(QGradient::PadSpread);
    return QBrush(g);
}

Shimmer *Shimmer::of(const QWidget *bar)
{
    // The search starts at the parent and walks up, so the nearest enclosing Shimmer wins, even
    // when it sits several widgets above the bar.
    for (QWidget *w = bar->parentWidget(); w; w = w->parentWidget()) {
        if (auto *s = qobject_cast<Shimmer *>(w))
            return s;
    }
    return nullptr;
}

void Shimmer::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The sweep runs only while the shimmer is shown, so hidden placeholders cost no repaints.
    m_animation->start();
}

void Shimmer::hideEvent(QHideEvent *event)
{
    m_animation->stop();
    QWidget::hideEvent(event);
}

void Shimmer::repaintBars()
{
    // findChildren searches recursively, so bars nested inside rows, cards or grids under the
    // shimmer are repainted too.
    for (ShimmerBar *bar : findChildren<ShimmerBar *>())
        bar->update();
}

namespace Kit {

namespace {

// A still rounded bar in one colour.
class StillBar : public QWidget
{
public:
    // Unlike ShimmerBar, this bar never looks for a Shimmer and is never animated.
    StillBar(int height, int radius, QColor colour, QWidget *parent)
        : QWidget(parent)
        , m_radius(radius)
        , m_colour(std::move(colour))
    {
        setObjectName(QStringLiteral("skeletonBar"));
        setFixedHeight(height);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_colour);
        p.drawRoundedRect(rect(), m_radius, m_radius);
    }

private:
    int m_radius;
    QColor m_colour;
};

// The six field bars of the settings outline, laid out in 3, 2 or 1 columns by
// the width they get.
class FieldBarGrid : public QWidget
{
public:
    explicit FieldBarGrid(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("fieldBarGrid"));
        for (int i = 0; i < kBars; ++i)
            m_bars.append(new ShimmerBar(kBarHeight, 12, Qt::white, QColor(), this));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }

    // For example, a width of 1000 gives 3 columns, 600 gives 2 and 400 gives 1.
    static int columnsFor(int width) { return width >= 900 ? 3 : width >= 560 ? 2 : 1; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // The row count is a ceiling division. At 600 wide there are 2 columns and 3 rows, so the
        // height is 3*54 + 2*18 = 198; at 1000 wide there are 2 rows, giving 2*54 + 18 = 126.
        const int rows = (kBars + columnsFor(width) - 1) / columnsFor(width);
        return rows * kBarHeight + (rows - 1) * kGap;
    }
    QSize sizeHint() const override { return QSize(900, heightForWidth(900)); }
    // Before the grid has a width, the height is taken for 900 wide.
    QSize minimumSizeHint() const override { return QSize(0, heightForWidth(width() > 0 ? width() : 900)); }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        // The bars are placed by hand here, not by a layout, because the column count depends on
        // the width just received.
        const int n = columnsFor(width());
        // At 1000 wide each bar is (1000 - 2*18) / 3 ≈ 321.3, placed at x = 0, 339 and 679 after
        // rounding.
        const qreal w = n == 1 ? width() : (width() - (n - 1) * kGap) / qreal(n);
        for (int i = 0; i < m_bars.size(); ++i) {
            const int r = i / n;
            const int c = i % n;
            m_bars[i]->setGeometry(qRound(c * (w + kGap)), r * (kBarHeight + kGap), qRound(w), kBarHeight);
        }
        // The height depends on the width, so the parent layout is asked to query it again.
        updateGeometry();
    }

private:
    static constexpr int kBars = 6;
    static constexpr int kBarHeight = 54;
    static constexpr int kGap = 18;
    QList<ShimmerBar *> m_bars;
};

// Every bar is created beneath `sh`, the card's included, so the whole outline shares one sweep.
QWidget *settingsOutline(bool compact)
{
    auto *sh = new Shimmer(Theme::grey300, Theme::grey100);
    QVBoxLayout *col = sh->columnLayout();
    // The first, full-width bar is 88 high when compact and 100 otherwise, with 20 of space after
    // it.
    sh->addBar(compact ? 88 : 100, 18, 20);
    Surface::Look look;
    look.fill = Qt::white;
    look.border = Colors::border;
    look.radius = 18;
    look.padding = compact ? 18 : 24;
    auto *card = new Surface(look, sh);
    auto *title = new QHBoxLayout;
    title->setSpacing(12);
    // The title row holds a 38-square bar and a 180-wide line centred against it, with a stretch
    // pushing both to the left.
    auto *square = new ShimmerBar(38, 10, Qt::white, QColor(), card);
    square->setFixedWidth(38);
    auto *line = new ShimmerBar(16, 6, Qt::white, QColor(), card);
    line->setFixedWidth(180);
    title->addWidget(square);
    title->addWidget(line, 0, Qt::AlignVCenter);
    title->addStretch(1);
    card->body()->addLayout(title);
    card->body()->addSpacing(24);
    // The grid reflows to 3, 2 or 1 columns by the width the card gives it.
    card->body()->addWidget(new FieldBarGrid(card));
    card->body()->addSpacing(30);
    auto *button = new ShimmerBar(48, 12, Qt::white, QColor(), card);
    // When compact the button bar fills the card's width; otherwise it is 240 wide and
    // right-aligned.
    if (compact) {
        card->body()->addWidget(button);
    } else {
        button->setFixedWidth(240);
        card->body()->addWidget(button, 0, Qt::AlignRight);
    }
    col->addWidget(card);
    return sh;
}

} // namespace

// This loader has no Shimmer and no animation, only still bars.
QWidget *_tableSkeletonLoader(int barHeight, int radius)
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("tableSkeletonLoader"));
    auto *col = new QVBoxLayout(panel);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // The 6 of space after one bar and the 6 before the next leave 12 between bars.
    for (int i = 0; i < 6; ++i) {
        col->addSpacing(6);
        col->addWidget(new StillBar(barHeight, radius, Theme::grey200, panel));
        col->addSpacing(6);
    }
    return panel;
}

// Only the SettingsForm variant reads `compact`.
QWidget *_buildShimmer(Skeleton variant, bool compact)
{
    Shimmer *sh = nullptr;
    switch (variant) {
    case Skeleton::SpacedBars:
        sh = new Shimmer(Theme::grey200, Theme::grey100);
        for (int i = 0; i < 6; ++i) {
            sh->addSpacing(8);
            sh->addBar(44, 8, 8);
        }
        break;
    case Skeleton::FiveBars:
        sh = new Shimmer(Theme::grey200, Theme::grey100);
        for (int i = 0; i < 5; ++i)
            sh->addBar(46, 8, 12);
        break;
    case Skeleton::SixBars:
        sh = new Shimmer(Theme::grey300, Theme::grey100);
        for (int i = 0; i < 6; ++i)
            sh->addBar(46, 8, 8);
        break;
    case Skeleton::BorderedBars:
        // This is the one variant with a band per bar and with bars that carry a border.
        sh = new Shimmer(Colors::border, QColor(0xF8, 0xFA, 0xFC), Shimmer::Sweep::PerBar);
        for (int i = 0; i < 5; ++i)
            sh->addBar(52, 10, 12, Qt::white, Colors::border);
        break;
    // This variant returns its own outline, which is built as a Shimmer as well.
    case Skeleton::SettingsForm:
        return settingsOutline(compact);
    case Skeleton::ReturnsTable:
        sh = new Shimmer(Theme::grey300, Theme::grey100);
        sh->addBar(44, 8, 12);
        for (int i = 0; i < 6; ++i)
            sh->addBar(56, 8, 8);
        break;
    }
    return sh;
}

} // namespace Kit
