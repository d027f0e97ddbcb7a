#include "core/widgets/kit/shimmer.h"

#include <QLinearGradient>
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
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ShimmerBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(r, m_radius, m_radius);
    const Shimmer *shimmer = Shimmer::of(this);
    p.fillPath(path, shimmer ? shimmer->brushFor(this) : QBrush(m_fill));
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
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_phase = v.toReal();
        repaintBars();
    });
}

ShimmerBar *Shimmer::addBar(int height, qreal radius, int spaceAfter, QColor fill, QColor border)
{
    auto *bar = new ShimmerBar(height, radius, std::move(fill), std::move(border), this);
    m_column->addWidget(bar);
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
    if (m_sweep == Sweep::PerBar)
        area = QRectF(bar->rect());
    else
        offset = bar->mapTo(this, QPoint(0, 0));

    // A band a third of the width wide, slightly slanted, travelling from fully
    // left of the area to fully right of it.
    const qreal w = qMax<qreal>(area.width(), 1.0);
    const qreal band = w / 3.0;
    const qreal centre = -band + m_phase * (w + 2 * band);
    // Isolines lean a tenth of the band's width across, whatever the height.
    const qreal slant = band * 0.1;
    QLinearGradient g(QPointF(centre - band / 2, area.top()) - offset,
                      QPointF(centre + band / 2, area.top() + slant) - offset);
    g.setColorAt(0.0, m_base);
    g.setColorAt(0.5, m_highlight);
    g.setColorAt(1.0, m_base);
    g.setSpread(QGradient::PadSpread);
    return QBrush(g);
}

Shimmer *Shimmer::of(const QWidget *bar)
{
    for (QWidget *w = bar->parentWidget(); w; w = w->parentWidget()) {
        if (auto *s = qobject_cast<Shimmer *>(w))
            return s;
    }
    return nullptr;
}

void Shimmer::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_animation->start();
}

void Shimmer::hideEvent(QHideEvent *event)
{
    m_animation->stop();
    QWidget::hideEvent(event);
}

void Shimmer::repaintBars()
{
    for (ShimmerBar *bar : findChildren<ShimmerBar *>())
        bar->update();
}
