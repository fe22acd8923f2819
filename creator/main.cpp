#include "creator/mainwindow.h"
#include "pages/lumoraapplication.h"

#include <QIcon>

int main(int argc, char *argv[])
{
    LumoraApplication app(argc, argv);
    // The designer has an icon of its own beside the player's.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/res/icon.png")));
    MainWindow window;
    window.show();
    return app.exec();
}
