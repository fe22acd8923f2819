#pragma once

#include <QString>

// Builds a demonstration project through the document API, with generated media.
struct DemoSpec
{
    // 0: the bundled three-page demo (model, picture and text, video). More: pages cycle
    // through the three kinds, each with a control button.
    int pageCount = 0;
    int globeRings = 48;
    int globeSegments = 96;
    bool voiceOver = true;
};

// Writes "<folder>/<name>.lmra" and its resource folder for the project file path given. An
// existing demo at that place is replaced; any other existing folder is left alone and
// reported. Needs a QApplication (widgets lend their geometry to the document).
bool buildDemoProject(const QString &projectFile, const DemoSpec &spec, QString *error);
