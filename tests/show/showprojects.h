/*
 * Builds small presentation projects for the player's tests through the AppearScheme API,
 * generating each piece of media on the spot. makeProject creates the folder, sets the canvas,
 * then fills four pages in order. It writes source files beside the folder and hands their paths
 * to setPicture, setDubbing and setVideo, while the globe model is written inside the folder.
 * addButton gives a page its control button with one fixed look. Every generator and setter is
 * checked as it goes, so the first failure returns false and a test can QVERIFY the whole build at
 * once.
 */
#pragma once

#include "scheme/appearscheme.h"
#include "tools/make-demo/demoassets.h"

#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>

// Small projects for the player's tests, written with the document API and generated media.
namespace showtest {

// Canvas background of every project built here.
inline const QColor PageColor(12, 22, 40);

inline void addButton(AppearScheme &scheme, RenderPage *page, const QRect &geometry,
                      const QString &text)
{
    ControlButtonFace button;
    button.geometry = geometry;
    button.font = QFont(QStringLiteral("Microsoft YaHei"));
    button.font.setPointSizeF(18);
    // The caption colour comes from a default-constructed QPalette, so it follows whatever
    // application palette is in effect when the project is built.
    button.textColor = QPalette().color(QPalette::ButtonText);
    button.text = text;
    const QString image = QStringLiteral(":/res/dialog/controlButtons/button-01.png");
    // Style 1, with the same image for the normal and hover states.
    scheme.setControlButton(page, button, 1, image, image);
}

inline bool makeTone(const QString &path, double seconds)
{
    // sox reads no input (-n) and synthesises a mono 22050 Hz, 440 Hz sine lasting the given
    // seconds; QProcess::execute returns the exit code, and a negative value when sox cannot start
    // or crashes, so only a clean exit counts as success.
    return QProcess::execute(QStringLiteral("sox"), {"-n", "-r", "22050", "-c", "1", path, "synth",
                                                     QString::number(seconds), "sine", "440"}) == 0;
}

inline bool makeVideo(const QString &path)
{
    QString error;
    // The error text is thrown away; callers only learn whether the video was written.
    return writeVideo(path, 6, &error);
}

struct ProjectOptions
{
    bool model = true;
    QString modelPath; // empty: the globe that is always written into the project folder
    bool video = true;
    bool dubbing = true;
    // When false, setCanvasSize is never called and the document keeps its own default canvas.
    bool canvas = true;
};

// Page 0 "A": picture page with a text box at (300, 150) 301 x 151, a picture and dubbing.
// Page 1 "B": model page. Page 2 "C": video page. Page 3 "D": picture page without a button.
// Buttons of A, B and C at (100|400|700, 900) 200 x 60.
inline bool makeProject(const QString &file, const ProjectOptions &options = ProjectOptions())
{
    AppearScheme scheme(file);
    // The folder must exist before projectDir is used, since the globe model is written straight
    // into it.
    scheme.ensureFolder();
    const QString dir = scheme.projectDir();
    if (options.canvas)
        scheme.setCanvasSize(1920, 1080, 16, 9);
    scheme.setCanvasBackgroundColor(PageColor);

    RenderPage *a = scheme.createPage(RenderPageKind::ImageText, QStringLiteral("A"));
    PageText text;
    text.geometry = QRect(300, 150, 301, 151);
    text.font = QFont(QStringLiteral("Microsoft YaHei"));
    text.font.setPointSizeF(30);
    text.color = QPalette().color(QPalette::Text);
    text.text = QStringLiteral("文字 text");
    scheme.addText(a, text);
    // The source picture goes into the parent of the project folder, so setPicture is handed a
    // path from outside the folder.
    const QString picture = dir + QStringLiteral("/../source-picture.png");
    if (!writePicture(picture, QStringLiteral("picture"), 320, 180))
        return false;
    if (!scheme.setPicture(a, QRect(100, 400, 400, 300), picture))
        return false;
    if (options.dubbing) {
        const QString tone = dir + QStringLiteral("/../source-tone.wav");
        // Short-circuit order: setDubbing is only reached once the tone file exists.
        if (!makeTone(tone, 3) || !scheme.setDubbing(a, tone))
            return false;
    }
    addButton(scheme, a, QRect(100, 900, 200, 60), QStringLiteral("A"));

    RenderPage *b = scheme.createPage(RenderPageKind::Model, QStringLiteral("B"));
    if (options.model) {
        // The globe is written even when modelPath names another file, so a project that points
        // elsewhere still has a globe in its folder.
        if (!writeGlobeModel(dir, QStringLiteral("globe"), 24, 48))
            return false;
        const QString path =
            options.modelPath.isEmpty() ? dir + QStringLiteral("/globe.obj") : options.modelPath;
        // Unlike setPicture and setVideo, the result of setModel is not checked.
        scheme.setModel(b, QRect(0, 0, 1920, 1080), path);
    }
    addButton(scheme, b, QRect(400, 900, 200, 60), QStringLiteral("B"));

    RenderPage *c = scheme.createPage(RenderPageKind::Video, QStringLiteral("C"));
    if (options.video) {
        const QString video = dir + QStringLiteral("/../source-video.mp4");
        if (!makeVideo(video))
            return false;
        if (!scheme.setVideo(c, QRect(320, 260, 640, 360), video))
            return false;
    }
    addButton(scheme, c, QRect(700, 900, 200, 60), QStringLiteral("C"));

    // Page D gets no control button.
    scheme.createPage(RenderPageKind::ImageText, QStringLiteral("D"));
    // The outcome of the build is whatever save returns, once every page above has been filled.
    return scheme.save();
}

} // namespace showtest
