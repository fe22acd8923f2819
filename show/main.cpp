#include "pages/lumoraapplication.h"
#include "show/mainwindow.h"

int main(int argc, char *argv[])
{
    LumoraApplication app(argc, argv);
    QObject::connect(&app, &QApplication::lastWindowClosed, &app, &QApplication::quit);
    MainWindow window(QCoreApplication::arguments());
    window.show();
    return app.exec();
}
