/*
 * Installs one application-wide event filter that sees every object's events. When focus arrives
 * from the keyboard, it parents a single reusable Ring to the focused control and keeps it
 * covering that control through resizes. Losing focus, a mouse press anywhere, or focus landing on
 * a control without a ring hides it. The same filter turns a plain Return, or keypad Enter, on a
 * focused button into a click.
 */
#include "core/widgets/keyboard.h"

#include "core/widgets/theme.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>

namespace {

// Drawn over the focused control, inside its edge, so that no clipping by its
// parent hides it; it ignores the mouse.
class Ring : public QWidget
{
public:
    // A child of the control, so it moves, clips and is destroyed with it. Ignoring the mouse and
    // never taking focus keeps it from altering the events the filter reacts to.
    explicit Ring(QWidget *target)
        : QWidget(target)
    {
        setObjectName(QStringLiteral("focusRing"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor c = Theme::brand;
        p.setPen(QPen(c, 2));
        p.setBrush(Qt::NoBrush);
        // Capped at half the height, so a control 14 pixels tall gets radius 7 and a pill-shaped
        // outline.
        const qreal radius = qMin<qreal>(10, height() / 2.0);
        // The one-pixel inset centres the 2-pixel pen so the whole stroke stays inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius, radius);
    }
};

// A ring only for controls reachable by Tab: buttons, line edits and drop-downs, plus any other
// widget whose "focusRing" property is true. Item views never get one.
bool wantsRing(const QWidget *w)
{
    if (!w || !(w->focusPolicy() & Qt::TabFocus))
        return false;
    // Lists and tables show their own current item; a page taking the focus is no control.
    if (qobject_cast<const QAbstractItemView *>(w))
        return false;
    if (qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLineEdit *>(w) ||
        qobject_cast<const QComboBox *>(w))
        return true;
    // Custom controls (menu entries) that take Tab and act on keys.
    return w->property("focusRing").toBool();
}

class KeyboardFilter : public QObject
{
public:
    using QObject::QObject;

    QPointer<Ring> ring;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress: {
            auto *key = static_cast<QKeyEvent *>(event);
            // Keypad Enter carries KeypadModifier, so each key is accepted only with exactly its
            // own modifier. Auto-repeat is skipped so holding the key clicks once.
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !key->isAutoRepeat() &&
                key->modifiers() == (key->key() == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier)) {
                auto *button = qobject_cast<QAbstractButton *>(watched);
                if (button && button->hasFocus() && button->isEnabled() && button->isVisible()) {
                    button->click();
                    // Consumed so the button and its dialog do not also handle the same key.
                    return true;
                }
            }
            break;
        }
        case QEvent::FocusIn: {
            auto *w = qobject_cast<QWidget *>(watched);
            const auto reason = static_cast<QFocusEvent *>(event)->reason();
            // Focus given by a click, a closing popup or window activation hides the ring instead
            // of showing it.
            if (w && w->hasFocus() && wantsRing(w) && reason != Qt::MouseFocusReason &&
                reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                showRing(w);
            else if (w && w->hasFocus())
                hideRing();
            break;
        }
        case QEvent::FocusOut:
            if (ring && watched == ring->parentWidget())
                hideRing();
            break;
        case QEvent::Resize:
            if (ring && watched == ring->parentWidget())
                ring->setGeometry(ring->parentWidget()->rect());
            break;
        case QEvent::MouseButtonPress:
            hideRing();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void showRing(QWidget *w)
    {
        // The guarded pointer becomes null once the control owning the ring is deleted, and a new
        // ring is made.
        if (!ring)
            ring = new Ring(w);
        else if (ring->parentWidget() != w)
            ring->setParent(w);
        ring->setGeometry(w->rect());
        ring->raise();
        // show() is needed because reparenting hides a widget; raise keeps the ring above the
        // control's own children.
        ring->show();
    }
    void hideRing()
    {
        if (ring)
            ring->hide();
    }
};

// Owned by the application object, which deletes it; also the guard that makes install() act once.
KeyboardFilter *g_filter = nullptr;

} // namespace

namespace Keyboard {

void install()
{
    // Does nothing before a QApplication exists, so it must be called after one is built.
    if (g_filter || !qApp)
        return;
    g_filter = new KeyboardFilter(qApp);
    qApp->installEventFilter(g_filter);
}

QWidget *ringAround(const QWidget *target)
{
    if (!g_filter || !g_filter->ring || g_filter->ring->parentWidget() != target ||
        !g_filter->ring->isVisibleTo(target))
        return nullptr;
    return g_filter->ring;
}

} // namespace Keyboard
