/*
 * Places items left to right and starts a new line when the next item would pass the right edge.
 * Each item's width comes from the width rule when one is set, and from the item's own size hint
 * otherwise. doLayout serves both heightForWidth, which only measures, and setGeometry, which also
 * places items, so the height asked for and the layout drawn follow one path. The layout owns its
 * items, and the destructor deletes every item it still holds.
 */
#include "core/widgets/kit/flow_layout.h"

#include <QWidget>
#include <cmath>

FlowLayout::FlowLayout(QWidget *parent, int hSpacing, int vSpacing)
    : QLayout(parent)
    , m_hSpace(hSpacing)
    , m_vSpace(vSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::setWidthRule(WidthRule rule)
{
    m_rule = std::move(rule);
    invalidate();
}

qreal FlowLayout::itemWidth(int index, int available) const
{
    // The rule is asked only when set; a result of 0 or less falls back to the item's size hint.
    const qreal ruled = m_rule ? m_rule(index, available) : 0;
    if (ruled > 0)
        return ruled;
    return m_items.at(index)->sizeHint().width();
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

int FlowLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    return m_items.value(index);
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return {};
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    return doLayout(QRect(0, 0, width, 0), true);
}

QSize FlowLayout::minimumSize() const
{
    // The largest minimum of any one item, not a sum: the layout can always wrap down to one item
    // per line.
    QSize size;
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const
{
    return minimumSize();
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    doLayout(rect, false);
}

int FlowLayout::doLayout(const QRect &rect, bool testOnly) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int available = area.width();
    // Positions are kept in fractions so that n items of (W − (n − 1) × gap) / n
    // fill a line exactly instead of wrapping on a rounding.
    constexpr qreal slack = 0.5;
    qreal x = area.x();
    int y = area.y();
    int lineHeight = 0;
    bool lineEmpty = true;
    for (int i = 0; i < m_items.size(); ++i) {
        QLayoutItem *item = m_items.at(i);
        if (item->isEmpty())
            continue;
        // An item wider than the line is narrowed to the line's width.
        const qreal w = qMin<qreal>(itemWidth(i, available), available);
        // An empty line never wraps, so an oversized item takes a line of its own instead of
        // wrapping forever. Example of the slack: width 300 and gap 10 give three items of 93.33;
        // before the third, x is 206.67 and x + w is 300.0, within 300.5, so it stays on the line.
        if (!lineEmpty && x + w > area.x() + available + slack) {
            x = area.x();
            y += lineHeight + m_vSpace;
            lineHeight = 0;
            lineEmpty = true;
        }
        // Rounding both ends from the running fraction makes neighbouring items meet without gaps
        // or overlaps that accumulate.
        const int left = int(std::lround(x));
        const int right = int(std::lround(x + w));
        const int h = item->hasHeightForWidth() ? item->heightForWidth(right - left) : item->sizeHint().height();
        if (!testOnly)
            item->setGeometry(QRect(left, y, right - left, h));
        x += w + m_hSpace;
        lineHeight = qMax(lineHeight, h);
        lineEmpty = false;
    }
    return y + lineHeight - rect.y() + contentsMargins().bottom();
}
