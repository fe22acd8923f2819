#include "creator/mainwindow.h"

MainWindow::MainWindow(QWidget *parent) : FramelessMainWindow(parent)
{
    setObjectName(QStringLiteral("creatorMainWindow"));
    setWindowTitle(QStringLiteral("Lumora Creator"));
    resize(1280, 800);
}
