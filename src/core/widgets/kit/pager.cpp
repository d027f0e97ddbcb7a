/*
 * Draws the pager under a paged list and keeps a widget steady in its scroll area while the list
 * above it changes. A Pagination keeps its load callback and style; each setPages stores the
 * current and last page, and rebuild then replaces the label and every button. pageNumbers chooses
 * which numbers appear for the style, and each enabled button calls the load callback with its
 * page. A ScrollAnchor must be made before the content changes: it notes the widget's height in
 * its scroll area's viewport, and restore, called afterwards, scrolls the area by however far the
 * widget moved.
 */
#include "core/widgets/kit/pager.h"

#include "core/widgets/icons.h"
#include "core/widgets/kit/buttons.h"
#include "core/widgets/kit/labels.h"
#include "core/widgets/kit/style_helpers.h"
#include "core/widgets/theme.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <utility>

namespace Kit {

Pagination::Pagination(std::function<void(int)> load, const PagerStyle &style, QWidget *parent)
    : QWidget(parent)
    , m_load(std::move(load))
    , m_style(style)
{
    setObjectName(QStringLiteral("pagination"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_label = plainLabel(QString(), Theme::font(13, QFont::Medium), m_style.labelColour, this);
    m_label->setObjectName(QStringLiteral("pagerLabel"));
    row->addWidget(m_label);
    row->addStretch(1);
    m_buttons = new QHBoxLayout;
    m_buttons->setSpacing(0);
    row->addLayout(m_buttons);
    // The first build uses the default pages 1 and 1, so "Page 1 sur 1" shows before any setPages.
    rebuild();
}

void Pagination::setPages(int current, int last)
{
    m_current = current;
    m_last = last;
    rebuild();
}

QList<int> Pagination::pageNumbers(int current, int last, const PagerStyle &style)
{
    QList<int> out;
    switch (style.numbers) {
    case PagerStyle::Numbers::FirstFive:
        // Capped at kMaxNumbered whatever the current page: a last page of 3 gives 1..3, and a
        // last page of 12 gives 1..5.
        for (int n = 1; n <= qMin(last, kMaxNumbered); ++n)
            out << n;
        break;
    case PagerStyle::Numbers::All:
        for (int n = 1; n <= last; ++n)
            out << n;
        break;
    case PagerStyle::Numbers::Window:
        // Example: current 5, last 10, windowAll 7; since 10 > 7, only 1, 4, 5, 6 and 10 are kept.
        for (int n = 1; n <= last; ++n)
            if (last <= style.windowAll || n == 1 || n == last || (n >= current - 1 && n <= current + 1))
                out << n;
        break;
    }
    return out;
}

void Pagination::rebuild()
{
    m_label->setText(QStringLiteral("Page %1 sur %2").arg(m_current).arg(m_last));
    m_label->setVisible(m_style.showLabel);
    // The old buttons leave at once but are deleted later: one of them may be
    // the one whose click is being handled.
    while (QLayoutItem *item = m_buttons->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
    setVisible(!(m_style.hideWhenSinglePage && m_last <= 1));
    // A copy runs, so that a load that drops this pager does not pull the
    // function from under itself.
    auto loadPage = [this](int page) {
        return [this, page] {
            if (std::function<void(int)> load = m_load)
                load(page);
        };
    };
    auto arrow = [&](bool left) -> QPushButton * {
        // The previous arrow targets current − 1 and the next arrow current + 1; with Chevrons a
        // disabled arrow gets no callback at all, while PageNav receives the enabled flag along
        // with its callback.
        const bool enabled = left ? m_current >= 2 : m_current < m_last;
        const int target = left ? m_current - 1 : m_current + 1;
        const Icons::Icon icon = left ? Icons::Icon::ChevronLeft : Icons::Icon::ChevronRight;
        QPushButton *b = nullptr;
        if (m_style.arrows == PagerStyle::Arrows::Chevrons)
            b = _pagerIconButton(icon, enabled ? std::function<void()>(loadPage(target)) : nullptr, m_style.icons,
                                 this);
        else
            b = _pageNavButton(enabled, icon, loadPage(target), m_style.navIconSize, this);
        b->setObjectName(left ? QStringLiteral("previousPageButton") : QStringLiteral("nextPageButton"));
        return b;
    };
    const bool arrows = m_style.arrows != PagerStyle::Arrows::None;
    if (arrows)
        m_buttons->addWidget(arrow(true));
    for (int n : pageNumbers(m_current, m_last, m_style)) {
        auto *b = new QPushButton(QString::number(n), this);
        b->setObjectName(QStringLiteral("page%1Button").arg(n));
        // The width takes in the margin the style sheet puts on either side, so the painted box
        // stays numberSize wide: with the defaults, 38 + 2 × 4 = 46 wide and 38 tall.
        b->setFixedSize(m_style.numberSize + 2 * m_style.numberGap, m_style.numberSize);
        b->setCursor(Qt::PointingHandCursor);
        b->setFont(Theme::font(m_style.numberFontSize, QFont::DemiBold));
        const bool isCurrent = n == m_current;
        b->setProperty("current", isCurrent);
        const QString fill = !isCurrent ? css(QColor(Qt::white))
                             : m_style.accentEnd.isValid()
                                 ? QStringLiteral("qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 %1, stop:1 %2)")
                                       .arg(css(m_style.accent), css(m_style.accentEnd))
                                 : css(m_style.accent);
        b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3;"
                                        " border-radius: %4px; margin: 0px %5px; padding: 0px; }")
                             .arg(fill, css(isCurrent ? QColor(Qt::white) : m_style.numberColour),
                                  css(isCurrent ? m_style.accent : m_style.numberBorder))
                             .arg(m_style.numberRadius)
                             .arg(m_style.numberGap));
        // With currentLoads false, the current page's button is left unconnected and clicking it
        // does nothing.
        if (!isCurrent || m_style.currentLoads)
            connect(b, &QPushButton::clicked, this, loadPage(n));
        m_buttons->addWidget(b);
    }
    if (arrows)
        m_buttons->addWidget(arrow(false));
}

Pagination *_buildPagination(int current, int last, std::function<void(int)> load, const PagerStyle &style,
                             QWidget *parent)
{
    auto *pager = new Pagination(std::move(load), style, parent);
    // setPages rebuilds the buttons a second time, now with the real pages.
    pager->setPages(current, last);
    return pager;
}

ScrollAnchor::ScrollAnchor(QWidget *widget)
    : m_widget(widget)
    , m_name(widget ? widget->objectName() : QString())
{
    // Walks up from the widget's parent until a widget is the viewport of its parent scroll area;
    // with none found, m_area stays null and restore does nothing.
    for (QWidget *w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto *area = qobject_cast<QAbstractScrollArea *>(w->parentWidget()); area && area->viewport() == w) {
            m_area = area;
            break;
        }
    }
    m_place = place(widget);
}

int ScrollAnchor::place(const QWidget *widget) const
{
    // The widget's top edge in the viewport's coordinates, which is the value compared before and
    // after the change.
    return widget->mapTo(m_area->viewport(), QPoint(0, 0)).y();
}

QWidget *ScrollAnchor::target() const
{
    if (m_widget && m_widget->isVisible())
        return m_widget;
    if (m_name.isEmpty())
        return nullptr;
    // A pager made anew with each load is a different widget, so a visible widget with the same
    // object name stands in for it.
    for (QWidget *w : m_area->viewport()->findChildren<QWidget *>(m_name))
        if (w->isVisible())
            return w;
    return nullptr;
}

void ScrollAnchor::restore()
{
    if (!m_area)
        return;
    // The new rows' heights travel up the layouts as posted requests: done now,
    // the widget stands where the next paint will show it.
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QWidget *widget = target();
    if (!widget)
        return;
    QScrollBar *bar = m_area->verticalScrollBar();
    // Example: the pager stood at 600, and the new rows push it to 900; a scroll value of 200
    // becomes 500, which puts the pager back at 600.
    bar->setValue(bar->value() + place(widget) - m_place);
}

} // namespace Kit
