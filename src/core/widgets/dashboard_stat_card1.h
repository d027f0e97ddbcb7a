#pragma once

#include "core/widgets/icons.h"

#include <QColor>
#include <QWidget>

class ElidedLabel;
class QGraphicsDropShadowEffect;
class QLabel;
class QToolButton;
class QVariantAnimation;

// One amount card of the dashboard: masked until its eye is clicked, rising a
// little under the mouse.
class DashboardStatCard1 : public QWidget
{
    Q_OBJECT
public:
    DashboardStatCard1(const QString &title, const QString &value, Icons::Icon icon, const QColor &color,
                       QWidget *parent = nullptr);

    static QString maskedText() { return QStringLiteral("••••••••"); }
    static constexpr int kLift = 6;
    static constexpr int kHoverMs = 250;

    QString title() const { return m_title; }
    bool isShown() const { return m_shown; }
    void toggleShown();
    // No figure to show: the value reads "—" and the eye goes.
    void setUnavailable(bool unavailable);
    // Where the grid puts the card at rest; hovering lifts it from there.
    void setSlot(const QRect &slot);
    qreal lift() const { return m_hover * kLift; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void applyHover(qreal t);
    void refresh();

    QString m_title;
    QString m_value;
    QColor m_color;
    bool m_shown = false;
    bool m_unavailable = false;
    qreal m_hover = 0.0;
    QRect m_slot;
    QLabel *m_valueLabel;
    QToolButton *m_eye;
    QGraphicsDropShadowEffect *m_shadow;
    QVariantAnimation *m_hoverAnimation;
};
