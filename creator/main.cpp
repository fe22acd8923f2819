#include "creator/creatorcommandline.h"
#include "creator/mainwindow.h"
#include "pages/lumoraapplication.h"

#include <QIcon>

int main(int argc, char *argv[])
{
    // Answered before the application object exists, which would need a display.
    const CommandLineRequest request = parseCreatorCommandLine(programArguments(argc, argv));
    if (request.action != CommandLineAction::Run)
        return answerCommandLine(request.action, request.text);
    LumoraApplication app(argc, argv);
    // The designer has an icon of its own beside the player's.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/res/icon.png")));
    MainWindow window;
    window.show();
    return app.exec();
}
