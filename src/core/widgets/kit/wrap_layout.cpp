/*
 * Lays out cells in lines that wrap when the width runs out. Every size question and setGeometry
 * go through arrange, which only measures when not told to apply and otherwise also moves each
 * item. On each call it works out widths from the shares again, fills lines greedily and records
 * each cell's line in m_lines. The layout owns its items: addWidget wraps a widget in a
 * QWidgetItem, and the destructor deletes whatever is left. Empty (hidden) items take no room and
 * no line.
 */
#include "core/widgets/kit/wrap_layout.h"

#include <QWidget>

WrapLayout::WrapLayout(QWidget *parent, int hSpacing, int vSpacing, Qt::Alignment lineAlignment)
    : QLayout(parent)
    , m_hSpacing(hSpacing)
    , m_vSpacing(vSpacing)
    , m_lineAlignment(lineAlignment)
{
    setContentsMargins(0, 0, 0, 0);
}

WrapLayout::~WrapLayout()
{
    // takeAt shrinks the list until it returns null; deleting a QWidgetItem leaves its widget
    // alive.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void WrapLayout::addWidget(QWidget *widget, int share)
{
    // Reparents the widget to the layout's widget so that it is shown and placed there.
    addChildWidget(widget);
    m_items.append(Cell{new QWidgetItem(widget), share});
    invalidate();
}

void WrapLayout::addItem(QLayoutItem *item)
{
    // Items added through the generic QLayout path get share 1, a part of the spare width.
    m_items.append(Cell{item, 1});
    invalidate();
}

QLayoutItem *WrapLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items[index].item : nullptr;
}

QLayoutItem *WrapLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem *item = m_items.takeAt(index).item;
    invalidate();
    return item;
}

int WrapLayout::heightForWidth(int width) const
{
    // Measures only: a rect of zero height at that width, with nothing moved.
    return arrange(QRect(0, 0, width, 0), false);
}

QSize WrapLayout::minimumSize() const
{
    // The height of one line: the height at a given width comes from
    // heightForWidth. The height of every cell stacked at the narrowest width
    // would hold a scroll area's page that tall at any width (an empty band
    // below the page's last card).
    int w = 0;
    int h = 0;
    for (const Cell &c : m_items)
        if (!c.item->isEmpty()) {
            w = qMax(w, c.item->minimumSize().width());
            h = qMax(h, c.item->minimumSize().height());
        }
    const QMargins m = contentsMargins();
    return QSize(w + m.left() + m.right(), h + m.top() + m.bottom());
}

QSize WrapLayout::sizeHint() const
{
    int w = 0;
    for (const Cell &c : m_items)
        if (!c.item->isEmpty())
            w += c.item->sizeHint().width() + m_hSpacing;
    const QMargins m = contentsMargins();
    // Drops the spacing counted after the last cell; qMax keeps an empty layout at width 0.
    w = qMax(0, w - m_hSpacing) + m.left() + m.right();
    return QSize(w, heightForWidth(w));
}

void WrapLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int WrapLayout::arrange(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int width = area.width();
    QList<const Cell *> visible;
    for (const Cell &c : m_items)
        if (!c.item->isEmpty())
            visible.append(&c);
    m_lines.clear();
    if (visible.isEmpty())
        return 0;

    // Widths as if every cell stood on one line.
    int shares = 0;
    int fixed = 0;
    for (const Cell *c : visible) {
        shares += c->share;
        if (c->share == 0)
            fixed += c->item->sizeHint().width();
    }
    // Example: width 400, cells with shares 1 and 1 and a 100-wide fixed cell, spacing 8: room =
    // 400 - 100 - 16 = 284, so each shared cell gets 142.
    const int room = qMax(0, width - fixed - m_hSpacing * int(visible.size() - 1));
    QList<int> widths;
    for (const Cell *c : visible) {
        const int natural = c->share == 0 ? c->item->sizeHint().width() : room * c->share / qMax(1, shares);
        // A cell gets at least its minimum width but never more than the whole width.
        widths.append(qMin(width, qMax(natural, c->item->minimumSize().width())));
    }

    // Lines, greedily.
    QList<QList<int>> lines(1);
    int used = 0;
    for (int i = 0; i < visible.size(); ++i) {
        const int need = (lines.last().isEmpty() ? 0 : m_hSpacing) + widths[i];
        // The first cell of a line always stays on it, so a cell wider than the room still gets a
        // line of its own.
        if (!lines.last().isEmpty() && used + need > width) {
            lines.append(QList<int>());
            used = 0;
        }
        used += (lines.last().isEmpty() ? 0 : m_hSpacing) + widths[i];
        lines.last().append(i);
    }

    int y = area.top();
    for (int l = 0; l < lines.size(); ++l) {
        int lineHeight = 0;
        QList<int> heights;
        for (int i : lines[l]) {
            QLayoutItem *item = visible[i]->item;
            // Height-for-width items get their height at the width they were given; the tallest
            // cell sets the line's height.
            const int h = item->hasHeightForWidth() ? item->heightForWidth(widths[i]) : item->sizeHint().height();
            heights.append(h);
            lineHeight = qMax(lineHeight, h);
        }
        int x = area.left();
        for (int k = 0; k < lines[l].size(); ++k) {
            const int i = lines[l][k];
            m_lines.append(l);
            if (apply) {
                int top = y;
                if (m_lineAlignment & Qt::AlignBottom)
                    top = y + lineHeight - heights[k];
                else if (m_lineAlignment & Qt::AlignVCenter)
                    top = y + (lineHeight - heights[k]) / 2;
                visible[i]->item->setGeometry(QRect(x, top, widths[i], heights[k]));
            }
            x += widths[i] + m_hSpacing;
        }
        // Spacing goes only between lines, never after the last one.
        y += lineHeight + (l + 1 < lines.size() ? m_vSpacing : 0);
    }
    const QMargins m = contentsMargins();
    // Adds the top and bottom margins back, so callers get the whole height at that width.
    return y - area.top() + m.top() + m.bottom();
}
