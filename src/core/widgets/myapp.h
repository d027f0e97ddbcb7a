#pragma once

#include <QWidget>
#include <functional>

class NavigationStack;

// The application window: title, colours, Poppins, and the navigation stack
// that opens on the sign-in page.
class MyApp : public QWidget
{
    Q_OBJECT
public:
    using ScreenFactory = std::function<QWidget *()>;
    explicit MyApp(QWidget *parent = nullptr);
    NavigationStack *navigation() const { return m_stack; }

    // The first screen; the sign-in page registers itself.
    static void setHomeFactory(ScreenFactory factory);
    static QWidget *createHome();

private:
    NavigationStack *m_stack;
};
