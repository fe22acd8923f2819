#pragma once

#include <QString>

class AppearScheme;
class ZorbWidget;
struct PageMedia;
struct RenderPage;

// How loading a page's model went; the caller turns it into its own message.
struct PageModelLoad
{
    enum class Result
    {
        Loaded,
        // Neither the stored path nor its file name in the project folder is a file.
        MissingFile,
        // The view cannot draw models (OpenGL below 2.0, or its programs did not link).
        OpenGLTooOld,
        // The file exists but the view refused it.
        Failed,
        // The file exists but holds no model that can be read (damaged, hostile, too large).
        ImportFailed
    };
    Result result = Result::Failed;
    QString fileName; // the model's file name, for the missing-file message
    QString path;     // the file that was loaded or tried

    // The message a user gets for this result, or an empty text when there is nothing to say.
    QString message(const AppearScheme &scheme, const ZorbWidget &view) const;
};

// Finds the page's model file: the stored path first, then a file of the same name in the
// project folder. The result is Loaded (path set, nothing loaded yet) or MissingFile.
PageModelLoad resolvePageModel(const AppearScheme &scheme, const PageMedia &media);

// Loads the page's model into view: the stored path first, then a file of the same name in
// the project folder (a project moved to another machine keeps its models beside it). The
// stored camera position and rotation axis come along.
PageModelLoad loadPageModel(ZorbWidget &view, const AppearScheme &scheme, const PageMedia &media);
