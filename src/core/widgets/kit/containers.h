#pragma once

#include "core/widgets/icons.h"

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

class QPainter;
class QStackedWidget;

// What a page is laid out in: surfaces, the content card, the title banner and
// the page that scrolls.
namespace Kit {

// A rounded surface with a solid fill or a linear gradient, an optional border
// and a soft shadow painted in the space kept around it.
class Surface : public QWidget
{
    Q_OBJECT
public:
    struct Look
    {
        QColor fill = Qt::white;
        QColor fillEnd;        // valid: a gradient from fill to fillEnd
        bool diagonal = false; // gradient from the top left to the bottom right
        qreal radius = 16;
        QColor border; // valid: a 1-pixel border
        QColor shadow = QColor(0, 0, 0);
        qreal shadowOpacity = 0; // 0: none
        int shadowOffset = 0;
        int shadowBlur = 0;
        int marginBelow = 0;
        int padding = 0;
    };

    explicit Surface(const Look &look, QWidget *parent = nullptr);
    const Look &look() const { return m_look; }
    // Where the content goes (padding applied).
    QVBoxLayout *body() const { return m_body; }
    // Draws a surface of this look straight onto `p`, in a widget of `size`.
    static void paintLook(QPainter &p, const Look &look, QSize size);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Look m_look;
    QVBoxLayout *m_body;
    // The surface as last drawn (or, for a flat fill, its corners and sides): the
    // shadow's layers and the gradient cost a page a good part of its frame, and
    // change only with the size.
    QPixmap m_painted;
    QColor m_opaqueMiddle; // valid: the middle is this colour alone
};

// `_card`: the white content card, 20 pixels of margin below it unless flush.
enum class Card {
    Raised,            // radius 16, no border, the deepest shadow, padding 22
    Outlined,          // radius 14, a 0xFFE5E9F0 border, padding 20
    SoftOutlinedRoomy, // radius 14, a 0xFFE2E5E9 border, padding 24
    Compact,           // radius 12, no border, padding 16
    OutlinedFlush,     // Outlined without the margin below
    SoftOutlined,      // radius 14, a 0xFFE2E5E9 border, padding 20
};
Surface::Look cardLook(Card variant);
Surface *_card(QWidget *content, Card variant = Card::Raised, QWidget *parent = nullptr);
Surface *_card(Card variant = Card::Raised, QWidget *parent = nullptr);

// `_cardBread`: the green title banner.
enum class Banner {
    BrandToDark, // a brand-to-dark-green gradient
    DarkGreen,   // flat dark green
    DeepToBrand, // a deep-to-brand-green gradient
    SolidBrand,  // solid brand green, radius 12, a light shadow
};
Surface::Look cardBreadLook(Banner variant);
Surface *_cardBread(QWidget *content, Banner variant = Banner::BrandToDark, QWidget *parent = nullptr);

// The banner's usual title row: a white icon (22) on a white 15 % square, 14
// pixels, the title (white, 18, bold) with an optional subtitle, then `trailing`.
QWidget *breadTitle(Icons::Icon icon, const QString &title, const QString &subtitle = QString(),
                    QWidget *trailing = nullptr);
// A card's heading row: the icon (22, brand green), 10 pixels, the title (15,
// bold, text colour), then `trailing` at the end; 16 pixels below it. Pages that
// give their headings other colours or sizes say so in the look.
struct CardHeadingLook
{
    QColor iconColour; // invalid: brand green
    int iconSize = 22;
    QColor titleColour; // invalid: the text colour
    QString titleName;  // the title label's object name, for pages whose tests read it
    qreal titleSize = 15;
    int titleWeight = QFont::Bold;
    int gap = 10;
    int below = 16;
    bool showIcon = true;     // false: the title alone, where a page shows the icon only in some uses
    int tile = 0;             // > 0: the icon centred on a square this wide, radius 10,
    qreal tileOpacity = 0.12; // filled with the icon's colour at this opacity
    bool wrapTitle = false;   // the title wraps and takes the width left
};
QWidget *cardHeading(Icons::Icon icon, const QString &title, const CardHeadingLook &look = CardHeadingLook(),
                     QWidget *trailing = nullptr);

// The page skeleton: the whole page scrolls vertically (pageScroll) and the
// content (pageContent) fills the column returned.
struct PageScrollLook
{
    QColor background;       // valid: the content is filled with it
    bool seeThrough = false; // no fill at all: what lies under the page shows through
    int margin = 20;
    bool sideways = false; // a horizontal scroll bar where the content is wider than the page
};
QVBoxLayout *scrollingPage(QWidget *page, const PageScrollLook &look);
// On the given background with 20 pixels of margin.
QVBoxLayout *scrollingPage(QWidget *page, const QColor &background);

// A form page that loads before it shows (the till, the credit sale, a new order):
// loading bars (loadingShimmer) first, then `content` in a page that scrolls
// vertically (pageScroll), at index 1 of the returned stack.
struct LoadingBar
{
    int height;
    qreal radius;
    int spaceAfter;
};
QStackedWidget *loadingThenScrolling(QWidget *page, QWidget *content, const QColor &base,
                                     const QList<LoadingBar> &bars);

} // namespace Kit
