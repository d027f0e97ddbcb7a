#pragma once

#include <QStackedWidget>

#include <optional>

// The one navigation stack of the window: screens are pushed on it, or the
// whole stack is replaced. Screens below the top stay alive.
class NavigationStack : public QStackedWidget
{
    Q_OBJECT
public:
    explicit NavigationStack(QWidget *parent = nullptr);

    void push(QWidget *screen);
    void pop();
    // Drops every screen (deleted later) and shows this one alone.
    void replaceAll(QWidget *screen);
    QWidget *top() const;
    int depth() const { return count(); }

    // The stack that shows `widget`, or the process's main stack.
    static NavigationStack *of(QWidget *widget);
    static NavigationStack *main();
    static void setMain(NavigationStack *stack);

signals:
    void topChanged(QWidget *screen);
};

// Closes the dialog that holds `insideDialog` (the active modal dialog when
// null): with no result, or with a yes/no result the opener reads from the
// dialog's "popResult" property (false rejects, true accepts).
void popDialog(QWidget *insideDialog, std::optional<bool> result = {});
