#pragma once

#include <QApplication>
#include <QString>

// The application object of both programs, with the start-up they share: plug-ins from the
// program's own folder, high-DPI scaling, the C number format that libmpv needs, the media
// backend's sinks, the names that select the one settings store, the "show" settings key,
// the window icon, the style sheet and the thread-pool limit.
class LumoraApplication : public QApplication
{
    Q_OBJECT
public:
    LumoraApplication(int &argc, char **argv);

    // The folder that holds the running program, found without an application object (the
    // plug-in path must be set before one exists).
    static QString programFolder(const char *argv0);
    // The compiled-in style sheet, read as UTF-8 up to a stray NUL.
    static QString styleSheetText();

private:
    static int &prepare(int &argc, char **argv);
};
