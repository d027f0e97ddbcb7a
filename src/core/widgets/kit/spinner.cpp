/*
 * Draws a three-quarter ring that turns clockwise once every 900 ms while shown and stops when
 * hidden, and also renders the same ring once into a still icon.
 */
#include "core/widgets/kit/spinner.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QVariantAnimation>

namespace Kit {

Spinner::Spinner(const QColor &colour, int size, qreal thickness, QWidget *parent)
    : QWidget(parent)
    , m_colour(colour)
    , m_size(size)
    , m_thickness(thickness)
    , m_turn(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("spinner"));
    // The spinner is transparent to the mouse, so clicks reach the button or list beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(size, size);
    m_turn->setStartValue(0.0);
    m_turn->setEndValue(360.0);
    m_turn->setDuration(900);
    m_turn->setLoopCount(-1);
    // A loop count of -1 repeats forever; each step stores the angle and repaints.
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_angle = v.toReal();
        update();
    });
}

void Spinner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(m_colour, m_thickness);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    const qreal inset = m_thickness;
    // Insetting by the pen width keeps the round-capped stroke inside the widget. The start angle
    // is negated, so a growing angle moves the arc clockwise.
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // Qt counts angles in sixteenths of a degree, anticlockwise.
    p.drawArc(box, qRound(-m_angle * 16), 270 * 16);
}

void Spinner::showEvent(QShowEvent *event)
{
    m_turn->start();
    QWidget::showEvent(event);
}

void Spinner::hideEvent(QHideEvent *event)
{
    m_turn->stop();
    QWidget::hideEvent(event);
}

QIcon spinnerIcon(const QColor &colour, int size, qreal thickness)
{
    // The pixmap is sized in device pixels: with size 18 at ratio 2 it is 36×36 but is drawn in 18
    // logical units, which keeps it sharp on high-density screens.
    const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pm(QSize(size, size) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, thickness, Qt::SolidLine, Qt::RoundCap));
    const qreal inset = thickness;
    // The arc starts at the top (90°) and its negative span runs 270° clockwise.
    p.drawArc(QRectF(inset, inset, size - 2 * inset, size - 2 * inset), 90 * 16, -270 * 16);
    return QIcon(pm);
}

} // namespace Kit
