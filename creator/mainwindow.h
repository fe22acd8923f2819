#pragma once

#include "dialogs/framelessmainwindow.h"

// The designer's one window, on the frame it shares with the player. Its title bar,
// navigation and design pages come with the designer's own work; for now it is the frame.
class MainWindow : public FramelessMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
};
