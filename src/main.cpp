#include "core/widgets/startup.h"
#include "screens/app/myapp.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    startUp(app);
    MyApp window;
    window.resize(1280, 800);
    reportFirstFrame(&window);
    window.show();
    return app.exec();
}
