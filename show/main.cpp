#include "show/mainwindow.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QSettings>
#include <QThreadPool>

#include <clocale>

int main(int argc, char *argv[])
{
    // The dubbing player is sound only (videos play through libmpv), yet Qt's GStreamer
    // backend looks for a video sink for every media player it makes: without a named one it
    // tries each installed sink in turn, and the kernel display sink alone polls for display
    // devices for seconds where there are none. A sink that shows nothing ends the search;
    // a sink chosen by the user is kept.
    for (const char *name : {"QT_GSTREAMER_WIDGET_VIDEOSINK", "QT_GSTREAMER_WINDOW_VIDEOSINK"})
        if (qEnvironmentVariableIsEmpty(name))
            qputenv(name, "fakesink");
    QCoreApplication::addLibraryPath(QStringLiteral("plugins"));
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    QApplication app(argc, argv);
    // libmpv refuses to start unless numbers are formatted the C way; QApplication has just
    // set the locale from the environment.
    std::setlocale(LC_NUMERIC, "C");
    QCoreApplication::setOrganizationName(QStringLiteral("Lumora Show"));
    QCoreApplication::setApplicationName(QStringLiteral("Creator"));
    QSettings().setValue(QStringLiteral("show"),
                         QCoreApplication::applicationDirPath() + QStringLiteral("/show"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/res/icon.ico")));
    QObject::connect(&app, &QApplication::lastWindowClosed, &app, &QApplication::quit);

    QFile style(QStringLiteral(":/style.qss"));
    if (style.open(QIODevice::ReadOnly)) {
        QByteArray bytes = style.readAll();
        const int zero = bytes.indexOf('\0');
        if (zero >= 0)
            bytes.truncate(zero);
        app.setStyleSheet(QString::fromUtf8(bytes));
    }

    QThreadPool::globalInstance()->setMaxThreadCount(10);
    MainWindow window(QCoreApplication::arguments());
    window.show();
    return app.exec();
}
