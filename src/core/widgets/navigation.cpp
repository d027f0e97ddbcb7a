/*
 * Keeps the window's screens in a stacked widget whose last index is the top. A process-wide
 * pointer to the main stack is what of() falls back to. A helper closes the dialog around a
 * widget, with an optional yes/no result.
 */
#include "core/widgets/navigation.h"

#include <QApplication>
#include <QDialog>
#include <QVariant>

#include <QPointer>

namespace {
// A QPointer, so main() and of() return null rather than a dangling pointer once that stack is
// destroyed.
QPointer<NavigationStack> g_main;
}

NavigationStack::NavigationStack(QWidget *parent)
    : QStackedWidget(parent)
{
    setObjectName(QStringLiteral("navigationStack"));
}

void NavigationStack::push(QWidget *screen)
{
    addWidget(screen);
    setCurrentWidget(screen);
    screen->setFocus();
    emit topChanged(screen);
}

void NavigationStack::pop()
{
    // The bottom screen always stays; popping a stack of zero or one screen does nothing.
    if (count() <= 1)
        return;
    QWidget *last = widget(count() - 1);
    removeWidget(last);
    last->deleteLater();
    setCurrentIndex(count() - 1);
    emit topChanged(top());
}

void NavigationStack::replaceAll(QWidget *screen)
{
    while (count() > 0) {
        QWidget *w = widget(0);
        removeWidget(w);
        w->hide();
        w->deleteLater();
    }
    push(screen);
}

QWidget *NavigationStack::top() const
{
    return count() ? widget(count() - 1) : nullptr;
}

NavigationStack *NavigationStack::of(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *stack = qobject_cast<NavigationStack *>(w))
            return stack;
    }
    return g_main;
}

NavigationStack *NavigationStack::main()
{
    return g_main;
}
void NavigationStack::setMain(NavigationStack *stack)
{
    g_main = stack;
}

void popDialog(QWidget *insideDialog, std::optional<bool> result)
{
    QWidget *from = insideDialog ? insideDialog : QApplication::activeModalWidget();
    for (QWidget *w = from; w; w = w->parentWidget()) {
        if (auto *dialog = qobject_cast<QDialog *>(w)) {
            // Set before accept or reject, so it is readable once exec returns; with no result the
            // property is an invalid QVariant and the dialog rejects.
            dialog->setProperty("popResult", result ? QVariant(*result) : QVariant());
            if (result && *result)
                dialog->accept();
            else
                dialog->reject();
            return;
        }
    }
}
