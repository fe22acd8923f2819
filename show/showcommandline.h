#pragma once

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

// What the player's command line asks for. Parsing touches no file: the "@file" form of
// the data argument is only recognised here and read by readShowSchemeData().
struct ShowCommandLine
{
    enum class Form
    {
        Empty,       // no project: the window opens empty without a message
        ProjectFile, // a project file path
        SchemeData   // mode letter, start page, folder, name and the hexadecimal stream
    };
    Form form = Form::Empty;
    QString projectFile;
    PlayMode playMode = PlayMode::Interactive;
    int startPage = 0;
    QString folder;
    QString name;
    QString dataArgument; // the fifth argument as given, "@path" included

    static ShowCommandLine parse(const QStringList &arguments);
};

// Turns the data argument into the scheme stream. False (with nothing removed but the
// sender's own temporary file) when the file cannot be read or the text is not an even
// number of hexadecimal digits.
bool readShowSchemeData(const QString &dataArgument, QByteArray *stream);
