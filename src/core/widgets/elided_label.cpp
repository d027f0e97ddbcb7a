/*
 * Paints its own text, cut with a trailing ellipsis to the contents width, while QLabel keeps the
 * whole text. The tool tip is refreshed on resize and on paint, so it holds the whole text only
 * while the shown text is cut.
 */
#include "core/widgets/elided_label.h"

#include <QPainter>

ElidedLabel::ElidedLabel(const QString &text, QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setText(text);
    // An ignored width lets layouts squeeze the label below its text width; the height stays fixed
    // at one line.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void ElidedLabel::setTextColor(const QColor &color)
{
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, color);
    setPalette(pal);
}

QString ElidedLabel::shownText() const
{
    const QRect r = contentsRect();
    return fontMetrics().elidedText(text(), Qt::ElideRight, r.width());
}

QSize ElidedLabel::minimumSizeHint() const
{
    // A zero minimum width lets the label shrink to nothing while keeping one line of height.
    return QSize(0, fontMetrics().height());
}

void ElidedLabel::updateToolTip()
{
    // The whole text stays readable under the pointer once it is cut, painted or not yet.
    const QString tip = shownText() == text() ? QString() : text();
    // Comparing first avoids calling setToolTip on every paint when nothing changed.
    if (toolTip() != tip)
        setToolTip(tip);
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    updateToolTip();
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    updateToolTip();
    const QString shown = shownText();
    QPainter p(this);
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(contentsRect(), int(alignment()) | Qt::TextSingleLine, shown);
}
