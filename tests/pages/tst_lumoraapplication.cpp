/*
 * Runs the real LumoraApplication start-up once, in main, from a temporary working folder that
 * holds its own plugins/imageformats folder and with LC_NUMERIC set to a German locale. The three
 * slots then check what that start-up left behind. Each slot only reads state from the single
 * application object, so the slots can run in any order.
 */
#include "pages/lumoraapplication.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

#include <clocale>
#include <cstring>
#include <unistd.h>

// The start-up both programs share, run for real: the test starts in a folder that holds a
// "plugins" folder of its own, as a user's working folder might.
class TestLumoraApplication : public QObject
{
    Q_OBJECT
public:
    QString startFolder;

private slots:
    void pluginsComeFromBesideTheProgram()
    {
        // canonicalPath is empty for a missing folder, so the first check also proves that main
        // created it.
        const QString foreign = QDir(startFolder + "/plugins").canonicalPath();
        QVERIFY(!foreign.isEmpty());
        QVERIFY2(!QCoreApplication::libraryPaths().contains(foreign),
                 qPrintable(QCoreApplication::libraryPaths().join(' ')));
        QCOMPARE(LumoraApplication::programFolder(nullptr), QCoreApplication::applicationDirPath());
    }

    void sharedSettings()
    {
        QCOMPARE(QCoreApplication::organizationName(), QString("Lumora Show"));
        QCOMPARE(QCoreApplication::applicationName(), QString("Creator"));
        QCOMPARE(QSettings().value("show").toString(),
                 QCoreApplication::applicationDirPath() + "/show");
    }

    void runtimeSetup()
    {
        // libmpv refuses to start with any other number format.
        QCOMPARE(QByteArray(std::setlocale(LC_NUMERIC, nullptr)), QByteArray("C"));
        QCOMPARE(QThreadPool::globalInstance()->maxThreadCount(), 10);
        QVERIFY(!qApp->styleSheet().isEmpty());
        QVERIFY(!QApplication::windowIcon().isNull());
        QVERIFY(QCoreApplication::testAttribute(Qt::AA_EnableHighDpiScaling));
        QCOMPARE(qgetenv("QT_GSTREAMER_WIDGET_VIDEOSINK"), QByteArray("fakesink"));
    }
};

int main(int argc, char *argv[])
{
    QTemporaryDir start;
    // Exit status 2 means no test ran. The change of folder must come before the application
    // object, so that its start-up sees the temporary folder as the working folder.
    if (!start.isValid() || !QDir(start.path()).mkpath("plugins/imageformats") ||
        chdir(QFile::encodeName(start.path()).constData()) != 0)
        return 2;
    // This is set before the application is built, so the "C" check in runtimeSetup shows that the
    // start-up overrides an inherited locale.
    qputenv("LC_NUMERIC", "de_DE.UTF-8");
    LumoraApplication app(argc, argv);
    TestLumoraApplication test;
    test.startFolder = start.path();
    return QTest::qExec(&test, argc, argv);
}

#include "tst_lumoraapplication.moc"
