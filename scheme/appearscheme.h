#ifndef SCHEME_APPEARSCHEME_H
#define SCHEME_APPEARSCHEME_H

#include "scheme/controlbuttoninfo.h"
#include "scheme/pagemedia.h"
#include "scheme/pagetext.h"
#include "scheme/renderpage.h"
#include "scheme/schemecanvas.h"
#include "scheme/schemekinds.h"

#include <QAtomicInt>
#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>
#include <QVector>

class QAbstractButton;
class QLabel;
class QPixmap;
class QPlainTextEdit;
class QWidget;

// The project document shared by the designer and the player: the canvas, the
// ordered pages with their records, and the project folder holding private
// copies of the pictures, videos and audio files. Plain data: widgets appear
// only as sources of geometry, colour, font and text.
//
// Imports copy assets into the project folder at once; files replaced or
// removed are only deleted when the project is saved (commitFiles(true)), and
// copies made since the last save are thrown away on discard (commitFiles(false)).
class AppearScheme
{
public:
    // From a project file path ("<folder>/<name>.lmra"); an empty path gives a
    // new project in a fresh temporary folder (not created on disk yet).
    explicit AppearScheme(const QString &projectFile = QString());
    // A document whose assets live in folder; not located (never saved from here).
    AppearScheme(const QString &folder, const QString &name);
    ~AppearScheme();
    AppearScheme(const AppearScheme &) = delete;
    AppearScheme &operator=(const AppearScheme &) = delete;

    // Releases every record and the counter; the document is not used afterwards.
    void clear();

    // Queries
    bool hasLocation() const { return m_hasLocation; }
    bool isLocated() const;
    QString projectFilePath() const;
    QString projectDir() const { return m_projectDir; }
    QString projectName() const { return m_projectName; }
    SchemeCanvas *canvas() const { return m_canvas; }
    int pageCount() const { return m_pages.size(); }
    RenderPage *page(int index) const { return m_pages.at(index); }
    const QVector<RenderPage *> &pages() const { return m_pages; }
    int pageCountOfKind(int kind) const;
    int modelPageCount() const { return pageCountOfKind(RenderPageKind::Model); }
    QStringList obsoleteFiles() const { return m_obsoleteFiles; }
    QStringList addedFiles() const { return m_addedFiles; }

    // Canvas
    void setCanvasSize(int width, int height, int ratioWidth, int ratioHeight);
    void setCanvasBackgroundColor(const QColor &color);
    bool setCanvasBackgroundImage(const QString &picturePath);

    // Pages
    RenderPage *createPage(int kind, const QString &name);
    // Takes the page out of the document; the caller owns it afterwards.
    // Null when no page has that id.
    RenderPage *removePage(const QString &pageId);
    void setPageBackgroundColor(RenderPage *page, const QColor &color);
    bool setPageBackgroundImage(RenderPage *page, const QString &picturePath);

    // Text boxes
    bool addText(RenderPage *page, const QPlainTextEdit *edit);
    void clearTexts(RenderPage *page);

    // Dubbing
    bool setDubbing(RenderPage *page, const QString &audioPath);
    void removeDubbing(RenderPage *page);

    // Main medium
    bool setPicture(RenderPage *page, const QLabel *label, const QString &picturePath);
    bool setVideo(RenderPage *page, const QWidget *videoWidget, const QString &videoPath);
    bool setModel(RenderPage *page, const QWidget *modelView, const QString &modelPath);
    void updateMediaGeometry(RenderPage *page, const QWidget *widget);
    bool setModelCamera(RenderPage *page, float x, float y, float z);
    bool setModelRotationAxis(RenderPage *page, int axis);
    void removeMedia(RenderPage *page);

    // Control button
    void saveControlButton(RenderPage *page, const QAbstractButton *button);
    void setControlButton(RenderPage *page, const QAbstractButton *button, int style,
                          const QString &image, const QString &hoverImage);
    void clearControlButton(RenderPage *page);

    // Stream and project file
    QByteArray serialize() const;
    // Fills a freshly constructed document; false only for empty input.
    bool deserialize(const QByteArray &bytes);
    bool writeProjectFile() const;
    bool readProjectFile();

    // Project folder
    void ensureFolder() const;
    QString folderPath(const QString &name) const;
    // Absolute paths unchanged (a model as the user chose it); anything else
    // joined to the project folder.
    QString resolvePath(const QString &storedPath) const;
    // The path of an asset stored by name (pictures, videos, dubbing), or an
    // empty string when the name could reach outside the project folder.
    QString assetPath(const QString &name) const;
    bool save();
    bool saveAs(const QString &projectFile);
    void commitFiles(bool keep);

    // Writes the whole document to the debug output.
    void dump() const;

private:
    int nextComponentId();
    QString uniqueAssetName(const QString &sourcePath) const;
    bool setFileMedium(RenderPage *page, const QWidget *widget, const QString &path, int kind);
    bool importAsset(const QString &sourcePath, bool decodePicture, QString *newName,
                     QPixmap **newPixmap);
    void markObsolete(const QString &name);
    bool isOwnedFile(const QString &path) const;
    QStringList referencedNames() const;
    void setLocation(const QString &projectFile);

    bool m_hasLocation = false;
    // True while projectDir is a temporary folder this document made up; only
    // such a folder is ever removed as a whole.
    bool m_temporaryFolder = false;
    QString m_projectDir;
    QString m_projectName;
    SchemeCanvas *m_canvas = nullptr;
    QVector<RenderPage *> m_pages;
    QAtomicInt *m_componentCounter = nullptr;
    QStringList m_obsoleteFiles;
    QStringList m_addedFiles;
};

#endif
