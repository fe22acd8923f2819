#include "pages/lumoraapplication.h"

#include "platform/processmemory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QSettings>
#include <QThreadPool>

#include <clocale>

int &LumoraApplication::prepare(int &argc, char **argv)
{
    limitAllocatorArenas();
    // The dubbing player is sound only (videos play through libmpv), yet Qt's GStreamer
    // backend looks for a video sink for every media player it makes: without a named one it
    // tries each installed sink in turn, and the kernel display sink alone polls for display
    // devices for seconds where there are none. A sink that shows nothing ends the search;
    // a sink chosen by the user is kept.
    for (const char *name : {"QT_GSTREAMER_WIDGET_VIDEOSINK", "QT_GSTREAMER_WINDOW_VIDEOSINK"})
        if (qEnvironmentVariableIsEmpty(name))
            qputenv(name, "fakesink");
    // Plug-ins come from beside the program, never from the working directory: a folder the
    // user happens to start us in must not be able to load code.
    const QString folder = programFolder(argc > 0 ? argv[0] : nullptr);
    if (!folder.isEmpty())
        QCoreApplication::addLibraryPath(folder + QStringLiteral("/plugins"));
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    return argc;
}

LumoraApplication::LumoraApplication(int &argc, char **argv)
    : QApplication(prepare(argc, argv), argv)
{
    // libmpv refuses to start unless numbers are formatted the C way; QApplication has just
    // set the locale from the environment.
    std::setlocale(LC_NUMERIC, "C");
    setOrganizationName(QStringLiteral("Lumora Show"));
    setApplicationName(QStringLiteral("Creator"));
    QSettings().setValue(QStringLiteral("show"), applicationDirPath() + QStringLiteral("/show"));
    setWindowIcon(QIcon(QStringLiteral(":/res/icon.ico")));
    setStyleSheet(styleSheetText());
    QThreadPool::globalInstance()->setMaxThreadCount(10);
}

QString LumoraApplication::programFolder(const char *argv0)
{
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    if (self.exists())
        return QFileInfo(self.canonicalFilePath()).absolutePath();
    if (!argv0 || !*argv0)
        return QString();
    return QFileInfo(QFile::decodeName(argv0)).absolutePath();
}

QString LumoraApplication::styleSheetText()
{
    QFile style(QStringLiteral(":/style.qss"));
    if (!style.open(QIODevice::ReadOnly))
        return QString();
    QByteArray bytes = style.readAll();
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return QString::fromUtf8(bytes);
}
