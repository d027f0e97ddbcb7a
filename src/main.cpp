/*
 * Program entry: sets up fonts before QApplication exists, runs startup, shows the main window
 * where the stored settings place it, then runs the event loop.
 */
#include "core/store.h"
#include "core/widgets/startup.h"
#include "core/widgets/window_place.h"
#include "screens/app/myapp.h"

#include <QApplication>

int main(int argc, char **argv)
{
    FontSetUp fonts;
    QApplication app(argc, argv);
    MyApp::prepare();
    startUp(app, &fonts);
    MyApp window;
    reportFirstFrame(&window);
    WindowPlace::show(&window, LocalStore::instance().settings());
    return app.exec();
}
