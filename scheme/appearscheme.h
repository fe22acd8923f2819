#pragma once

#include "scheme/assetimport.h"
#include "scheme/controlbuttoninfo.h"
#include "scheme/pagemedia.h"
#include "scheme/pagetext.h"
#include "scheme/renderpage.h"
#include "scheme/schemecanvas.h"
#include "scheme/schemekinds.h"

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

class QPixmap;

// The project document shared by the designer and the player: the canvas, the
// ordered pages with their records, and the project folder holding private
// copies of the pictures, videos and audio files. Plain values: it knows no
// widgets; the designer's widgets reach it through pages/schemewidgets.h.
//
// Decoded pictures are QPixmaps held in the records, so a document is made
// and used on the GUI thread once the application object exists.
//
// Imports copy assets into the project folder at once; files replaced or
// removed are only deleted when the project is saved (commitFiles(true)), and
// copies made since the last save are thrown away on discard (commitFiles(false)).
class AppearScheme
{
public:
    using PageList = std::vector<std::unique_ptr<RenderPage>>;

    // From a project file path ("<folder>/<name>.lmra"); an empty path gives a
    // new project in a fresh temporary folder (not created on disk yet).
    explicit AppearScheme(const QString &projectFile = QString());
    // A document whose assets live in folder; not located (never saved from here).
    AppearScheme(const QString &folder, const QString &name);
    ~AppearScheme();
    AppearScheme(const AppearScheme &) = delete;
    AppearScheme &operator=(const AppearScheme &) = delete;

    // Releases every record and resets the canvas and the counter; the
    // document is not used afterwards.
    void clear();

    // Queries
    bool hasLocation() const { return m_location.hasLocation; }
    bool isLocated() const;
    QString projectFilePath() const;
    QString projectDir() const { return m_location.dir; }
    QString projectName() const { return m_location.name; }
    SchemeCanvas *canvas() { return &m_canvas; }
    const SchemeCanvas *canvas() const { return &m_canvas; }
    int pageCount() const { return int(m_pages.size()); }
    // The page stays where it is until removePage, whatever else changes.
    RenderPage *page(int index) const { return m_pages.at(size_t(index)).get(); }
    const PageList &pages() const { return m_pages; }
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
    // Takes the page out of the document and hands it over; null when no page
    // has that id. The page's own copies (pictures, video, dubbing) are deleted
    // by the next save unless a remaining record names them.
    std::unique_ptr<RenderPage> removePage(const QString &pageId);
    // Puts a page back at index (clamped to the page list) as record holds it, pictures
    // included: a removal taken back. Its copies must still be in the project folder.
    RenderPage *insertPage(int index, const RenderPage &record);
    void setPageBackgroundColor(RenderPage *page, const QColor &color);
    bool setPageBackgroundImage(RenderPage *page, const QString &picturePath);

    // Text boxes
    // Appends text's geometry, colour, font and text under a fresh id
    // (its own id and reserved value are not used).
    bool addText(RenderPage *page, const PageText &text);
    void clearTexts(RenderPage *page);

    // Dubbing
    bool setDubbing(RenderPage *page, const QString &audioPath);
    void removeDubbing(RenderPage *page);

    // Main medium; geometry is the medium's rectangle on the canvas.
    bool setPicture(RenderPage *page, const QRect &geometry, const QString &picturePath);
    bool setVideo(RenderPage *page, const QRect &geometry, const QString &videoPath);
    bool setModel(RenderPage *page, const QRect &geometry, const QString &modelPath);
    void updateMediaGeometry(RenderPage *page, const QRect &geometry);
    bool setModelCamera(RenderPage *page, float x, float y, float z);
    bool setModelRotationAxis(RenderPage *page, int axis);
    void removeMedia(RenderPage *page);

    // Control button
    void saveControlButton(RenderPage *page, const ControlButtonFace &face);
    void setControlButton(RenderPage *page, const ControlButtonFace &face, int style,
                          const QString &image, const QString &hoverImage);
    void clearControlButton(RenderPage *page);

    // Asset imports (pictures, videos, dubbing) report to progress while they
    // copy; it may cancel them. An empty callback imports without reporting.
    void setImportProgress(ImportProgressCallback progress)
    {
        m_importProgress = std::move(progress);
    }
    // Whether the last asset import failed because its progress callback
    // cancelled it (and not because the file could not be imported).
    bool lastImportCancelled() const { return m_importCancelled; }

    // Stream and project file
    QByteArray serialize() const;
    // Fills a freshly constructed document. False, with the document left as
    // it was, for empty input, another format, or a stream that is damaged
    // (ends early or holds values no writer makes).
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
    // Where the project lives; saveAs changes it as a whole and puts it back
    // as a whole when the project file cannot be written.
    struct Location
    {
        bool hasLocation = false;
        // True while dir is a temporary folder this document made up; only
        // such a folder is ever removed as a whole.
        bool temporaryFolder = false;
        QString dir;
        QString name;
    };

    // One place in a record that names an imported copy.
    struct AssetSlot
    {
        QString &name;
        QString &hash;
        QPixmap *picture; // the decoded picture for pictures, null for audio and video
        bool held;        // the slot's current name is an asset of this record
    };
    enum class AssetSwap
    {
        Failed,
        Unchanged,
        Replaced
    };

    int nextComponentId() { return m_componentCounter++; }
    QString uniqueAssetName(const QString &sourcePath) const;
    AssetSwap swapAsset(const QString &sourcePath, const AssetSlot &slot);
    bool setFileMedium(RenderPage *page, const QRect &geometry, const QString &path, int kind);
    // decoded: pictures already decoded in this read, shared instead of decoded again; a
    // picture is known by its content hash (with its size) or else by its name.
    QPixmap decodeAsset(const QString &name, const QString &hash,
                        QHash<QString, QPixmap> &decoded) const;
    void adoptLoadedPage(RenderPage &page, QHash<QString, QPixmap> &decoded);
    void markObsolete(const QString &name);
    bool isOwnedFile(const QString &path) const;
    QStringList referencedNames() const;
    void setLocation(const QString &projectFile);
    void settleFilesAfterMove(const Location &old);

    Location m_location;
    SchemeCanvas m_canvas;
    PageList m_pages;
    // Component ids of this run; everything runs on the GUI thread.
    int m_componentCounter = 1;
    QStringList m_obsoleteFiles;
    QStringList m_addedFiles;
    ImportProgressCallback m_importProgress;
    bool m_importCancelled = false;
};
