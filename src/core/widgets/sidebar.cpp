/*
 * Builds the application's left navigation column: a logo, a scrolling list of entries and
 * collapsible groups of sub-items, and a footer showing the signed-in user's avatar, name and
 * matricule. Each row paints itself from Tween values between 0 and 1, so highlight, open and
 * reveal states fade instead of switching. Sidebar keeps the navigation state in m_selectedIndex,
 * m_currentEntry, m_openGroup, m_activeGroup and m_activeSubItem. Clicks and the public setters
 * only change those fields, then call refreshHighlights, which pushes the state to every row.
 * Choices leave through itemSelected and subItemSelected, and the logout entry opens a
 * confirmation dialog before the token is removed and loggedOut is emitted.
 */
#include "core/widgets/sidebar.h"

#include "core/widgets/kit/action_dialog.h"
#include "core/widgets/kit/remote_avatar.h"
#include "core/widgets/kit/timing.h"

#include "core/config.h"
#include "core/format.h"
#include "core/http.h"
#include "core/query.h"
#include "core/store.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/icons.h"
#include "core/widgets/navigation.h"
#include "core/widgets/theme.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <functional>

namespace {

QString g_avatarBase;

const QColor kGreen = Theme::brand;
const QColor kLightGreen(0xE7, 0xF6, 0xE9);
const QColor kOpenGrey(0xF3, 0xF4, 0xF6);
const QColor kHoverGrey(0xF8, 0xF9, 0xFA);
const QColor kIconGrey(0x6B, 0x72, 0x80);
const QColor kBarGrey(0xE5, 0xE7, 0xEB);
const QColor kLineGrey(0xEC, 0xEE, 0xF1);
const QColor kLightRed(0xFD, 0xEC, 0xEC);
const QColor kRed = Theme::danger;

// Blends all four channels linearly, from a at t = 0 to b at t = 1, after clamping t. For example,
// t = 0.5 between alpha 0 and alpha 1 gives alpha 0.5, which is how the rows fade a tint in.
QColor mix(const QColor &a, const QColor &b, qreal t)
{
    t = qBound(0.0, t, 1.0);
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

// Keeps the colour's RGB and only zeroes its alpha. mix(clear(c), c, t) therefore fades c in
// without passing through a darker, transparent-black blend.
QColor clear(const QColor &c)
{
    QColor out = c;
    out.setAlphaF(0);
    return out;
}

// Rows of the narrow menu get a slightly smaller text so group titles fit.
qreal rowFontSize(const QWidget *row)
{
    // A row narrower than 200 pixels gets 13-point text, and any wider row gets 14. labelsWidth
    // measures entries at 14 whatever the current width.
    return row->width() < 200 ? 13.0 : 14.0;
}

// A 1-pixel rule in the light line grey, owned by `parent`. It separates the logo, the list and
// the footer, and sits above the logout entry.
QFrame *line(QWidget *parent)
{
    auto *l = new QFrame(parent);
    l->setFixedHeight(1);
    l->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(kLineGrey.name()));
    return l;
}

} // namespace

namespace SidebarParts {

// One animated value between 0 and 1 that repaints its owner as it moves.
class Tween : public QObject
{
public:
    // The tween is parented to its owner, so it is destroyed with the row. Each animation frame
    // goes through step, which stores the value and requests a repaint.
    Tween(QWidget *owner, int ms)
        : QObject(owner)
        , m_owner(owner)
        , m_anim(new QVariantAnimation(this))
    {
        m_anim->setDuration(ms);
        m_anim->setEasingCurve(QEasingCurve::InOutCubic);
        connect(m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { step(v.toReal()); });
    }
    qreal value() const { return m_value; }
    qreal target() const { return m_target; }
    // The target is recorded before anything else so that onStep can tell where the motion is
    // heading. Stopping the running animation and starting again from m_value lets a reversed
    // toggle turn back from where it is. For example, a call to(0) at 0.4 while heading for 1
    // animates 0.4 → 0.
    void to(qreal target, bool animate)
    {
        m_target = target;
        m_anim->stop();
        // One is added to both sides because qFuzzyCompare does not treat a value as equal to 0.0.
        // When nothing should animate, or the value is already at the target, the tween jumps
        // there in a single step.
        if (!animate || qFuzzyCompare(1.0 + m_value, 1.0 + target)) {
            step(target);
            return;
        }
        m_anim->setStartValue(m_value);
        m_anim->setEndValue(target);
        Kit::Motion::start(m_anim);
    }
    // An optional hook, called after each value change once the repaint has been requested.
    // SubList uses it to repaint its rows and to hide itself when fully closed.
    std::function<void(qreal)> onStep;

private:
    void step(qreal v)
    {
        m_value = v;
        m_owner->update();
        if (onStep)
            onStep(v);
    }
    QWidget *m_owner;
    QVariantAnimation *m_anim;
    qreal m_value = 0.0;
    qreal m_target = 0.0;
};

// A row that acts on a click, Enter or Space.
class ClickRow : public QWidget
{
public:
    // Tab focus lets keyboard users reach the rows, while a mouse click does not move focus. A
    // fixed vertical policy keeps each subclass at the height it sets.
    explicit ClickRow(QWidget *parent)
        : QWidget(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::TabFocus);
        setProperty("focusRing", true);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    std::function<void()> onClick;

    // The label as drawn in `width`: cut with an ellipsis, the full text then a tool tip.
    QString elidedLabel(const QString &label, const QFont &font, int width)
    {
        const QString shown = QFontMetrics(font).elidedText(label, Qt::ElideRight, width);
        const QString tip = shown == label ? QString() : label;
        if (toolTip() != tip)
            setToolTip(tip);
        return shown;
    }

protected:
    // Accepting the press keeps it from reaching the parent widgets; the action itself waits for
    // the release.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    // The row acts only when the left button is released inside it, so pressing and then dragging
    // off the row cancels the click.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick)
            onClick();
    }
    // Any other key goes on to QWidget, so keys such as Tab keep their normal behaviour.
    void keyPressEvent(QKeyEvent *event) override
    {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) &&
            onClick) {
            onClick();
            return;
        }
        QWidget::keyPressEvent(event);
    }
    void enterEvent(QEnterEvent *event) override
    {
        m_hovered = true;
        update();
        QWidget::enterEvent(event);
    }
    void leaveEvent(QEvent *event) override
    {
        m_hovered = false;
        update();
        QWidget::leaveEvent(event);
    }
    // Read by the subclasses' paintEvents. Hover grey is shown only while the highlight value is
    // near zero, so it never competes with a highlight.
    bool m_hovered = false;
};

// A top-level entry. m_index is compared with the sidebar's selected index. A danger row is
// painted in red and is never treated as the current page.
class EntryRow : public ClickRow
{
public:
    EntryRow(Icons::Icon icon, const QString &label, int index, bool danger, QWidget *parent)
        : ClickRow(parent)
        , m_icon(icon)
        , m_label(label)
        , m_index(index)
        , m_danger(danger)
        , m_tween(new Tween(this, Sidebar::kEntryMs))
    {
        // The object names and the "label"/"highlighted" dynamic properties make each row's
        // identity and state readable without the private class.
        setObjectName(danger ? QStringLiteral("logoutEntry") : QStringLiteral("menuEntry"));
        setProperty("label", label);
        setProperty("highlighted", false);
        setFixedHeight(44);
        setAccessibleName(label);
    }
    int index() const { return m_index; }
    bool isDanger() const { return m_danger; }
    void setHighlighted(bool on, bool animate)
    {
        setProperty("highlighted", on);
        m_tween->to(on ? 1.0 : 0.0, animate);
    }
    // The row's width that shows its label whole, highlighted (bold) at `size`.
    int widthFor(qreal size) const
    {
        // Mirrors paintEvent's layout: 46 pixels of left offset before the text, 22 reserved for
        // the dot, and 2 spare. For example, a label 100 pixels wide in bold gives 170.
        return 46 + QFontMetrics(Theme::font(size, QFont::Bold)).horizontalAdvance(m_label) + 22 + 2;
    }

protected:
    // The box is inset 2 pixels top and bottom, so the 2-pixel layout spacing leaves a visible gap
    // between rounded backgrounds.
    void paintEvent(QPaintEvent *) override
    {
        const qreal t = m_tween->value();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0, 2, 0, -2);
        const QColor tint = m_danger ? kLightRed : kLightGreen;
        QColor bg = mix(clear(tint), tint, t);
        if (m_hovered && t < 0.01)
            bg = kHoverGrey;
        p.setPen(Qt::NoPen);
        p.setBrush(bg);
        p.drawRoundedRect(box, 12, 12);

        // A 30×30 tile, 6 pixels from the left and vertically centred. The icon is drawn inset by
        // 7 pixels on each side, at 16×16. Only non-danger rows get the white tile, fading in with
        // the highlight.
        const QRectF tile(6, box.center().y() - 15, 30, 30);
        if (!m_danger && t > 0) {
            p.setBrush(mix(clear(Qt::white), Qt::white, t));
            p.drawRoundedRect(tile, 10, 10);
        }
        const QColor iconColor = m_danger ? kRed : mix(kIconGrey, kGreen, t);
        Icons::paint(p, m_icon, tile.adjusted(7, 7, -7, -7), iconColor);

        // Colours blend smoothly, but the weight switches once, at the halfway point of the
        // animation.
        QFont f = Theme::font(rowFontSize(this), t > 0.5 ? QFont::Bold : QFont::Medium);
        p.setFont(f);
        p.setPen(m_danger ? mix(Theme::textDark, kRed, t) : mix(Theme::textDark, kGreen, t));
        const QRectF textRect(46, box.top(), box.width() - 46 - 22, box.height());
        p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, elidedLabel(m_label, f, int(textRect.width())));
        if (!m_danger && t > 0) {
            p.setPen(Qt::NoPen);
            p.setBrush(mix(clear(kGreen), kGreen, t));
            p.drawEllipse(QPointF(box.right() - 12, box.center().y()), 3, 3);
        }
    }

private:
    Icons::Icon m_icon;
    QString m_label;
    int m_index;
    bool m_danger;
    Tween *m_tween;
};

// A group title with three tweens. The open tween greys the background and the active tween marks
// the group that holds the current page. The chevron uses the expand duration, the same one the
// SubList reveal uses.
class GroupHeader : public ClickRow
{
public:
    GroupHeader(Icons::Icon icon, const QString &title, QWidget *parent)
        : ClickRow(parent)
        , m_icon(icon)
        , m_title(title)
        , m_open(new Tween(this, Sidebar::kEntryMs))
        , m_active(new Tween(this, Sidebar::kEntryMs))
        , m_chevron(new Tween(this, Sidebar::kExpandMs))
    {
        setObjectName(QStringLiteral("menuGroup"));
        setProperty("title", title);
        setProperty("open", false);
        setProperty("active", false);
        setFixedHeight(44);
        setAccessibleName(title);
    }
    void setState(bool open, bool active, bool animate)
    {
        setProperty("open", open);
        setProperty("active", active);
        m_open->to(open ? 1.0 : 0.0, animate);
        m_active->to(active ? 1.0 : 0.0, animate);
        m_chevron->to(open ? 1.0 : 0.0, animate);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const qreal o = m_open->value();
        const qreal a = m_active->value();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0, 2, 0, -2);
        // Open wins over active for the background.
        QColor bg = mix(mix(clear(kLightGreen), kLightGreen, a), kOpenGrey, o);
        // Hover grey is shown only while the group is neither open nor active, even partly.
        if (m_hovered && o < 0.01 && a < 0.01)
            bg = kHoverGrey;
        p.setPen(Qt::NoPen);
        p.setBrush(bg);
        p.drawRoundedRect(box, 12, 12);

        const QRectF tile(6, box.center().y() - 15, 30, 30);
        // The tile goes light green as the group opens and white as it becomes active. The active
        // blend is applied last, so it wins. When both values are 0 the colour is fully
        // transparent and the tile is skipped.
        const QColor tileColor = mix(mix(clear(kLightGreen), kLightGreen, o), Qt::white, a);
        if (tileColor.alphaF() > 0) {
            p.setBrush(tileColor);
            p.drawRoundedRect(tile, 10, 10);
        }
        // The icon turns green when the group is either open or active, following the stronger of
        // the two values.
        Icons::paint(p, m_icon, tile.adjusted(7, 7, -7, -7), mix(kIconGrey, kGreen, qMax(o, a)));

        QFont f = Theme::font(rowFontSize(this), a > 0.5 ? QFont::Bold : QFont::Medium);
        p.setFont(f);
        p.setPen(mix(Theme::textDark, kGreen, a));
        // 38 pixels are kept free on the right for the dot, drawn at right − 30, and the chevron,
        // drawn at right − 14.
        const QRectF textRect(46, box.top(), box.width() - 46 - 38, box.height());
        p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, elidedLabel(m_title, f, int(textRect.width())));

        // The dot marks an active group that is closed. For example, a = 1 and o = 0.5 midway
        // through opening give a dot at half strength, and it is gone once the group is fully
        // open.
        const qreal dot = a * (1.0 - o);
        if (dot > 0) {
            p.setPen(Qt::NoPen);
            p.setBrush(mix(clear(kGreen), kGreen, dot));
            p.drawEllipse(QPointF(box.right() - 30, box.center().y()), 3, 3);
        }
        const qreal turn = m_chevron->value();
        p.save();
        p.translate(box.right() - 14, box.center().y());
        // At turn 1 the down chevron is rotated 180 degrees, so it points up while the group is
        // open.
        p.rotate(180.0 * turn);
        Icons::paint(p, Icons::Icon::ChevronDown, QRectF(-8, -8, 16, 16), mix(kIconGrey, kGreen, turn));
        p.restore();
    }

private:
    Icons::Icon m_icon;
    QString m_title;
    Tween *m_open;
    Tween *m_active;
    Tween *m_chevron;
};

// The indented sub-items of one group; they fade in and out together.
class SubList : public QWidget
{
public:
    // Paints nothing itself: its SubItemRows read reveal() as their painting opacity. The list
    // starts hidden. Showing or hiding it changes the layout height at once, so only the opacity
    // is animated.
    explicit SubList(QWidget *parent)
        : QWidget(parent)
        , m_reveal(new Tween(this, Sidebar::kExpandMs))
        , m_column(new QVBoxLayout(this))
    {
        setObjectName(QStringLiteral("subItemList"));
        m_column->setContentsMargins(20, 2, 0, 6);
        m_column->setSpacing(1);
        // The rows paint with the list's reveal value but do not own this tween, so each of them
        // has to be repainted on every step.
        m_reveal->onStep = [this](qreal v) {
            for (QWidget *w : findChildren<QWidget *>())
                w->update();
            // The target check keeps the list shown when a step at 0 belongs to an opening that
            // has only just started.
            if (v <= 0.0 && m_reveal->target() <= 0.0)
                hide();
        };
        hide();
    }
    QVBoxLayout *column() const { return m_column; }
    qreal reveal() const { return m_reveal->value(); }
    void setOpen(bool open, bool animate)
    {
        // The list is shown before the fade so that the fade-in can be seen. When closing, it
        // stays visible until onStep sees 0, or at once if animate is false.
        if (open)
            show();
        m_reveal->to(open ? 1.0 : 0.0, animate);
    }

private:
    Tween *m_reveal;
    QVBoxLayout *m_column;
};

class SubItemRow : public ClickRow
{
public:
    // Parented to its SubList. m_group holds the group key, which refreshHighlights compares with
    // m_activeGroup.
    SubItemRow(const QString &group, const QString &label, SubList *list)
        : ClickRow(list)
        , m_group(group)
        , m_label(label)
        , m_list(list)
        , m_tween(new Tween(this, Sidebar::kSubItemMs))
    {
        setObjectName(QStringLiteral("menuSubItem"));
        setProperty("label", label);
        setProperty("group", group);
        setProperty("highlighted", false);
        setFixedHeight(36);
        setAccessibleName(label);
    }
    QString group() const { return m_group; }
    QString label() const { return m_label; }
    void setHighlighted(bool on, bool animate)
    {
        setProperty("highlighted", on);
        m_tween->to(on ? 1.0 : 0.0, animate);
    }

    // The row's width that shows its label whole, highlighted (bold).
    int widthForLabel() const
    {
        // Mirrors paintEvent: a 10-pixel box inset, a 12-pixel text inset, then 22 for the dot and
        // 2 spare, measured in the same fixed 13-point bold font.
        return 10 + 12 + QFontMetrics(Theme::font(13, QFont::Bold)).horizontalAdvance(m_label) + 22 + 2;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const qreal t = m_tween->value();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The whole row, including its bar and text, fades with the list's reveal value.
        p.setOpacity(m_list->reveal());
        const QRectF r = QRectF(rect());
        p.setPen(Qt::NoPen);
        // The left bar widens from 2 to 2.5 pixels and turns green as the row becomes highlighted.
        const qreal barW = 2.0 + 0.5 * t;
        p.setBrush(mix(kBarGrey, kGreen, t));
        p.drawRoundedRect(QRectF(2, r.top() + 5, barW, r.height() - 10), 1.2, 1.2);

        const QRectF box = r.adjusted(10, 2, 0, -2);
        QColor bg = mix(clear(kLightGreen), kLightGreen, t);
        if (m_hovered && t < 0.01)
            bg = kHoverGrey;
        p.setBrush(bg);
        p.drawRoundedRect(box, 10, 10);

        QFont f = Theme::font(13, t > 0.5 ? QFont::Bold : QFont::Normal);
        p.setFont(f);
        p.setPen(mix(kIconGrey, kGreen, t));
        const QRectF textRect(box.left() + 12, box.top(), box.width() - 12 - 22, box.height());
        p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, elidedLabel(m_label, f, int(textRect.width())));
        if (t > 0) {
            p.setBrush(mix(clear(kGreen), kGreen, t));
            p.drawEllipse(QPointF(box.right() - 12, box.center().y()), 3, 3);
        }
    }

private:
    QString m_group;
    QString m_label;
    SubList *m_list;
    Tween *m_tween;
};

} // namespace SidebarParts

using namespace SidebarParts;

// The order matters. buildEntries fills the maps that refreshHighlights walks, and buildFooter
// creates the labels that setUser writes, so both must run before those two calls.
Sidebar::Sidebar(int selectedIndex, const std::optional<QJsonObject> &user, QList<SidebarGroup> groups, QWidget *parent)
    : QWidget(parent)
    , m_selectedIndex(selectedIndex)
    , m_groups(std::move(groups))
{
    setObjectName(QStringLiteral("sidebar"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#sidebar { background: white; border-right: 1px solid #E5E7EB; }"));
    // 226 is the narrow value that widthFor returns.
    setFixedWidth(226);

    auto *root = new QVBoxLayout(this);
    // The 1-pixel right margin leaves the stylesheet's right border visible past the children.
    root->setContentsMargins(0, 0, 1, 0);
    root->setSpacing(0);

    auto *logoHost = new QWidget(this);
    auto *logoRow = new QHBoxLayout(logoHost);
    logoRow->setContentsMargins(20, 16, 20, 14);
    auto *logo = new QLabel(logoHost);
    logo->setObjectName(QStringLiteral("logoLabel"));
    const QPixmap source(QStringLiteral(":/assets/images/mrv.png"));
    // When the resource image cannot be loaded, a bold text name is shown in its place, at the
    // same 38-pixel height.
    if (!source.isNull()) {
        const qreal dpr = devicePixelRatioF();
        // The image is scaled in device pixels and tagged with the ratio, so it is drawn 38
        // logical pixels tall and sharp. At a ratio of 2 it is 76 pixels tall.
        QPixmap scaled = source.scaledToHeight(qRound(38 * dpr), Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(dpr);
        logo->setPixmap(scaled);
    } else {
        logo->setText(QStringLiteral("Mirvola"));
        logo->setFont(Theme::font(20, QFont::Bold));
    }
    logo->setFixedHeight(38);
    logoRow->addWidget(logo);
    logoRow->addStretch(1);
    root->addWidget(logoHost);
    root->addWidget(line(this));

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("menuScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // With horizontal scrolling off, labels too wide for the list are elided, and the full text
    // goes to the tool tip.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: white; } QScrollBar:vertical { width: 6px; "
                                         "background: transparent; } QScrollBar::handle:vertical { background: "
                                         "#D1D5DB; border-radius: 3px; min-height: 30px; } QScrollBar::add-line, "
                                         "QScrollBar::sub-line { height: 0; }"));
    scroll->setWidget(buildEntries());
    root->addWidget(scroll, 1);
    root->addWidget(line(this));
    root->addWidget(buildFooter());

    refreshHighlights(false);
    setUser(user);
}

// Windows 1100 pixels wide or wider get 268; narrower ones get 226. For example, 1099 gives 226.
int Sidebar::widthFor(int windowWidth)
{
    return windowWidth >= 1100 ? 268 : 226;
}

// The host has no parent here; the scroll area takes it through setWidget in the constructor.
QWidget *Sidebar::buildEntries()
{
    auto *host = new QWidget;
    host->setObjectName(QStringLiteral("menuEntries"));
    host->setStyleSheet(QStringLiteral("QWidget#menuEntries { background: white; }"));
    auto *col = new QVBoxLayout(host);
    col->setContentsMargins(8, 10, 8, 12);
    col->setSpacing(2);

    auto section = [host, col](const QString &title) {
        auto *label = new QLabel(title, host);
        label->setObjectName(QStringLiteral("sectionLabel"));
        QFont f = Theme::font(11, QFont::Bold);
        f.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
        label->setFont(f);
        label->setStyleSheet(QStringLiteral("color: #9CA3AF; padding: 12px 10px 6px 10px;"));
        col->addWidget(label);
    };
    // Each entry is registered in m_entries under its label. That label is the key that
    // setCurrentPage and entryRow look up.
    auto entry = [this, host, col](Icons::Icon icon, const QString &label, int index, bool danger) {
        auto *row = new EntryRow(icon, label, index, danger, host);
        m_entries.insert(label, row);
        col->addWidget(row);
        return row;
    };

    section(QStringLiteral("PRINCIPAL"));
    // Clears the group and sub-item selection, refreshes the highlights, then reports page index
    // 0.
    entry(Icons::Icon::Dashboard, QStringLiteral("Tableau de bord"), 0, false)->onClick = [this] {
        m_activeGroup.clear();
        m_activeSubItem.clear();
        refreshHighlights(true);
        emit itemSelected(0);
    };

    // Icons by group key. Keys missing from this table fall back to the Inventory icon.
    const QHash<QString, Icons::Icon> groupIcons = {
        {QStringLiteral("products"), Icons::Icon::Inventory}, {QStringLiteral("vente"), Icons::Icon::Cart},
        {QStringLiteral("stock"), Icons::Icon::Warehouse},    {QStringLiteral("client"), Icons::Icon::People},
        {QStringLiteral("fournisseur"), Icons::Icon::Truck},  {QStringLiteral("analyse"), Icons::Icon::Analytics},
    };
    section(QStringLiteral("GESTION"));
    for (const SidebarGroup &group : std::as_const(m_groups)) {
        // The PILOTAGE heading goes just before the group whose key is "analyse", so its position
        // follows the order of m_groups.
        if (group.key == QLatin1String("analyse"))
            section(QStringLiteral("PILOTAGE"));
        auto *header = new GroupHeader(groupIcons.value(group.key, Icons::Icon::Inventory), group.title, host);
        const QString key = group.key;
        // A header click only toggles which group is open; it emits nothing.
        header->onClick = [this, key] { _toggleDropdown(key); };
        m_headers.insert(key, header);
        col->addWidget(header);
        auto *list = new SubList(host);
        for (const QString &label : group.labels) {
            auto *row = new SubItemRow(key, label, list);
            // A sub-item click records its group and label as the active selection and emits
            // subItemSelected(1, label).
            row->onClick = [this, key, label] { _selectSubItem(key, label); };
            list->column()->addWidget(row);
            m_subItems.append(row);
        }
        m_subLists.insert(key, list);
        col->addWidget(list);
    }

    const QString users = QStringLiteral("Utilisateurs");
    // These entries report through subItemSelected(1, label). Their indices 8 and 9 only serve the
    // highlight rule in refreshHighlights.
    entry(Icons::Icon::Supervisor, users, 8, false)->onClick = [this, users] { emit subItemSelected(1, users); };
    const QString settings = QStringLiteral("Parametres");
    entry(Icons::Icon::Gear, settings, 9, false)->onClick = [this, settings] { emit subItemSelected(1, settings); };

    col->addSpacing(6);
    col->addWidget(line(host));
    col->addSpacing(6);
    // The logout entry shares index 9 with the settings entry. Its danger flag keeps it out of the
    // index-based highlight in refreshHighlights.
    entry(Icons::Icon::Logout, QStringLiteral("Se déconnecter"), 9, true)->onClick = [this] { _showLogoutDialog(); };
    // The stretch keeps the rows at the top when the list is shorter than the viewport.
    col->addStretch(1);
    return host;
}

QWidget *Sidebar::buildFooter()
{
    auto *footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("sidebarFooter"));
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(16, 12, 16, 14);
    row->setSpacing(10);
    // The user's picture in a thin green ring, or a grey person when there is none.
    Kit::RemoteAvatar::Look avatarLook;
    avatarLook.ring = kGreen;
    m_avatar = new Kit::RemoteAvatar(avatarLook, footer);
    m_avatar->setObjectName(QStringLiteral("avatarView"));
    row->addWidget(m_avatar);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    m_nameLabel = new ElidedLabel(QString(), footer);
    m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
    m_nameLabel->setFont(Theme::font(13.5, QFont::Bold));
    m_nameLabel->setTextColor(Theme::textDark);
    m_matriculeLabel = new QLabel(footer);
    m_matriculeLabel->setObjectName(QStringLiteral("matriculeLabel"));
    m_matriculeLabel->setTextFormat(Qt::PlainText);
    m_matriculeLabel->setFont(Theme::font(12));
    m_matriculeLabel->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::textGrey.name()));
    texts->addWidget(m_nameLabel);
    texts->addWidget(m_matriculeLabel);
    row->addLayout(texts, 1);
    auto *dot = new QLabel(footer);
    dot->setFixedSize(8, 8);
    dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;").arg(kGreen.name()));
    row->addWidget(dot);
    return footer;
}

// Setting the same index does nothing, so no animation is restarted.
void Sidebar::setSelectedIndex(int index)
{
    if (m_selectedIndex == index)
        return;
    m_selectedIndex = index;
    refreshHighlights(true);
}

// Leaves m_openGroup alone, so the open group stays as the user left it.
void Sidebar::setCurrentPage(const QString &label)
{
    m_currentEntry.clear();
    m_activeGroup.clear();
    m_activeSubItem.clear();
    // A non-danger entry label wins. A danger label such as the logout entry falls through to the
    // group search instead.
    if (EntryRow *row = m_entries.value(label); row && !row->isDanger()) {
        m_currentEntry = label;
    } else {
        // Only the first group that lists the label becomes active. When no group lists it,
        // nothing is current, and refreshHighlights goes back to the index rule.
        for (const SidebarGroup &group : std::as_const(m_groups)) {
            if (group.labels.contains(label)) {
                m_activeGroup = group.key;
                m_activeSubItem = label;
                break;
            }
        }
    }
    refreshHighlights(true);
}

// Returns the sidebar width needed to show every label whole. For example, an entry whose widthFor
// gives 170 needs 192.
int Sidebar::labelsWidth() const
{
    // Entries sit in the list's side margins (8 + 8) beside a 6-pixel scroll bar;
    // sub-items are indented 20 more.
    int widest = 0;
    for (const EntryRow *row : m_entries)
        widest = qMax(widest, 16 + 6 + row->widthFor(14.0));
    for (const SubItemRow *row : m_subItems)
        widest = qMax(widest, 16 + 6 + 20 + row->widthForLabel());
    return widest;
}

// With no user, or a user without these fields, the labels fall back to their placeholder texts
// and the avatar source becomes empty.
void Sidebar::setUser(const std::optional<QJsonObject> &user)
{
    QString name;
    QString matricule;
    std::optional<QString> avatarLink;
    // Trimming removes the joining space when either prenom or nom is missing or empty.
    if (user) {
        name = (Format::text(user->value(QLatin1String("prenom"))) + QLatin1Char(' ') +
                Format::text(user->value(QLatin1String("nom"))))
                   .trimmed();
        matricule = Format::text(user->value(QLatin1String("matricule")));
        const QJsonValue avatar = user->value(QLatin1String("avatar"));
        // An undefined or null avatar leaves avatarLink empty. A string is used as it is; any
        // other JSON value goes through Format::text first.
        if (!avatar.isUndefined() && !avatar.isNull())
            avatarLink =
                avatarUrl(avatar.isString() ? avatar.toString() : Format::text(avatar)); // the server's file name
    }
    m_nameLabel->setText(name.isEmpty() ? QStringLiteral("Utilisateur") : name);
    m_nameLabel->update();
    m_matriculeLabel->setText(matricule.isEmpty() ? QStringLiteral("MRV000001") : matricule);
    m_avatar->setSource(avatarLink);
}

// The file name passes through encodePathSegment before it is added after "/avatar/", and the
// encoded bytes are read back as Latin-1.
QString Sidebar::avatarUrl(const QString &avatar)
{
    const QString base = g_avatarBase.isEmpty() ? QStringLiteral("https://") + AppConfig::onlineHost() : g_avatarBase;
    return base + QStringLiteral("/avatar/") + QString::fromLatin1(encodePathSegment(avatar));
}

void Sidebar::setAvatarBaseForTesting(const QString &base)
{
    g_avatarBase = base;
}

QWidget *Sidebar::entryRow(const QString &label) const
{
    return m_entries.value(label);
}

// Matches either the header's display title or its group key, and returns the first match in the
// hash's iteration order.
QWidget *Sidebar::groupHeader(const QString &title) const
{
    for (auto it = m_headers.cbegin(); it != m_headers.cend(); ++it) {
        if (it.value()->property("title").toString() == title || it.key() == title)
            return it.value();
    }
    return nullptr;
}

QWidget *Sidebar::subItemRow(const QString &label) const
{
    for (SubItemRow *row : m_subItems) {
        if (row->label() == label)
            return row;
    }
    return nullptr;
}

void Sidebar::_toggleDropdown(const QString &group)
{
    // Only one group can be open. Clicking the open group closes it, and clicking another group
    // opens it and closes the previous one. For example, with "stock" open, clicking "client"
    // leaves only "client" open.
    m_openGroup = m_openGroup == group ? QString() : group;
    refreshHighlights(true);
}

// m_openGroup is not changed, so the group holding the chosen item stays open.
void Sidebar::_selectSubItem(const QString &group, const QString &label)
{
    m_activeGroup = group;
    m_activeSubItem = label;
    refreshHighlights(true);
    emit subItemSelected(1, label);
}

// Recomputes every row from the state fields alone, so any order of state changes before this call
// gives the same result.
void Sidebar::refreshHighlights(bool animate)
{
    // A page named by its label highlights that entry alone; a sub-item's page no entry.
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
        // For example, with no current entry, no active sub-item and m_selectedIndex 9, the
        // settings entry is highlighted and the logout entry, which also has index 9, is skipped
        // as a danger row.
        const bool current = m_currentEntry.isEmpty() ? m_activeSubItem.isEmpty() && !it.value()->isDanger() &&
                                                            it.value()->index() == m_selectedIndex
                                                      : it.key() == m_currentEntry;
        it.value()->setHighlighted(current, animate);
    }
    // A header can be open and active at the same time; its paintEvent decides how the two look
    // together.
    for (auto it = m_headers.cbegin(); it != m_headers.cend(); ++it)
        it.value()->setState(it.key() == m_openGroup, it.key() == m_activeGroup, animate);
    for (auto it = m_subLists.cbegin(); it != m_subLists.cend(); ++it)
        it.value()->setOpen(it.key() == m_openGroup, animate);
    for (SubItemRow *row : std::as_const(m_subItems))
        row->setHighlighted(row->group() == m_activeGroup && row->label() == m_activeSubItem, animate);
}

void Sidebar::_showLogoutDialog()
{
    // While m_logoutDialog is set, further clicks on the logout entry do nothing.
    if (m_logoutDialog)
        return;
    Kit::DialogLook look;
    look.width = 380;
    look.radius = 20;
    look.margins = QMargins(24, 22, 24, 18);
    look.veil = 90;
    auto *dialog = new Kit::ActionDialog(look, this);
    dialog->setObjectName(QStringLiteral("logoutDialog"));
    dialog->setWindowTitle(QStringLiteral("Déconnexion"));
    Kit::DialogHeader head;
    head.icon = Icons::Icon::Logout;
    head.iconColour = kRed;
    head.iconSize = 20;
    head.badge = 40;
    head.badgeFill = kLightRed;
    head.title = QStringLiteral("Déconnexion");
    head.titleName = QStringLiteral("titleLabel");
    head.titleFont = Theme::font(18, QFont::Bold);
    dialog->addHeader(head);
    dialog->addSpacing(14);
    Kit::DialogText text;
    text.text = QStringLiteral("Voulez-vous vous déconnecter ?");
    text.font = Theme::font(14);
    text.colour = Theme::textGrey;
    text.objectName = QStringLiteral("messageLabel");
    dialog->addText(text);
    dialog->addSpacing(14);
    Kit::DialogButtons b;
    b.equal = false;
    b.spacing = 6;
    b.height = 0;
    b.font = Theme::font(14, QFont::DemiBold);
    b.cancelOutlined = false;
    b.cancelColour = QColor(0x6B, 0x72, 0x80);
    b.cancelHover = QColor(0xF3, 0xF4, 0xF6);
    b.cancelFont = Theme::font(14, QFont::Medium);
    b.cancelPadding = QStringLiteral("8px 14px");
    b.actionText = QStringLiteral("Déconnecter");
    b.actionName = QStringLiteral("deconnecterButton");
    b.actionColour = kRed;
    b.actionHover = QColor(0xB9, 0x1C, 0x1C);
    b.actionPadding = QStringLiteral("8px 18px");
    dialog->setButtons(b);
    // Stored before open(), so clicks that arrive while the dialog is showing hit the guard above.
    m_logoutDialog = dialog;
    // Confirming starts the logout coroutine.
    dialog->onConfirm([this] { logout(); });
    dialog->open();
}

QCoro::Task<> Sidebar::logout()
{
    // The sidebar may be destroyed while the token is being removed. The guarded pointer is
    // checked after the await so that nothing is emitted from a dead object.
    QPointer<Sidebar> self(this);
    // Only the token goes: the user record stays until the next sign-in. The
    // removal cannot fail: where the credential store refuses, the token it
    // held in memory goes.
    co_await LocalStore::instance().removeToken();
    if (!self)
        co_return;
    // Emitted only after the token removal has finished.
    emit loggedOut();
}
