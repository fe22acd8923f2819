#include "pages/lumoraapplication.h"
#include "platform/programcommandline.h"
#include "show/mainwindow.h"
#include "show/pagerender.h"
#include "show/showcommandline.h"

int main(int argc, char *argv[])
{
    // Help, version and mistakes are answered before the application object exists, which
    // would need a display.
    const QStringList arguments = programArguments(argc, argv);
    const ShowCommandLine line = ShowCommandLine::parse(arguments);
    if (line.action != CommandLineAction::Run)
        return answerCommandLine(line.action, line.text);
    if (line.form == ShowCommandLine::Form::RenderPage)
        return PageRender::run(argc, argv, line.render);
    LumoraApplication app(argc, argv);
    QObject::connect(&app, &QApplication::lastWindowClosed, &app, &QApplication::quit);
    // The whole line as given: the window reads it with the same parser, which passes over
    // Qt's own options just as it did here.
    MainWindow window(arguments);
    window.show();
    return app.exec();
}
