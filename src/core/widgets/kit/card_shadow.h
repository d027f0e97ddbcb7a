#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QWidget>

namespace Kit {

// A soft shadow under a card, painted from a blurred tile made once per look.
// A graphics effect would render the card off screen and blur it at every paint;
// this costs one nine-slice draw. The shadow is a sibling placed under the card
// that follows its geometry and lets the mouse through.
class CardShadow : public QWidget
{
public:
    struct Look
    {
        int blur = 24;
        QPoint offset{0, 4};
        QColor color{0, 0, 0, 28};
        int radius = 16; // the card's corner radius
    };

    // The card must have a parent; the shadow lives and dies with the card.
    static CardShadow *attach(QWidget *card, const Look &look);

    // The blurred tile of a look, made on first use and kept for the program's life.
    static const QImage &tile(const Look &look);
    // The same tile made afresh, never kept.
    static QImage makeTile(const Look &look);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    CardShadow(QWidget *card, const Look &look);
    void follow();

    QPointer<QWidget> m_card;
    Look m_look;
};

} // namespace Kit
