/*
 * Builds eight stat cards from one summary object and places them by hand in a grid whose column
 * count and card aspect depend on the widget's width. shapeFor picks the shape and heightFor
 * derives the grid's height from it. resizeEvent fixes the widget to that height before placeCards
 * gives each card its slot.
 */
#include "core/widgets/dashboard_cards1.h"

#include "core/format.h"
#include "core/widgets/dashboard_stat_card1.h"

#include <QResizeEvent>

namespace {

struct CardSpec
{
    const char16_t *title;
    const char *key;
    Icons::Icon icon;
    QColor color;
};

// The list order is the cards' order in the grid, row by row; key names the summary field shown as
// money.
const QList<CardSpec> &specs()
{
    static const QList<CardSpec> list = {
        {u"Total Achat Dû", "montantAchatDue", Icons::Icon::Folder, QColor(0xFB, 0x8C, 0x00)},
        {u"Vente du jour", "montantVenteDue", Icons::Icon::Groups, QColor(0xE5, 0x39, 0x35)},
        {u"Montant total / An", "montantVente", Icons::Icon::PointOfSale, QColor(0x1E, 0x88, 0xE5)},
        {u"Total des achats", "montantAchat", Icons::Icon::Cart, QColor(0x8E, 0x24, 0xAA)},
        {u"Bénéfice réel", "benefice", Icons::Icon::Savings, QColor(0x43, 0xA0, 0x47)},
        {u"Chiffre d'affaires", "chiffreAffaire", Icons::Icon::TrendUp, QColor(0x79, 0x55, 0x48)},
        {u"Pertes réelles", "montantPerte", Icons::Icon::TrendDown, QColor(0xC6, 0x28, 0x28)},
        {u"Stock Réel", "montantStock", Icons::Icon::Inventory, QColor(0x26, 0x32, 0x38)},
    };
    return list;
}

} // namespace

DashboardCards1::DashboardCards1(const std::optional<QJsonObject> &summary, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("dashboardCards"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    for (const CardSpec &spec : specs()) {
        // Without a summary the value stays empty, and the card below is marked unavailable.
        const QString value = summary ? Format::money(summary->value(QLatin1String(spec.key))) : QString();
        auto *card = new DashboardStatCard1(QString::fromUtf16(spec.title), value, spec.icon, spec.color, this);
        card->setUnavailable(!summary);
        m_cards.append(card);
    }
    // At 400 px the shape is 1 column at aspect 2.8. That gives cardH = round(400/2.8) = 143 and 8
    // rows, so the height is 8*143 + 7*20 = 1284.
    setMinimumHeight(heightFor(400));
}

DashboardCards1::Shape DashboardCards1::shapeFor(int width)
{
    // Thresholds are tested widest first, so the first match wins.
    if (width >= 1200)
        return {4, 3.4};
    if (width >= 1100)
        return {4, 3.0};
    if (width >= 800)
        return {3, 3.0};
    if (width >= 550)
        return {2, 2.8};
    return {1, 2.8};
}

int DashboardCards1::heightFor(int width) const
{
    const Shape s = shapeFor(width);
    // At width 1000 the shape is 3 columns at aspect 3.0. cardW = (1000-40)/3 = 320 and cardH =
    // round(106.67) = 107; rows = (8+2)/3 = 3, so the height is 3*107 + 2*20 = 361.
    const qreal cardW = (width - (s.columns - 1) * kSpacing) / qreal(s.columns);
    // At least 1 px high, even at very small widths.
    const int cardH = qMax(1, qRound(cardW / s.aspect));
    const int rows = (int(m_cards.size()) + s.columns - 1) / s.columns;
    return rows * cardH + (rows - 1) * kSpacing;
}

void DashboardCards1::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The grid's height follows from its width; the page scrolls, not the grid.
    const int h = heightFor(width());
    // The height is set only when it differs from the current fixed height.
    if (minimumHeight() != h || maximumHeight() != h)
        setFixedHeight(h);
    placeCards();
}

void DashboardCards1::placeCards()
{
    const Shape s = shapeFor(width());
    const qreal cardW = (width() - (s.columns - 1) * kSpacing) / qreal(s.columns);
    const int cardH = qMax(1, qRound(cardW / s.aspect));
    for (int i = 0; i < m_cards.size(); ++i) {
        const int col = i % s.columns;
        const int row = i / s.columns;
        // Both edges are rounded from the unrounded position, so rounding error does not build up
        // along the row. At width 1000, column 2 spans x = 680 to x2 = 1000.
        const int x = qRound(col * (cardW + kSpacing));
        const int x2 = qRound(col * (cardW + kSpacing) + cardW);
        m_cards[i]->setSlot(QRect(x, row * (cardH + kSpacing), x2 - x, cardH));
    }
}
