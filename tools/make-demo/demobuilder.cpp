/*
 * Builds a demo project in several steps. It checks the path, then clears out an earlier demo only
 * if that demo's marker file is present. It writes a fresh marker, generates the media, fills one
 * page per PageContent entry from contentFor, and saves the scheme last. The globe model is
 * written into the project folder itself. The picture, backdrop, video and voice files are made in
 * a QTemporaryDir, which is removed with its contents when buildDemoProject returns.
 */
#include "tools/make-demo/demobuilder.h"

#include "scheme/appearscheme.h"
#include "scheme/fileutils.h"
#include "tools/make-demo/demoassets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Only a folder that holds this file may be deleted and rebuilt by a later run.
const char *const MarkerName = "lumora-demo.marker";

struct PageContent
{
    int kind;
    QString name;
    QString title;
    QString body;
    QString voice;
};

// With pageCount 0, index picks one of three fixed pages, so it must be 0 to 2; the caller keeps
// it there by looping three times. Otherwise the kind cycles with index % 3 and voice text exists
// only on even indexes. For example, pageCount 5 and index 4 give kind 1, name "页面 5", body "Page
// 5 of 5" and voice "Page 5.".
PageContent contentFor(int index, int pageCount)
{
    if (pageCount == 0) {
        static const PageContent demo[3] = {
            {RenderPageKind::Model, QStringLiteral("三维展示"), QStringLiteral("三维模型展示"),
             QStringLiteral("拖动鼠标旋转模型，W/S 缩放，X/Y 切换旋转轴。"),
             QStringLiteral("Welcome to Lumora. Drag the globe to turn it.")},
            {RenderPageKind::ImageText, QStringLiteral("图文展示"), QStringLiteral("图文展示"),
             QStringLiteral("图片与文字自由排版，页面按钮在每一页上导航。\n"
                            "Pictures and text, placed freely on the canvas."),
             QStringLiteral("This page shows a picture with text.")},
            {RenderPageKind::Video, QStringLiteral("视频展示"), QStringLiteral("视频展示"),
             QStringLiteral("视频在页面中的播放区内播放。"), QString()}};
        return demo[index];
    }
    const int kind = index % 3;
    return {kind, QStringLiteral("页面 %1").arg(index + 1),
            QStringLiteral("第 %1 页").arg(index + 1),
            QStringLiteral("Page %1 of %2").arg(index + 1).arg(pageCount),
            index % 2 == 0 ? QStringLiteral("Page %1.").arg(index + 1) : QString()};
}

PageText textBox(const QRect &geometry, const QFont &font, const QColor &color, const QString &text)
{
    PageText box;
    box.geometry = geometry;
    box.font = font;
    box.color = color;
    box.text = text;
    return box;
}

// Always returns false so that callers can write return fail(...). The message is dropped when
// error is null.
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

bool buildDemoProject(const QString &projectFile, const DemoSpec &spec, QString *error)
{
    const QFileInfo info(projectFile);
    // baseName stops at the first dot, so "a.b.lmra" passes this check and gives the folder
    // "<dir>/a".
    if (info.baseName().isEmpty() || info.suffix() != QLatin1String("lmra"))
        return fail(error, QStringLiteral("the project path must end in <name>.lmra"));
    const QString folder = info.absolutePath() + "/" + info.baseName();
    if (!QDir().mkpath(info.absolutePath()))
        return fail(error, QStringLiteral("cannot create %1").arg(info.absolutePath()));
    // An existing folder without the marker is refused untouched. A marked one is removed together
    // with its sibling project file before rebuilding.
    if (QFileInfo::exists(folder)) {
        if (!QFileInfo::exists(folder + "/" + MarkerName))
            return fail(error, QStringLiteral("%1 exists and is not a demo project; "
                                              "choose another path")
                                   .arg(folder));
        removeDirectory(folder);
        QFile::remove(folder + ".lmra");
    }

    QTemporaryDir work;
    if (!work.isValid())
        return fail(error, QStringLiteral("cannot create a temporary folder"));

    // The marker is opened only after ensureFolder, so a failed open reports the project folder as
    // not writable.
    AppearScheme scheme(info.absoluteFilePath());
    scheme.ensureFolder();
    QFile marker(folder + "/" + MarkerName);
    if (!marker.open(QIODevice::WriteOnly))
        return fail(error, QStringLiteral("cannot write into %1").arg(folder));
    marker.write("Made by make-demo; running it again replaces this folder.\n");
    marker.close();

    const QSize canvas(1920, 1080);
    scheme.setCanvasSize(canvas.width(), canvas.height(), 16, 9);
    scheme.setCanvasBackgroundColor(QColor(12, 22, 40));

    // Models are not copied into the project; they live in the project folder so the player
    // finds them there even when the project is moved.
    const QString globe = QStringLiteral("globe");
    if (!writeGlobeModel(folder, globe, spec.globeRings, spec.globeSegments))
        return fail(error, QStringLiteral("cannot write the model"));
    const QString modelPath = folder + "/" + globe + ".obj";

    const QString picture = work.path() + "/picture.png";
    if (!writePicture(picture, QStringLiteral("Lumora Show"), 1280, 720))
        return fail(error, QStringLiteral("cannot write the picture"));
    const QString background = work.path() + "/background.png";
    if (!writeBackdrop(background, 960, 540))
        return fail(error, QStringLiteral("cannot write the background"));
    QString video;
    // The loop runs three times when pageCount is 0. contentFor still receives the raw
    // spec.pageCount, so it chooses the fixed demo set.
    const int pages = spec.pageCount > 0 ? spec.pageCount : 3;

    QFont titleFont(QStringLiteral("Microsoft YaHei"));
    titleFont.setPointSizeF(40);
    titleFont.setBold(true);
    QFont bodyFont(QStringLiteral("Microsoft YaHei"));
    bodyFont.setPointSizeF(20);
    QFont buttonFont(QStringLiteral("Microsoft YaHei"));
    buttonFont.setPointSizeF(16);

    const int perRow = 7;
    for (int i = 0; i < pages; ++i) {
        const PageContent content = contentFor(i, spec.pageCount);
        RenderPage *page = scheme.createPage(content.kind, content.name);

        scheme.addText(page, textBox(QRect(80, 50, 1100, 110), titleFont, QColor(255, 255, 255),
                                     content.title));

        QRect body;
        // A model page lets the model cover the whole canvas, so its body text sits in a short
        // band under the title. Picture pages put the picture on the left and the text in a column
        // from x 1180.
        if (content.kind == RenderPageKind::Model) {
            body = QRect(80, 170, 900, 120);
            scheme.setModel(page, QRect(QPoint(0, 0), canvas), modelPath);
            scheme.setModelCamera(page, 0, 0, 3.2f);
        } else if (content.kind == RenderPageKind::ImageText) {
            scheme.setPageBackgroundImage(page, background);
            body = QRect(1180, 300, 660, 400);
            if (!scheme.setPicture(page, QRect(80, 220, 1040, 585), picture))
                return fail(error, QStringLiteral("cannot import the picture"));
        } else {
            // The video is generated on the first video page only; every later video page reuses
            // the same file.
            if (video.isEmpty()) {
                video = work.path() + "/video.mp4";
                QString why;
                if (!writeVideo(video, 8, &why))
                    return fail(error, QStringLiteral("cannot make the video: %1").arg(why));
            }
            body = QRect(80, 170, 900, 80);
            if (!scheme.setVideo(page, QRect(320, 260, 1280, 720), video))
                return fail(error, QStringLiteral("cannot import the video"));
        }
        scheme.addText(page, textBox(body, bodyFont, QColor(120, 235, 235), content.body));

        // Pages with an empty voice line never call writeVoice, even when voiceOver is on.
        if (spec.voiceOver && !content.voice.isEmpty()) {
            const QString voice = work.path() + QStringLiteral("/voice-%1.wav").arg(i);
            QString why;
            if (!writeVoice(voice, content.voice, &why))
                return fail(error, QStringLiteral("cannot make the voice-over: %1").arg(why));
            if (!scheme.setDubbing(page, voice))
                return fail(error, QStringLiteral("cannot import the voice-over"));
        }

        ControlButtonFace button;
        // Seven buttons per row at a 250 pixel stride, with rows climbing upward from y 1000. For
        // example, i = 9 gives row 1, column 2 and the rectangle (580, 920, 220, 60).
        const int row = i / perRow, column = i % perRow;
        button.geometry = QRect(80 + column * 250, 1000 - row * 80, 220, 60);
        button.font = buttonFont;
        button.textColor = QColor(255, 255, 255);
        button.text = content.name;
        // Style cycles from 1 to 12, so i = 12 wraps back to "button-01.png". The same image is
        // passed for both of the last two arguments.
        const int style = i % 12 + 1;
        const QString image =
            QString::asprintf(":/res/dialog/controlButtons/button-%02d.png", style);
        scheme.setControlButton(page, button, style, image, image);
    }

    // Any earlier failure returns before this point, leaving the folder and its marker without a
    // saved project file, so rerunning the tool replaces them.
    if (!scheme.save())
        return fail(error, QStringLiteral("cannot write %1.lmra").arg(folder));
    return true;
}
