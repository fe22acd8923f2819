#ifndef CREATOR_MAINWINDOW_H
#define CREATOR_MAINWINDOW_H

#include <QMainWindow>

namespace creator {

// The designer's one window. Its title bar, navigation and design pages come with
// the designer's own issues; for now it is the empty frameless frame.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
};

} // namespace creator

#endif
