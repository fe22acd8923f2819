#pragma once

#include <QString>
#include <QStringList>

// An exported presentation is a copy of this runtime with the project appended as a resource.
// Run, it reads its own project and hands it to the player, with the resource folder that lies
// beside it under the same base name.

// What the runtime found: either a message for the user, or the player and its arguments.
struct StarterLaunch
{
    QString error; // empty when the player can be started
    QString program;
    QStringList arguments;
};

// The resource folder of an exported file: in the same folder, named like the file less ".run".
QString exportedProjectFolder(const QString &exportedFile);

// Reads and checks the project carried by exportedFile and builds the player's command line.
// player is the player to use (empty when none was found). May write the scheme file of the
// "@file" form; launchPlayer removes it again when the player does not start.
StarterLaunch prepareLaunch(const QString &exportedFile, const QString &player);

// prepareLaunch, then starts the player. Returns the message for the user, empty on success.
QString startExportedPresentation(const QString &exportedFile, const QString &player);
