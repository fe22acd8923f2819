#pragma once

#include "platform/programcommandline.h"
#include "show/renderrequest.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// How the player was asked to play: opened interactively or by a file, in presentation mode
// (mode letter "p": full screen, Escape quits) or in a window (mode letter "s").
enum class PlayMode
{
    Interactive = 0,
    Presentation = 1,
    Window = 2
};

// What the player's command line asks for. Parsing touches no file and needs no application
// object: the "@file" form of the data argument is only recognised here and read by
// readShowSchemeData().
//
// The forms: "show [options] <project.lmra>"; "show <ignored> <project.lmra>"; and the
// designer's "show p|s <start> <folder> <name> <hex|@file>", taken as it stands whenever its
// first argument is a mode letter and exactly five arguments follow, so a negative start or
// a name beginning with "-" is never read as an option. Elsewhere an argument beginning with
// "-" is an option ("-" alone is an argument, "--" ends the options; "./-x.lmra" is a file).
// "show --render-page <n> --output <file.png> [--size WxH|N] <project.lmra>" draws one page
// into a picture without showing a window.
struct ShowCommandLine
{
    enum class Form
    {
        Empty,       // no project: the window opens empty without a message
        ProjectFile, // a project file path
        SchemeData,  // mode letter, start page, folder, name and the hexadecimal stream
        RenderPage   // draw one page of a project file into a picture (render)
    };
    CommandLineAction action = CommandLineAction::Run;
    QString text; // the help, version or error to print when the action is not Run
    Form form = Form::Empty;
    QString projectFile;
    PlayMode playMode = PlayMode::Interactive;
    int startPage = 0;
    QString folder;
    QString name;
    QString dataArgument; // the fifth argument as given, "@path" included
    PageRenderRequest render;

    static ShowCommandLine parse(const QStringList &arguments);
    static const CommandLineSyntax &syntax();

private:
    static ShowCommandLine fromOperands(const QStringList &operands);
};

// Turns the data argument into the scheme stream. False (with nothing removed but the
// sender's own temporary file) when the file cannot be read or the text is not an even
// number of hexadecimal digits.
bool readShowSchemeData(const QString &dataArgument, QByteArray *stream);
