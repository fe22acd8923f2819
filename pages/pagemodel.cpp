/*
 * Finds a page's model file and loads it into a ZorbWidget, reporting the outcome as a
 * PageModelLoad. resolvePageModel only checks that a file exists, trying the stored path first and
 * then the bare file name inside the project. loadPageModel first checks that the view can draw,
 * then resolves the file, then asks the view to load it. message turns the result into user text
 * for the missing-file, OpenGL and import cases.
 */
#include "pages/pagemodel.h"

#include "scheme/appearscheme.h"
#include "view3d/zorbwidget.h"

#include <QFileInfo>

PageModelLoad resolvePageModel(const AppearScheme &scheme, const PageMedia &media)
{
    PageModelLoad load;
    const QString stored = scheme.resolvePath(media.file);
    // The file name is taken before any check, so the missing-file message can name it even when
    // neither try finds a file.
    load.fileName = QFileInfo(stored).fileName();
    if (!media.file.isEmpty() && QFileInfo(stored).isFile()) {
        load.path = stored;
    } else {
        // The fallback passes only the file name to resolvePath and drops the stored folders; an
        // empty file name leaves nothing to try.
        const QString fallback =
            load.fileName.isEmpty() ? QString() : scheme.resolvePath(load.fileName);
        if (fallback.isEmpty() || !QFileInfo(fallback).isFile()) {
            load.result = PageModelLoad::Result::MissingFile;
            return load;
        }
        load.path = fallback;
    }
    load.result = PageModelLoad::Result::Loaded;
    return load;
}

PageModelLoad loadPageModel(ZorbWidget &view, const AppearScheme &scheme, const PageMedia &media)
{
    // A context that reports a new version yet refuses our shaders can draw no model either.
    if (!view.isGlReady()) {
        PageModelLoad load;
        load.result = PageModelLoad::Result::OpenGLTooOld;
        return load;
    }
    PageModelLoad load = resolvePageModel(scheme, media);
    if (load.result != PageModelLoad::Result::Loaded)
        return load;
    // A rotation axis of 1 selects turning around Y; any other value does not.
    const bool loaded = view.loadModel(load.path, media.cameraPosition, media.rotationAxis == 1);
    load.result = loaded ? PageModelLoad::Result::Loaded : PageModelLoad::Result::Failed;
    return load;
}

QString PageModelLoad::message(const AppearScheme &scheme, const ZorbWidget &view) const
{
    switch (result) {
    case Result::MissingFile:
        return QStringLiteral("模型文件%1不存在，请将模型文件及数据复制到%2目录下后重新加载")
            .arg(fileName, scheme.projectDir());
    case Result::OpenGLTooOld:
        return QStringLiteral("系统Opengl版本(%1.%2)太低，不支持模型加载！")
            .arg(view.glMajorVersion())
            .arg(view.glMinorVersion());
    case Result::ImportFailed:
        return QStringLiteral("模型文件%1无法读取，文件可能已损坏或格式不受支持！").arg(fileName);
    case Result::Loaded:
    // Loaded and Failed give an empty text, so callers have nothing to show for them.
    case Result::Failed:
        break;
    }
    return QString();
}
