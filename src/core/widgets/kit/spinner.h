#pragma once

#include <QColor>
#include <QIcon>
#include <QWidget>

class QVariantAnimation;

// A turning progress ring in the caller's colour: the busy sign of buttons and of
// lists that load without placeholder bars.
namespace Kit {

class Spinner : public QWidget
{
    Q_OBJECT
public:
    explicit Spinner(const QColor &colour, int size = 22, qreal thickness = 2.5, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QColor m_colour;
    int m_size;
    qreal m_thickness;
    QVariantAnimation *m_turn;
    qreal m_angle = 0;
};

// The ring as a still button icon (a button's busy state: "Exportation...", "Génération...").
QIcon spinnerIcon(const QColor &colour, int size = 18, qreal thickness = 2);

} // namespace Kit
