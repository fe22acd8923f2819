#include "dialogs/custommessagebox.h"
#include "pages/lumoraapplication.h"
#include "platform/presentationlaunch.h"
#include "starter/startercommandline.h"
#include "starter/starterlaunch.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>

int main(int argc, char *argv[])
{
    // Answered before the application object exists, which would need a display.
    const CommandLineRequest request = parseStarterCommandLine(programArguments(argc, argv));
    if (request.action != CommandLineAction::Run)
        return answerCommandLine(request.action, request.text);
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    // A plain application object, not the programs' shared one: that one records its own
    // folder as the player's under the settings key "show", and an exported presentation
    // lies in a project's folder, where no player is.
    QApplication app(argc, argv);
    app.setWindowIcon(QIcon(QStringLiteral(":/res/icon.ico")));
    app.setStyleSheet(LumoraApplication::styleSheetText());

    const QString error =
        startExportedPresentation(QCoreApplication::applicationFilePath(), playerProgram());
    if (error.isEmpty())
        return 0;
    CustomMessageBox box;
    box.showMessage(QStringLiteral("错误"), error, CustomMessageBox::Critical, QMessageBox::Ok);
    return 1;
}
