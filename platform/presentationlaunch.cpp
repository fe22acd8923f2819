#include "platform/presentationlaunch.h"

#include "platform/schemehexfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>

QStringList previewArguments(int pageCount, const QString &projectDir, const QString &projectName,
                             const QByteArray &streamBytes)
{
    const QByteArray hex = streamBytes.toHex();
    QString data;
    if (hex.size() > schemeHexArgumentLimit) {
        const QString path = writeSchemeHexFile(hex);
        if (path.isEmpty())
            return {};
        data = QLatin1Char('@') + path;
    } else {
        data = QString::fromLatin1(hex);
    }
    return {QStringLiteral("P"), QString::number(pageCount), projectDir, projectName, data};
}

bool isPlayerProgram(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.isAbsolute() && info.isFile() && info.isExecutable();
}

QString bundledPlayerProgram()
{
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/show");
    return isPlayerProgram(path) ? path : QString();
}

QString playerProgram()
{
    // Named explicitly rather than through the application's names: an exported presentation
    // is not one of our programs, yet it has to read the store they share.
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope,
                             QStringLiteral("Lumora Show"), QStringLiteral("Creator"));
    const QString recorded = settings.value(QStringLiteral("show")).toString();
    if (isPlayerProgram(recorded))
        return recorded;
    const QString bundled = bundledPlayerProgram();
    if (!bundled.isEmpty())
        return bundled;
    // An exported presentation lies in the user's folder, far from the player; on a machine
    // where the player is installed but has never run, the installed one is found here.
    const QString installed = QStringLiteral(LUMORA_INSTALLED_PLAYER);
    return isPlayerProgram(installed) ? installed : QString();
}

bool launchPlayer(const QString &program, const QStringList &arguments)
{
    if (isPlayerProgram(program) && QProcess::startDetached(program, arguments))
        return true;
    if (arguments.size() == 5 && arguments.at(4).startsWith(QLatin1Char('@'))) {
        const QString path = arguments.at(4).mid(1);
        if (isDisposableSchemeHexFile(path))
            QFile::remove(path);
    }
    return false;
}
