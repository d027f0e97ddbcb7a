/*
 * Draws one coloured amount card: a gradient rounded background, an icon tile, an eliding title,
 * and the value or a mask, with an eye button that switches between the two. Hover runs a
 * QVariantAnimation between 0 and 1. Each animated value goes to applyHover, which deepens the
 * shadow and raises the card from the slot set by setSlot. refresh is where the label text, eye
 * icon and tool tip are all derived from m_shown and m_unavailable.
 */
#include "core/widgets/dashboard_stat_card1.h"

#include "core/widgets/elided_label.h"
#include "core/widgets/kit/timing.h"
#include "core/widgets/theme.h"

#include <QEnterEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

// A translucent white rounded square with a white icon centred in it: 14 + 27 + 14 = 55 px.
class IconTile : public QWidget
{
public:
    IconTile(Icons::Icon icon, QWidget *parent)
        : QWidget(parent)
        , m_icon(icon)
    {
        setFixedSize(55, 55);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 56));
        p.drawRoundedRect(QRectF(rect()), 16, 16);
        Icons::paint(p, m_icon, QRectF(14, 14, 27, 27), Qt::white);
    }

private:
    Icons::Icon m_icon;
};

} // namespace

DashboardStatCard1::DashboardStatCard1(const QString &title, const QString &value, Icons::Icon icon,
                                       const QColor &color, QWidget *parent)
    : QWidget(parent)
    , m_title(title)
    , m_value(value)
    , m_color(color)
    , m_valueLabel(new QLabel(this))
    , m_eye(new QToolButton(this))
    , m_shadow(new QGraphicsDropShadowEffect(this))
    , m_hoverAnimation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("statCard"));
    setAttribute(Qt::WA_Hover);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(18, 12, 12, 12);
    row->setSpacing(14);
    row->addWidget(new IconTile(icon, this), 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto *titleLabel = new ElidedLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("titleLabel"));
    titleLabel->setFont(Theme::font(13.5, QFont::Medium));
    titleLabel->setTextColor(QColor(255, 255, 255, 235));
    m_valueLabel->setObjectName(QStringLiteral("valueLabel"));
    m_valueLabel->setTextFormat(Qt::PlainText);
    m_valueLabel->setFont(Theme::font(18, QFont::ExtraBold));
    m_valueLabel->setStyleSheet(QStringLiteral("color: white;"));
    // An ignored horizontal policy keeps a long value from widening the card beyond its slot.
    m_valueLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addStretch(1);
    texts->addWidget(titleLabel);
    texts->addWidget(m_valueLabel);
    texts->addStretch(1);
    row->addLayout(texts, 1);

    m_eye->setObjectName(QStringLiteral("eyeButton"));
    m_eye->setAutoRaise(true);
    m_eye->setCursor(Qt::PointingHandCursor);
    m_eye->setIconSize(QSize(22, 22));
    m_eye->setFixedSize(36, 36);
    m_eye->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 18px; background: transparent; }"
                                        "QToolButton:hover { background: rgba(255,255,255,40); }"));
    row->addWidget(m_eye, 0, Qt::AlignVCenter);
    connect(m_eye, &QToolButton::clicked, this, &DashboardStatCard1::toggleShown);

    m_shadow->setOffset(0, 6);
    setGraphicsEffect(m_shadow);

    m_hoverAnimation->setDuration(kHoverMs);
    m_hoverAnimation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_hoverAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &v) { applyHover(v.toReal()); });
    // Starts at rest (shadow alpha 0.20, blur 15) before any slot exists, so no geometry is
    // changed yet.
    applyHover(0.0);
    // m_shown starts false, so the card first shows the mask and the open eye.
    refresh();
}

void DashboardStatCard1::toggleShown()
{
    m_shown = !m_shown;
    refresh();
}

void DashboardStatCard1::setUnavailable(bool unavailable)
{
    m_unavailable = unavailable;
    refresh();
}

void DashboardStatCard1::refresh()
{
    // When unavailable, the eye is hidden and "—" replaces the value whatever m_shown is, so
    // toggling has nothing to reveal.
    m_eye->setVisible(!m_unavailable);
    if (m_unavailable) {
        m_valueLabel->setText(QStringLiteral("—"));
        return;
    }
    m_valueLabel->setText(m_shown ? m_value : maskedText());
    // An open eye offers to show; a struck-through eye offers to hide.
    m_eye->setIcon(Icons::icon(m_shown ? Icons::Icon::EyeOff : Icons::Icon::Eye, Qt::white, 22));
    m_eye->setToolTip(m_shown ? QStringLiteral("Masquer") : QStringLiteral("Afficher"));
}

void DashboardStatCard1::setSlot(const QRect &slot)
{
    m_slot = slot;
    // The current lift is applied, so a card moved by the grid while hovered stays raised: with
    // m_hover 0.5 the lift is 3, and the card sits 3 px above its slot.
    setGeometry(m_slot.translated(0, -qRound(lift())));
}

void DashboardStatCard1::applyHover(qreal t)
{
    m_hover = t;
    QColor c = m_color;
    // At t = 1 the shadow alpha is 0.35, the blur 25 and the lift 6 px; at t = 0 they are 0.20, 15
    // and 0.
    c.setAlphaF(0.20 + 0.15 * t);
    m_shadow->setColor(c);
    m_shadow->setBlurRadius(15 + 10 * t);
    // Before the grid sets a slot, m_slot is invalid and geometry is left alone.
    if (m_slot.isValid())
        setGeometry(m_slot.translated(0, -qRound(lift())));
}

void DashboardStatCard1::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    // The animation is restarted from the current m_hover rather than from 0, so leaving halfway
    // through reverses from the point reached; leaveEvent follows the same steps toward 0.
    m_hoverAnimation->stop();
    m_hoverAnimation->setStartValue(m_hover);
    m_hoverAnimation->setEndValue(1.0);
    Kit::Motion::start(m_hoverAnimation);
}

void DashboardStatCard1::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hoverAnimation->stop();
    m_hoverAnimation->setStartValue(m_hover);
    m_hoverAnimation->setEndValue(0.0);
    Kit::Motion::start(m_hoverAnimation);
}

void DashboardStatCard1::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A diagonal gradient runs from the full colour at the top left to 65% opacity at the bottom
    // right, filled inside a rounded rectangle of radius 22.
    QLinearGradient g(QPointF(0, 0), QPointF(width(), height()));
    QColor faded = m_color;
    faded.setAlphaF(0.65);
    g.setColorAt(0, m_color);
    g.setColorAt(1, faded);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 22, 22);
    p.fillPath(path, g);
}
