#ifndef LUMORA_SHOW_SHOWCOMMANDLINE_H
#define LUMORA_SHOW_SHOWCOMMANDLINE_H

#include <QByteArray>
#include <QString>
#include <QStringList>

// What the player's command line asks for. Parsing touches no file: the "@file" form of
// the data argument is only recognised here and read by readShowSchemeData().
struct ShowCommandLine
{
    enum Form
    {
        Empty,       // no project: the window opens empty without a message
        ProjectFile, // a project file path
        SchemeData   // mode letter, start page, folder, name and the hexadecimal stream
    };
    Form form = Empty;
    QString projectFile;
    int playMode = 0; // 1 presentation ("p"), 2 window ("s")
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

#endif
