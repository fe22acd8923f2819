#include "mainwindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Lumora Show"));
    QCoreApplication::setApplicationName(QStringLiteral("Creator"));
    creator::MainWindow window;
    window.show();
    return app.exec();
}
