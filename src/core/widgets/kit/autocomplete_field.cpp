#include "core/widgets/kit/autocomplete_field.h"

#include "core/format.h"
#include "core/widgets/icons.h"
#include "core/widgets/kit/form_kit.h"
#include "core/widgets/theme.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTimer>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <QtMath>
#include <utility>

namespace Kit {

namespace {

bool isEnterKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// A held key, pressed and released on `to` as the keyboard would.
void typeKey(QWidget *to, int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(to, &press);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(to, &up);
}

} // namespace

// The option panel: a child of the field's window raised over the page. It takes
// no focus and no keys; the field drives it.
class AutocompletePopup : public QWidget
{
public:
    static constexpr int kShadow = 8;
    static constexpr int kPad = 6;
    static constexpr int kStatusHeight = 52;

    AutocompletePopup(AutocompleteField *field, QWidget *window)
        : QWidget(window)
        , m_field(field)
        , m_spin(new QVariantAnimation(this))
    {
        setObjectName(QStringLiteral("autocompletePopup"));
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_NoMousePropagation);
        m_spin->setStartValue(0.0);
        m_spin->setEndValue(360.0);
        m_spin->setDuration(900);
        m_spin->setLoopCount(-1);
        connect(m_spin, &QVariantAnimation::valueChanged, this, [this] { update(); });
        hide();
    }

    QRect box() const { return rect().adjusted(kShadow, kShadow / 2, -kShadow, -kShadow); }

    int contentHeight() const
    {
        const int n = int(m_field->m_options.size());
        return n > 0 ? n * m_field->m_rowHeight + 2 * kPad : kStatusHeight;
    }

    void place()
    {
        QWidget *window = parentWidget();
        const int width = m_field->m_popupWidth > 0 ? m_field->m_popupWidth : m_field->width();
        const int height = qMin(m_field->m_popupMaxHeight, contentHeight());
        const QPoint at = m_field->mapTo(window, QPoint(0, m_field->height() + 4));
        setGeometry(at.x() - kShadow, at.y() - kShadow / 2, width + 2 * kShadow, height + kShadow / 2 + kShadow);
        clampScroll();
    }

    void showStatus()
    {
        const bool spinning = isVisible() && m_field->m_options.isEmpty() && m_field->m_searching;
        if (spinning && m_spin->state() != QAbstractAnimation::Running)
            m_spin->start();
        else if (!spinning)
            m_spin->stop();
    }

    void ensureHighlightVisible()
    {
        const int rowH = m_field->m_rowHeight;
        const int top = m_field->m_highlight * rowH;
        const int visible = box().height() - 2 * kPad;
        if (top < m_scroll)
            m_scroll = top;
        else if (top + rowH > m_scroll + visible)
            m_scroll = top + rowH - visible;
        clampScroll();
        update();
    }

    int rowAt(const QPoint &pos) const
    {
        const QRect b = box();
        if (!b.contains(pos) || m_field->m_options.isEmpty())
            return -1;
        const int y = pos.y() - b.top() - kPad + m_scroll;
        if (y < 0)
            return -1;
        const int index = y / m_field->m_rowHeight;
        return index < m_field->m_options.size() ? index : -1;
    }

    QRect rowRect(int index) const
    {
        const QRect b = box();
        return QRect(b.left(), b.top() + kPad + index * m_field->m_rowHeight - m_scroll, b.width(),
                     m_field->m_rowHeight);
    }

    void resetScroll() { m_scroll = 0; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF b = QRectF(box()).adjusted(0.5, 0.5, -0.5, -0.5);
        // Raised: a soft shadow below the panel.
        p.setPen(Qt::NoPen);
        for (int i = kShadow; i >= 1; --i) {
            p.setBrush(QColor(0, 0, 0, 5));
            p.drawRoundedRect(b.translated(0, 3).adjusted(-i / 2.0, -i / 2.0, i / 2.0, i / 2.0), 12 + i / 2.0,
                              12 + i / 2.0);
        }
        QPainterPath path;
        path.addRoundedRect(b, 12, 12);
        p.fillPath(path, Qt::white);
        p.save();
        p.setClipPath(path);
        const QList<AutocompleteField::Option> &options = m_field->m_options;
        if (options.isEmpty()) {
            paintStatus(p, b.toRect());
        } else {
            // A highlight past the end (the options changed) goes back to the first.
            if (m_field->m_highlight >= options.size())
                m_field->m_highlight = 0;
            const AutocompleteField::RowPainter &painter = m_field->m_rowPainter;
            for (int i = 0; i < options.size(); ++i) {
                const QRect r = rowRect(i);
                if (r.bottom() < b.top() || r.top() > b.bottom())
                    continue;
                p.save();
                painter(p, r, options.at(i), i, i == m_field->m_highlight);
                p.restore();
            }
        }
        p.restore();
        p.setPen(QPen(Theme::grey300, 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }

    void paintStatus(QPainter &p, const QRect &b)
    {
        const QString text = m_field->statusText();
        const QFont font = Theme::font(13);
        p.setFont(font);
        if (m_field->m_searching) {
            // The spinner before the words, the two centred together.
            constexpr int spinner = 18;
            constexpr int gap = 10;
            const int textWidth = qCeil(QFontMetricsF(font).horizontalAdvance(text));
            const int left = b.center().x() - (spinner + gap + textWidth) / 2;
            const QRectF arc(left, b.center().y() - spinner / 2.0, spinner, spinner);
            QPen pen(Theme::brand, 2.5);
            pen.setCapStyle(Qt::RoundCap);
            p.setPen(pen);
            p.drawArc(arc, int(-m_spin->currentValue().toReal() * 16), 270 * 16);
            p.setPen(Theme::textGrey);
            p.drawText(QRect(left + spinner + gap, b.top(), textWidth + 1, b.height()),
                       int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip), text);
            return;
        }
        p.setPen(Theme::textGrey);
        p.drawText(b, Qt::AlignCenter, text);
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        event->accept();
        const int index = rowAt(event->position().toPoint());
        // The press may have moved the focus to an ancestor; it goes back first.
        if (!m_field->hasFocus())
            m_field->setFocus(Qt::MouseFocusReason);
        if (index >= 0 && event->button() == Qt::LeftButton)
            m_field->pick(index);
    }

    void wheelEvent(QWheelEvent *event) override
    {
        m_scroll -= event->angleDelta().y() / 120 * m_field->m_rowHeight;
        clampScroll();
        update();
        event->accept();
    }

    void showEvent(QShowEvent *) override { showStatus(); }
    void hideEvent(QHideEvent *) override { m_spin->stop(); }

private:
    void clampScroll()
    {
        const int visible = box().height() - 2 * kPad;
        const int total = int(m_field->m_options.size()) * m_field->m_rowHeight;
        m_scroll = qBound(0, m_scroll, qMax(0, total - visible));
    }

    AutocompleteField *m_field;
    QVariantAnimation *m_spin;
    int m_scroll = 0;
};

void AutocompleteField::paintRowBackground(QPainter &p, const QRect &r, int index, bool highlighted)
{
    if (highlighted) {
        p.fillRect(r, readOnlyFill);
        p.fillRect(QRect(r.left(), r.top(), 3, r.height()), Theme::brand);
    } else if (index % 2 == 1) {
        p.fillRect(r, QColor(0xFA, 0xFB, 0xFC));
    }
}

// ------------------------------------------------------------------- field

AutocompleteField::AutocompleteField(QWidget *parent)
    : QLineEdit(parent)
{
    m_rowPainter = [](QPainter &p, const QRect &r, const Option &option, int index, bool highlighted) {
        paintRowBackground(p, r, index, highlighted);
        p.setPen(highlighted ? Theme::brand : Theme::textDark);
        p.setFont(Theme::font(13.5, highlighted ? QFont::DemiBold : QFont::Medium));
        const QRect t = r.adjusted(14, 0, -14, 0);
        p.drawText(t, Qt::AlignVCenter | Qt::AlignLeft,
                   p.fontMetrics().elidedText(option.text, Qt::ElideRight, t.width()));
    };
    // A page that never moves the focus after a pick does not keep the keys for ever.
    m_handOffLimit = new QTimer(this);
    m_handOffLimit->setSingleShot(true);
    m_handOffLimit->setInterval(1000);
    connect(m_handOffLimit, &QTimer::timeout, this, [this] {
        if (m_hold == Hold::HandOff)
            release(this);
    });
    connect(this, &QLineEdit::textEdited, this, &AutocompleteField::edited);
    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_hasPick && text != m_pickedText)
            clearPick();
    });
}

AutocompleteField::~AutocompleteField()
{
    // The panel lives in the window, not in the field.
    delete m_popup.data();
}

bool AutocompleteField::matches(const QString &optionText, const QString &typed)
{
    return optionText.toLower().contains(typed.toLower());
}

QList<AutocompleteField::Option> AutocompleteField::filterOptions(const QList<Option> &source, const QString &typed)
{
    QList<Option> out;
    for (const Option &o : source) {
        if (matches(o.text, typed))
            out.append(o);
    }
    return out;
}

void AutocompleteField::setSource(const QList<Option> &source)
{
    m_localMode = true;
    m_source = source;
}

void AutocompleteField::setOptions(const QList<Option> &options)
{
    m_options = options;
    m_highlight = 0;
    if (m_popup)
        m_popup->resetScroll();
    refreshPopup();
    // The results an Enter waited for.
    if (m_hold == Hold::Results && !m_searching) {
        if (text() == m_enterText && !m_options.isEmpty())
            pickByKey(0);
        else
            release(this); // nothing to pick: what was typed goes on into the field
    }
}

void AutocompleteField::setHandOff(QWidget *next)
{
    if (m_handOff)
        m_handOff->removeEventFilter(this);
    m_handOff = next;
    if (next)
        next->installEventFilter(this);
}

void AutocompleteField::setSearching(bool searching)
{
    m_searching = searching;
    refreshPopup();
}

QString AutocompleteField::statusText() const
{
    if (!m_options.isEmpty())
        return QString();
    return m_searching ? searchingText() : m_emptyText;
}

void AutocompleteField::setEmptyText(const QString &text)
{
    m_emptyText = text;
    refreshPopup();
}

void AutocompleteField::setPopupWidth(int width)
{
    m_popupWidth = width;
    refreshPopup();
}

void AutocompleteField::setPopupMaxHeight(int height)
{
    m_popupMaxHeight = height;
    refreshPopup();
}

void AutocompleteField::setRowHeight(int height)
{
    m_rowHeight = qMax(1, height);
    refreshPopup();
}

void AutocompleteField::setRowPainter(RowPainter painter)
{
    if (painter)
        m_rowPainter = std::move(painter);
    refreshPopup();
}

AutocompleteField::RowPainter AutocompleteField::personRowPainter(Icons::Icon icon)
{
    return [icon](QPainter &p, const QRect &r, const Option &option, int index, bool highlighted) {
        paintRowBackground(p, r, index, highlighted);
        p.setRenderHint(QPainter::Antialiasing);
        const QRect avatar(r.left() + 14, r.center().y() - 15, 30, 30);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x0D, 0xAA, 0x1F, 0x1F));
        p.drawEllipse(avatar);
        Icons::paint(p, icon, QRectF(avatar).adjusted(7, 7, -7, -7), Theme::darkGreen);
        const QString phone = Format::text(option.record.toJsonObject().value(QStringLiteral("telephone")));
        const QRect text = r.adjusted(avatar.right() + 12 - r.left(), 6, -14, -6);
        p.setPen(highlighted ? Theme::brand : Theme::textDark);
        p.setFont(Theme::font(13.5, QFont::Bold));
        const QRect top = phone.isEmpty() ? text : QRect(text.left(), text.top(), text.width(), text.height() / 2);
        p.drawText(top, Qt::AlignLeft | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(option.text, Qt::ElideRight, top.width()));
        if (!phone.isEmpty()) {
            p.setPen(Theme::textGrey);
            p.setFont(Theme::font(12));
            p.drawText(QRect(text.left(), top.bottom(), text.width(), text.height() / 2),
                       Qt::AlignLeft | Qt::AlignVCenter, phone);
        }
    };
}

bool AutocompleteField::isPopupVisible() const
{
    return m_popup && m_popup->isVisible();
}

bool AutocompleteField::isOffering() const
{
    return isPopupVisible() && !m_options.isEmpty();
}

QWidget *AutocompleteField::popup() const
{
    return m_popup;
}

void AutocompleteField::pick(int index)
{
    if (index < 0 || index >= m_options.size())
        return;
    const Option option = m_options.at(index);
    m_suppressed = true;
    // The text first: its change must not drop the record picked with it.
    m_hasPick = false;
    setText(option.text);
    // From its start, which tells products and namesakes apart: selected from the
    // end back to the start, so that the caret shows the start, the next key
    // replaces the pick and Backspace clears it.
    setSelection(int(text().size()), -int(text().size()));
    m_hasPick = true;
    m_picked = option.record;
    m_pickedText = option.text;
    m_highlight = index;
    refreshPopup();
    emit picked(option.text, option.record);
}

void AutocompleteField::pickByKey(int index)
{
    // What is typed from here until the page has moved the focus on goes there.
    const bool handOff = m_handOff && m_handOff->isVisible() && m_handOff->isEnabled() && !m_handOff->hasFocus();
    m_hold = handOff ? Hold::HandOff : Hold::None;
    if (handOff)
        m_handOffLimit->start();
    pick(index);
    // A page that moved the focus at once has already taken the keys (eventFilter).
    if (!handOff)
        release(this);
}

void AutocompleteField::release(QWidget *target)
{
    m_hold = Hold::None;
    m_enterText.clear();
    m_handOffLimit->stop();
    const QList<HeldKey> held = std::exchange(m_held, {});
    if (!target || held.isEmpty())
        return;
    // Once what the focus's arrival started is done: the page and the field's own
    // rule select the quantity's "1" in the turn after the focus came (see
    // Kit::selectNumberOnFocus), and the first digit must replace it, not be selected.
    QPointer<QWidget> to(target);
    QTimer::singleShot(0, this, [this, to, held] {
        QTimer::singleShot(0, this, [to, held] {
            for (const HeldKey &k : held) {
                if (!to)
                    return;
                typeKey(to, k.key, k.modifiers, k.text);
            }
        });
    });
}

void AutocompleteField::clearPick()
{
    if (!m_hasPick)
        return;
    m_hasPick = false;
    m_picked = QVariant();
    m_pickedText.clear();
    emit pickDropped();
}

void AutocompleteField::closePopup()
{
    m_suppressed = true;
    refreshPopup();
}

void AutocompleteField::edited(const QString &text)
{
    // Another text (a paste, the clear button): the Enter waited for the old one.
    if (m_hold == Hold::Results)
        release(nullptr);
    m_suppressed = false;
    if (m_localMode) {
        m_options = (text.isEmpty() && !m_offerAllWhenEmpty) ? QList<Option>() : filterOptions(m_source, text);
        m_highlight = 0;
        if (m_popup)
            m_popup->resetScroll();
    }
    refreshPopup();
    emit userEdited(text);
}

bool AutocompleteField::wantsPopup() const
{
    if (m_suppressed || !hasFocus() || !isVisible())
        return false;
    if (!m_options.isEmpty())
        return true;
    // Without options: the spinner or the empty text of a search that was typed.
    if (m_localMode || text().trimmed().isEmpty())
        return false;
    return m_searching || !m_emptyText.isEmpty();
}

AutocompletePopup *AutocompleteField::ensurePopup()
{
    QWidget *win = window();
    if (m_popup && m_popup->parentWidget() != win) {
        delete m_popup.data();
        m_popup = nullptr;
    }
    if (!m_popup) {
        m_popup = new AutocompletePopup(this, win);
        if (m_window)
            m_window->removeEventFilter(this);
        m_window = win;
        win->installEventFilter(this);
    }
    return m_popup;
}

void AutocompleteField::refreshPopup()
{
    if (!wantsPopup()) {
        if (m_popup)
            m_popup->hide();
        return;
    }
    AutocompletePopup *p = ensurePopup();
    watchAncestors();
    p->place();
    p->show();
    p->raise();
    p->ensureHighlightVisible();
    p->showStatus();
    p->update();
}

void AutocompleteField::watchAncestors()
{
    QList<QPointer<QWidget>> now;
    for (QWidget *w = parentWidget(); w && !w->isWindow(); w = w->parentWidget())
        now.append(w);
    if (now == m_ancestors)
        return;
    for (const QPointer<QWidget> &w : std::as_const(m_ancestors))
        if (w)
            w->removeEventFilter(this);
    m_ancestors = now;
    for (QWidget *w : std::as_const(now)) {
        w->installEventFilter(this);
        if (auto *area = qobject_cast<QAbstractScrollArea *>(w)) {
            connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, &AutocompleteField::pageScrolled,
                    Qt::UniqueConnection);
            connect(area->horizontalScrollBar(), &QScrollBar::valueChanged, this, &AutocompleteField::pageScrolled,
                    Qt::UniqueConnection);
        }
    }
}

void AutocompleteField::pageScrolled()
{
    // The panel would stay over whatever the scroll brought under it.
    if (isPopupVisible())
        closePopup();
}

bool AutocompleteField::waitsOnEnter() const
{
    return m_searching && !m_localMode && !text().trimmed().isEmpty();
}

bool AutocompleteField::holdKey(QKeyEvent *event)
{
    const int key = event->key();
    const QString typed = event->text();
    const bool printable = !typed.isEmpty() && typed.at(0).isPrint() &&
                           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (!printable && !isEnterKey(key)) {
        // Any other key (Backspace, Esc, an arrow, a shortcut) is meant for this
        // field: the hold ends, what was held goes into the field first, then this key.
        const QList<HeldKey> held = std::exchange(m_held, {});
        m_hold = Hold::None;
        m_enterText.clear();
        m_handOffLimit->stop();
        for (const HeldKey &k : held)
            typeKey(this, k.key, k.modifiers, k.text);
        return false;
    }
    m_held.append(HeldKey{key, event->modifiers(), typed});
    event->accept();
    return true;
}

bool AutocompleteField::handleKey(QKeyEvent *event)
{
    if (m_hold != Hold::None && holdKey(event))
        return true;
    if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        return false;
    const int key = event->key();
    const bool enter = isEnterKey(key);
    // An Enter on a search still on its way picks its first result once it comes.
    if (enter && waitsOnEnter()) {
        event->accept();
        if (!event->isAutoRepeat()) {
            m_hold = Hold::Results;
            m_enterText = text();
            m_held.clear();
        }
        return true;
    }
    if (!isOffering())
        return false;
    if (key != Qt::Key_Down && key != Qt::Key_Up && key != Qt::Key_Tab && !enter)
        return false;
    event->accept();
    // A held key does not run through the options.
    if (event->isAutoRepeat())
        return true;
    const int n = int(m_options.size());
    if (m_highlight >= n)
        m_highlight = 0;
    if (key == Qt::Key_Down) {
        if (n >= 2)
            m_highlight = (m_highlight + 1) % n;
    } else if (key == Qt::Key_Up) {
        if (n >= 2)
            m_highlight = (m_highlight + n - 1) % n;
    } else {
        pickByKey(m_highlight);
        return true;
    }
    m_popup->ensureHighlightVisible();
    return true;
}

bool AutocompleteField::event(QEvent *event)
{
    // Before QWidget::event, which would take Tab for the focus chain.
    if (event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent *>(event)))
        return true;
    if (event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const bool ours =
            m_hold != Hold::None || (isEnterKey(key) && waitsOnEnter()) ||
            (isOffering() && (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Tab || isEnterKey(key)));
        if (ours) {
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void AutocompleteField::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // Back in a picked field by the keyboard or the program: the pick selected
    // from its start, as the pick left it (a click places the caret where it falls).
    if (m_hasPick && event->reason() != Qt::MouseFocusReason)
        setSelection(int(text().size()), -int(text().size()));
    refreshPopup();
}

void AutocompleteField::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // The focus left elsewhere than the page's own move: what was held for the
    // results goes into this field, what was held for the hand-off is dropped.
    if (m_hold == Hold::Results)
        release(this);
    else if (m_hold == Hold::HandOff && QApplication::focusWidget() != m_handOff)
        release(nullptr);
    // Checked once the event is over: a press on the panel gives the focus back.
    QTimer::singleShot(0, this, [this] {
        if (!hasFocus() && m_popup)
            m_popup->hide();
    });
}

void AutocompleteField::hideEvent(QHideEvent *event)
{
    QLineEdit::hideEvent(event);
    release(nullptr);
    if (m_popup)
        m_popup->hide();
}

void AutocompleteField::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    if (isPopupVisible())
        m_popup->place();
}

void AutocompleteField::moveEvent(QMoveEvent *event)
{
    QLineEdit::moveEvent(event);
    if (isPopupVisible())
        m_popup->place();
}

bool AutocompleteField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_handOff && event->type() == QEvent::FocusIn && m_hold == Hold::HandOff)
        release(m_handOff);
    if (watched == m_window && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest) &&
        isPopupVisible())
        m_popup->place();
    // A layout that moves a card above the field: the panel follows it.
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && isPopupVisible() &&
        m_ancestors.contains(qobject_cast<QWidget *>(watched)))
        m_popup->place();
    return QLineEdit::eventFilter(watched, event);
}

} // namespace Kit
