/*
 * Reads the project carried inside an exported runtime, checks it and builds the player's command
 * line. prepareLaunch decodes the embedded hex resource, finds the resource folder beside the
 * file, deserializes the scheme to prove it can be read, checks the player, and asks
 * previewArguments for the arguments. Each failure returns a StarterLaunch holding only the user's
 * message. startExportedPresentation adds the actual start and reduces the outcome to one message,
 * empty on success.
 */
#include "starter/starterlaunch.h"

#include "platform/exeresource.h"
#include "platform/exportfile.h"
#include "platform/presentationlaunch.h"
#include "platform/schemehexfile.h"
#include "scheme/appearscheme.h"

#include <QDir>
#include <QFileInfo>

namespace {

StarterLaunch failure(const QString &message)
{
    StarterLaunch launch;
    launch.error = message;
    return launch;
}

} // namespace

QString exportedProjectFolder(const QString &exportedFile)
{
    const QFileInfo info(exportedFile);
    QString name = info.fileName();
    const QString suffix = QStringLiteral(".run");
    // ".run" is removed only when it is a suffix with something before it: "/a/Demo.run" gives
    // "/a/Demo", while a file named ".run" or "Demo.exe" keeps its whole name.
    if (name.endsWith(suffix) && name.size() > suffix.size())
        name.chop(suffix.size());
    return info.absolutePath() + QLatin1Char('/') + name;
}

StarterLaunch prepareLaunch(const QString &exportedFile, const QString &player)
{
    const QString damaged = QStringLiteral("作品数据缺失或已损坏，无法播放！");
    QByteArray hex;
    QByteArray stream;
    // A missing resource, empty text and undecodable hex all get the same damaged-data message.
    if (!readExeResource(exportedFile, exportResourceId, exportResourceType(), &hex) ||
        hex.isEmpty() || !decodeSchemeHex(hex, &stream))
        return failure(damaged);

    const QString folder = exportedProjectFolder(exportedFile);
    if (!QFileInfo(folder).isDir())
        return failure(
            QStringLiteral("找不到作品资源目录%1！").arg(QDir::toNativeSeparators(folder)));

    // Checked here rather than left to the player: its own message for bad data names no
    // presentation, and a runtime copied from a damaged download must say so itself.
    AppearScheme scheme(folder, QFileInfo(folder).fileName());
    if (!scheme.deserialize(stream))
        return failure(damaged);

    // The player is checked only after the data, so a damaged file is reported first.
    if (!isPlayerProgram(player))
        return failure(QStringLiteral("找不到播放程序，请重新安装！"));

    StarterLaunch launch;
    launch.program = player;
    launch.arguments =
        previewArguments(scheme.pageCount(), scheme.projectDir(), scheme.projectName(), stream);
    // An empty argument list is taken to mean the data could not be written to the temporary
    // folder.
    if (launch.arguments.isEmpty())
        return failure(QStringLiteral("无法在临时目录%1中写入作品数据，无法播放！")
                           .arg(QDir::toNativeSeparators(QDir::tempPath())));
    return launch;
}

QString startExportedPresentation(const QString &exportedFile, const QString &player)
{
    const StarterLaunch launch = prepareLaunch(exportedFile, player);
    if (!launch.error.isEmpty())
        return launch.error;
    // Reached only without an error, when program and arguments are set.
    if (!launchPlayer(launch.program, launch.arguments))
        return QStringLiteral("播放程序%1无法启动！").arg(QDir::toNativeSeparators(launch.program));
    return QString();
}
