#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

namespace Kit {

// The small turning arc of a busy button, a refresh or a loading card.
class Spinner : public QWidget
{
    Q_OBJECT
public:
    explicit Spinner(int size = 18, qreal stroke = 2, QColor colour = Qt::white, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer m_timer;
    qreal m_stroke;
    QColor m_colour;
    int m_angle = 0;
};

} // namespace Kit
