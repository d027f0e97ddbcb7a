#include "core/widgets/startup.h"
#include "screens/app/myapp.h"

#include <QApplication>

int main(int argc, char **argv)
{
    FontSetUp fonts;
    QApplication app(argc, argv);
    MyApp::prepare();
    startUp(app, &fonts);
    MyApp window;
    window.resize(1280, 800);
    reportFirstFrame(&window);
    window.show();
    return app.exec();
}
