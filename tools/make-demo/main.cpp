// make-demo <project.lmra> [pages] [globe rings] [globe segments]
// Writes a demonstration project with generated media: a textured 3D globe, a picture page
// with text, a video page and voice-overs, with control buttons on every page.
#include "tools/make-demo/demobuilder.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Nothing is shown; widgets only lend their geometry to the document.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: make-demo <project.lmra> [pages] [rings] [segments]\n");
        return 2;
    }
    DemoSpec spec;
    if (args.size() > 2)
        spec.pageCount = qMax(0, args.at(2).toInt());
    if (args.size() > 3)
        spec.globeRings = qMax(3, args.at(3).toInt());
    if (args.size() > 4)
        spec.globeSegments = qMax(3, args.at(4).toInt());
    QString error;
    if (!buildDemoProject(args.at(1), spec, &error)) {
        std::fprintf(stderr, "make-demo: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("%s\n", qPrintable(args.at(1)));
    return 0;
}
