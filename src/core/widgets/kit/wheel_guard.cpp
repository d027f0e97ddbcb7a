#include "core/widgets/kit/wheel_guard.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QWheelEvent>

namespace Kit::WheelGuard {

namespace {

// The field a wheel event reaches: the combo box or spin box itself, or its line edit.
QWidget *guardedField(QObject *target)
{
    auto *w = qobject_cast<QWidget *>(target);
    for (int depth = 0; w && depth < 2; ++depth, w = w->parentWidget()) {
        if (qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w))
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
            // A click or Tab gives the focus; the wheel alone does not.
            if (auto *w = qobject_cast<QWidget *>(watched);
                w && (qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w))
                && w->focusPolicy() == Qt::WheelFocus)
                w->setFocusPolicy(Qt::StrongFocus);
            return false;
        }
        if (event->type() != QEvent::Wheel)
            return false;
        QWidget *field = guardedField(watched);
        if (!field || field->hasFocus() || field != watched)
            return false;
        // The page under the pointer scrolls instead.
        for (QWidget *up = field->parentWidget(); up; up = up->parentWidget()) {
            if (auto *area = qobject_cast<QAbstractScrollArea *>(up)) {
                auto *wheel = static_cast<QWheelEvent *>(event);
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
        if ((qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w)) && w->focusPolicy() == Qt::WheelFocus)
            w->setFocusPolicy(Qt::StrongFocus);
}

} // namespace Kit::WheelGuard
