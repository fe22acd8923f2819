#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Starting the player with a whole project on its command line: the designer's preview and an
// exported presentation hand it over the same way.

// The player's data form: "P", the page count, the project folder, the project name and the
// stream as lower-case hexadecimal text, or "@" + the path of a file holding that text when it
// is too long for one argument. Empty when that file cannot be written.
QStringList previewArguments(int pageCount, const QString &projectDir, const QString &projectName,
                             const QByteArray &streamBytes);

// True for a file the player can be started from: an executable regular file.
bool isPlayerProgram(const QString &path);

// The player shipped beside the running program, or an empty string when there is none.
QString bundledPlayerProgram();

// The player recorded under the settings key "show" by the last designer or player that ran,
// else the one beside the running program, else the installed one; an empty string when none
// is usable.
QString playerProgram();

// Starts the player detached, by full path. When it cannot be started, the scheme file that
// the arguments hand over is removed again, since no player will ever read and delete it.
bool launchPlayer(const QString &program, const QStringList &arguments);
