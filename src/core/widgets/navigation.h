#pragma once

#include <QStackedWidget>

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
