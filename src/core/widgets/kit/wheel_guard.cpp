#include "core/widgets/kit/wheel_guard.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QWheelEvent>

namespace Kit::WheelGuard {

namespace {

// Combo boxes, spin boxes and their kin (QDateEdit, QTimeEdit are spin boxes).
bool isValueField(const QWidget *w)
{
    return qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w);
}

// The field a wheel event reaches: the field itself, or its line edit.
QWidget *guardedField(QObject *target)
{
    auto *w = qobject_cast<QWidget *>(target);
    for (int depth = 0; w && depth < 2; ++depth, w = w->parentWidget()) {
        if (w->isWindow())
            return nullptr; // an open popup is a window of its own: it scrolls its list
        if (isValueField(w))
            return w;
    }
    return nullptr;
}

class Filter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish) {
            // A click or Tab gives the focus; the wheel does not.
            if (auto *w = qobject_cast<QWidget *>(watched); w && isValueField(w) && w->focusPolicy() == Qt::WheelFocus)
                w->setFocusPolicy(Qt::StrongFocus);
            return false;
        }
        if (event->type() != QEvent::Wheel)
            return false;
        QWidget *field = guardedField(watched);
        if (!field)
            return false;
        // The event reaches the line edit first, then the field: it is handled once,
        // where it lands first.
        auto *wheel = static_cast<QWheelEvent *>(event);
        for (QWidget *up = field->parentWidget(); up; up = up->parentWidget()) {
            if (auto *area = qobject_cast<QAbstractScrollArea *>(up)) {
                QWidget *viewport = area->viewport();
                QWheelEvent copy(viewport->mapFromGlobal(wheel->globalPosition()), wheel->globalPosition(),
                                 wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(), wheel->modifiers(),
                                 wheel->phase(), wheel->inverted(), wheel->source());
                QCoreApplication::sendEvent(viewport, &copy);
                break;
            }
        }
        return true;
    }
};

QPointer<Filter> g_filter;

} // namespace

void install()
{
    if (g_filter || !qApp)
        return;
    g_filter = new Filter(qApp);
    qApp->installEventFilter(g_filter);
    // Fields made before the install.
    for (QWidget *w : QApplication::allWidgets())
        if (isValueField(w) && w->focusPolicy() == Qt::WheelFocus)
            w->setFocusPolicy(Qt::StrongFocus);
}

} // namespace Kit::WheelGuard
