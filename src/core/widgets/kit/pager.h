#pragma once

#include "core/widgets/kit/buttons.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

class QAbstractScrollArea;
class QHBoxLayout;
class QLabel;

// The pager under a server-paged list.
namespace Kit {

// `_buildPagination`: "Page X sur Y" at the start; at the end the previous
// chevron (enabled from page 2), numbered buttons 1..min(Y, 5) (the current one
// filled with the accent), the next chevron (enabled while X < Y). Every button
// calls `load` with its page number. Object names: pagerLabel,
// previousPageButton, page<N>Button, nextPageButton.
struct PagerStyle
{
    QColor accent = QColor(0x0D, 0xAA, 0x1F);
    QColor labelColour = QColor(0x6B, 0x72, 0x80);
    QColor numberColour = QColor(0x1F, 0x29, 0x37);
    PagerIcons icons = PagerIcons::Dark;

    // The pagers of the expense and loss pages differ in these; the defaults are
    // the lists' pager above.
    enum class Arrows {
        Chevrons, // `_pagerIconButton` chevrons
        PageNav,  // `_pageNavButton` arrows (36 × 36), icon `navIconSize`
        None,
    };
    enum class Numbers {
        FirstFive, // 1 .. min(last, 5)
        All,       // 1 .. last
        Window,    // all up to `windowAll` pages; beyond, 1, last and current − 1 .. current + 1
    };
    bool showLabel = true;
    Arrows arrows = Arrows::Chevrons;
    int navIconSize = 15;
    Numbers numbers = Numbers::FirstFive;
    int windowAll = 7;
    int numberSize = 38;
    int numberRadius = 9;
    int numberGap = 4;                              // on either side of a number
    QColor accentEnd;                               // valid: the current page in a gradient to it
    QColor numberBorder = QColor(0xE0, 0xE0, 0xE0); // grey 300
    bool currentLoads = true;                       // false: the current page's button does nothing
    bool hideWhenSinglePage = false;                // nothing at all while last ≤ 1
    qreal numberFontSize = 13;
};

class Pagination : public QWidget
{
    Q_OBJECT
public:
    Pagination(std::function<void(int)> load, const PagerStyle &style = PagerStyle(), QWidget *parent = nullptr);
    void setPages(int current, int last);
    int current() const { return m_current; }
    int last() const { return m_last; }
    static constexpr int kMaxNumbered = 5;
    // The numbers the pager shows for these pages, in order.
    static QList<int> pageNumbers(int current, int last, const PagerStyle &style);

private:
    void rebuild();
    std::function<void(int)> m_load;
    PagerStyle m_style;
    int m_current = 1;
    int m_last = 1;
    QLabel *m_label;
    QHBoxLayout *m_buttons;
};

Pagination *_buildPagination(int current, int last, std::function<void(int)> load,
                             const PagerStyle &style = PagerStyle(), QWidget *parent = nullptr);

// Keeps a widget (a pager) where it stands in its scroll area's view while the
// content above it changes: made before the change, `restore` after it lays the
// area out and scrolls it by what the widget moved, so that the pointer that
// pressed a pager button is still on the pager and never on a row of the new
// page. A page that makes its pager anew with each load is followed by the
// pager's object name. A widget outside any scroll area, or hidden since, is
// left alone.
class ScrollAnchor
{
public:
    explicit ScrollAnchor(QWidget *widget);
    void restore();

private:
    QWidget *target() const;
    int place(const QWidget *widget) const;
    QPointer<QWidget> m_widget;
    QString m_name;
    QPointer<QAbstractScrollArea> m_area;
    int m_place = 0;
};

} // namespace Kit
