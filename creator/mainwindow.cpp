#include "mainwindow.h"

namespace creator {

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("creatorMainWindow"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Lumora Creator"));
    resize(1280, 800);
}

} // namespace creator
