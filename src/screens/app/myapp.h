#pragma once

#include <QWidget>

class NavigationStack;

// The application window: title, colours, Poppins, and the navigation stack
// that opens on the sign-in page.
class MyApp : public QWidget
{
    Q_OBJECT
public:
    explicit MyApp(QWidget *parent = nullptr);
    NavigationStack *navigation() const { return m_stack; }

    // The first screen: the sign-in page.
    static QWidget *createHome();
    // What the first screen can make before any font is ready.
    static void prepare();

private:
    NavigationStack *m_stack;
};
