#include "creator/mainwindow.h"
#include "pages/lumoraapplication.h"

int main(int argc, char *argv[])
{
    LumoraApplication app(argc, argv);
    MainWindow window;
    window.show();
    return app.exec();
}
