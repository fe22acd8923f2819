// Asset import in one pass: copying while hashing, with progress and cancel,
// on its own and through the document's import operations.
#include "schemefixtures.h"

#include "scheme/appearscheme.h"
#include "scheme/assetimport.h"
#include "scheme/fileutils.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Several chunks' worth and an odd tail, so a cancel can fall in the middle.
constexpr int LargeSize = 3 * 1024 * 1024 + 4321;

// Makes repeatable pseudo-random content: a generator seeded with the same value fills the same
// 32-bit words, so one seed always gives the same file. The seeds used (7, 3, 11) keep the sources
// apart, so a replacement never matches an earlier asset.
QByteArray noise(int size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random(seed);
    random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    return bytes;
}

// Lowercase hex MD5 of in-memory bytes. It is the reference that copy hashes and stored document
// hashes are compared with, so the comparison also fixes the letter case.
QString md5Of(const QByteArray &content)
{
    return QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex());
}

// Reads the process's peak resident set size, which getrusage reports in kibibytes on Linux. The
// peak never falls, so the difference of two readings shows how far the peak rose between them.
long peakRssKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A progress callback that records what it is told during the latest import
// and cancels it at one call.
struct ProgressLog
{
    // Index of the call, counted from 0 within the latest import, at which the callback returns
    // false. The default -1 matches no index, so the import runs to its end.
    int cancelAtCall = -1;
    // Bytes done and total size from each call of the latest import, in call order. done.size() is
    // the number of calls made so far.
    QVector<qint64> done;
    QVector<qint64> totals;

    // The lambda captures this, so the ProgressLog must outlive every import that uses the
    // returned callback. Here it is always a local that lives to the end of its test function.
    ImportProgressCallback callback()
    {
        return [this](qint64 d, qint64 t) {
            // A call at 0 bytes done starts a new import, so the logs are cleared and call indices
            // restart there. One ProgressLog installed on a document therefore cancels each of
            // several imports at the same index.
            if (d == 0) {
                done.clear();
                totals.clear();
            }
            done.append(d);
            totals.append(t);
            // Returning false asks for the cancel. Example: with cancelAtCall 2, the calls at
            // indices 0 and 1 return true and the third call returns false.
            return done.size() - 1 != cancelAtCall;
        };
    }
};

} // namespace

// Lets the Status enum go into a QTest data column and come back through QFETCH, both of which
// pass values through QVariant.
Q_DECLARE_METATYPE(AssetCopy::Status)

class TestAssetImport : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs init before every test function and every data row. Each row thus gets two
    // fresh, empty folders, and resetting the pointers deletes the previous row's folders.
    void init();

    void copyOutcomes_data();
    void copyOutcomes();
    void cancelLeavesNothing_data();
    void cancelLeavesNothing();
    void progressCoversTheFile();

    void documentImports_data();
    void documentImports();
    void sameFileTwiceIsUnchanged_data();
    void sameFileTwiceIsUnchanged();
    void cancelledReplacementKeepsOldAsset();
    void cancelIsToldApartFromFailure();
    void largeNonPictureIsRefusedUnread();

private:
    QString source(const QString &name) const { return m_sources->filePath(name); }
    // Makes the source of a row; an empty path when the kind cannot be made here.
    QString makeSource(const QString &kind);

    // Sources are made here, apart from m_projects, so listings of the project folder never see
    // them.
    std::unique_ptr<QTemporaryDir> m_sources;
    std::unique_ptr<QTemporaryDir> m_projects;
    // Expected bytes of the latest makeSource call. It stays empty for kinds without content
    // (empty, fifo, directory, missing), and then matches the MD5 of zero bytes.
    QByteArray m_content;
};

void TestAssetImport::init()
{
    m_sources.reset(new QTemporaryDir);
    m_projects.reset(new QTemporaryDir);
    QVERIFY(m_sources->isValid());
    QVERIFY(m_projects->isValid());
}

QString TestAssetImport::makeSource(const QString &kind)
{
    // Cleared first, so a kind that writes nothing does not inherit the previous row's expected
    // bytes.
    m_content.clear();
    if (kind == QLatin1String("large") || kind == QLatin1String("unreadable")) {
        m_content = noise(LargeSize, 7);
        const QString path = source(QStringLiteral("clip.mp4"));
        if (!writeBytes(path, m_content))
            return QString();
        // Mode 0 keeps the file and its content but refuses to open it for anyone but root, which
        // is why the rows using it skip under euid 0.
        if (kind == QLatin1String("unreadable") && ::chmod(QFile::encodeName(path), 0) != 0)
            return QString();
        return path;
    }
    if (kind == QLatin1String("small")) {
        m_content = "a small file";
        const QString path = source(QStringLiteral("small.wav"));
        return writeBytes(path, m_content) ? path : QString();
    }
    if (kind == QLatin1String("empty")) {
        const QString path = source(QStringLiteral("empty.wav"));
        return writeBytes(path, QByteArray()) ? path : QString();
    }
    if (kind == QLatin1String("picture")) {
        // Uncompressed, so the picture spans several chunks.
        QImage image(1200, 900, QImage::Format_RGB32);
        image.fill(QColor(30, 60, 90));
        const QString path = source(QStringLiteral("big.bmp"));
        if (!image.save(path, "BMP"))
            return QString();
        // Reads back what the encoder wrote, since its exact bytes are known only after saving.
        m_content = readBytes(path);
        return path;
    }
    if (kind == QLatin1String("not a picture")) {
        // Random bytes under a .png name: the name says picture, the content cannot be decoded.
        m_content = noise(4096, 3);
        const QString path = source(QStringLiteral("fake.png"));
        return writeBytes(path, m_content) ? path : QString();
    }
    if (kind == QLatin1String("fifo")) {
        const QString path = source(QStringLiteral("fifo.mp4"));
        // Opening a named pipe for reading blocks until a writer appears, so an import has to turn
        // it away by its file type.
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0 ? path : QString();
    }
    if (kind == QLatin1String("directory")) {
        const QString path = source(QStringLiteral("folder.mp4"));
        return QDir().mkpath(path) ? path : QString();
    }
    // Any other kind, "missing" included, gets a path that is never created.
    return source(QStringLiteral("missing.mp4"));
}

void TestAssetImport::copyOutcomes_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("destinationExists");
    QTest::addColumn<AssetCopy::Status>("status");
    QTest::newRow("several chunks") << "large" << false << AssetCopy::Status::Copied;
    QTest::newRow("empty file") << "empty" << false << AssetCopy::Status::Copied;
    QTest::newRow("missing") << "missing" << false << AssetCopy::Status::Failed;
    QTest::newRow("fifo") << "fifo" << false << AssetCopy::Status::Failed;
    QTest::newRow("directory") << "directory" << false << AssetCopy::Status::Failed;
    QTest::newRow("unreadable") << "unreadable" << false << AssetCopy::Status::Failed;
    // The source is fine, but the destination already holds a file, and the copy must fail rather
    // than overwrite it.
    QTest::newRow("destination taken") << "large" << true << AssetCopy::Status::Failed;
}

void TestAssetImport::copyOutcomes()
{
    QFETCH(QString, kind);
    QFETCH(bool, destinationExists);
    QFETCH(AssetCopy::Status, status);
    // Root ignores permission bits, so this row cannot fail as intended under euid 0.
    if (kind == QLatin1String("unreadable") && ::geteuid() == 0)
        QSKIP("root reads files whatever their permissions");
    const QString path = makeSource(kind);
    // An empty path means the source could not be made; the row fails instead of testing nothing.
    QVERIFY(!path.isEmpty());
    const QString destination = m_projects->filePath(QStringLiteral("copy.mp4"));
    if (destinationExists)
        QVERIFY(writeBytes(destination, "kept"));

    // No progress callback is passed here, so these rows cover copying without one.
    const AssetCopy copy = copyHashing(path, destination);
    QCOMPARE(copy.status, status);
    if (status == AssetCopy::Status::Copied) {
        // The hash comes from the same pass as the copy and must equal a fresh MD5 of the expected
        // bytes. For the empty file that is the MD5 of zero bytes.
        QCOMPARE(copy.hash, md5Of(m_content));
        QCOMPARE(readBytes(destination), m_content);
        // Exactly one entry: the copy carries its final name and leaves nothing beside it.
        QCOMPARE(filesIn(m_projects->path()), QStringList{QStringLiteral("copy.mp4")});
        return;
    }
    // A failed copy reports no hash.
    QVERIFY(copy.hash.isEmpty());
    // What was there stays as it was, and no temporary is left beside it.
    if (destinationExists) {
        QCOMPARE(readBytes(destination), QByteArray("kept"));
        QCOMPARE(filesIn(m_projects->path()), QStringList{QStringLiteral("copy.mp4")});
    } else {
        QVERIFY(filesIn(m_projects->path()).isEmpty());
    }
}

void TestAssetImport::cancelLeavesNothing_data()
{
    QTest::addColumn<int>("cancelAtCall");
    QTest::newRow("before the first chunk") << 0;
    QTest::newRow("after the first chunk") << 1;
    QTest::newRow("in the middle") << 2;
    QTest::newRow("after the last chunk") << -2; // from the end
}

void TestAssetImport::cancelLeavesNothing()
{
    QFETCH(int, cancelAtCall);
    const QString path = makeSource(QStringLiteral("large"));
    QVERIFY(!path.isEmpty());
    const QString destination = m_projects->filePath(QStringLiteral("copy.mp4"));
    // A negative index counts back from the end of a complete import, so a separate copy first
    // measures how many calls that takes.
    if (cancelAtCall < 0) {
        // Count the calls of a complete import first.
        ProgressLog full;
        QCOMPARE(copyHashing(path, m_projects->filePath(QStringLiteral("probe")), full.callback())
                     .status,
                 AssetCopy::Status::Copied);
        // The probe is removed so the final check can demand an empty project folder.
        QVERIFY(QFile::remove(m_projects->filePath(QStringLiteral("probe"))));
        // With N calls in a complete import, -2 becomes N - 2 + 1 = N - 1, the index of the last
        // call. Example: N = 5 gives 4, so the cancel arrives at the report of all bytes done.
        cancelAtCall = full.done.size() + cancelAtCall + 1;
    }

    ProgressLog log;
    log.cancelAtCall = cancelAtCall;
    const AssetCopy copy = copyHashing(path, destination, log.callback());
    // Even a cancel at that final report gives Cancelled rather than Copied, and the written
    // destination must be removed.
    QCOMPARE(copy.status, AssetCopy::Status::Cancelled);
    QVERIFY(copy.hash.isEmpty());
    QCOMPARE(log.done.size(), cancelAtCall + 1); // not asked again after the cancel
    QVERIFY(filesIn(m_projects->path()).isEmpty());
    QCOMPARE(readBytes(path), m_content); // the source is only read
}

void TestAssetImport::progressCoversTheFile()
{
    const QString path = makeSource(QStringLiteral("large"));
    QVERIFY(!path.isEmpty());
    ProgressLog log;
    QCOMPARE(copyHashing(path, m_projects->filePath(QStringLiteral("copy")), log.callback()).status,
             AssetCopy::Status::Copied);
    // More than two calls means at least one report between the start and the end, as LargeSize
    // spans several chunks.
    QVERIFY(log.done.size() > 2);
    QCOMPARE(log.done.first(), qint64(0));
    QCOMPARE(log.done.last(), qint64(LargeSize));
    // Every call reports the file size as total, and done strictly rises, so no chunk is reported
    // twice or as zero bytes.
    for (int i = 0; i < log.done.size(); ++i) {
        QCOMPARE(log.totals.at(i), qint64(LargeSize));
        if (i > 0)
            QVERIFY(log.done.at(i) > log.done.at(i - 1));
    }
}

void TestAssetImport::documentImports_data()
{
    // Columns: the document operation, the source kind, the call index to cancel at (-1 for none),
    // and whether the import must succeed or count as cancelled.
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("cancelAtCall");
    QTest::addColumn<bool>("imported");
    QTest::addColumn<bool>("cancelled");
    QTest::newRow("video") << "video"
                           << "large" << -1 << true << false;
    QTest::newRow("dubbing") << "dubbing"
                             << "small" << -1 << true << false;
    QTest::newRow("picture") << "picture"
                             << "picture" << -1 << true << false;
    QTest::newRow("canvas picture") << "canvas"
                                    << "picture" << -1 << true << false;
    QTest::newRow("page picture") << "page"
                                  << "picture" << -1 << true << false;
    QTest::newRow("video missing") << "video"
                                   << "missing" << -1 << false << false;
    QTest::newRow("video fifo") << "video"
                                << "fifo" << -1 << false << false;
    QTest::newRow("dubbing directory") << "dubbing"
                                       << "directory" << -1 << false << false;
    QTest::newRow("video unreadable") << "video"
                                      << "unreadable" << -1 << false << false;
    QTest::newRow("picture not a picture") << "picture"
                                           << "not a picture" << -1 << false << false;
    QTest::newRow("video cancelled first") << "video"
                                           << "large" << 0 << false << true;
    QTest::newRow("video cancelled midway") << "video"
                                            << "large" << 2 << false << true;
    // Even a file that fits in one chunk gets a first call at 0 bytes, so it can be cancelled
    // there.
    QTest::newRow("dubbing cancelled") << "dubbing"
                                       << "small" << 0 << false << true;
    QTest::newRow("picture cancelled midway") << "picture"
                                              << "picture" << 2 << false << true;
    QTest::newRow("canvas cancelled midway") << "canvas"
                                             << "picture" << 2 << false << true;
    QTest::newRow("page cancelled midway") << "page"
                                           << "picture" << 2 << false << true;
}

void TestAssetImport::documentImports()
{
    QFETCH(QString, operation);
    QFETCH(QString, kind);
    QFETCH(int, cancelAtCall);
    QFETCH(bool, imported);
    QFETCH(bool, cancelled);
    if (kind == QLatin1String("unreadable") && ::geteuid() == 0)
        QSKIP("root reads files whatever their permissions");
    const QString path = makeSource(kind);
    QVERIFY(!path.isEmpty());

    // The document gets a project file path; its asset folder appears only with the first import.
    AppearScheme doc(m_projects->filePath(QStringLiteral("show.lmra")));
    RenderPage *page = doc.createPage(RenderPageKind::ImageText, QStringLiteral("p"));
    ProgressLog log;
    log.cancelAtCall = cancelAtCall;
    // One callback serves every import operation of the document.
    doc.setImportProgress(log.callback());
    const QRect area(10, 20, 300, 200);
    bool result = false;
    // name and hash point at the fields the chosen operation fills, so a single set of checks
    // below covers all five operations.
    QString *name = nullptr;
    QString *hash = nullptr;
    if (operation == QLatin1String("video") || operation == QLatin1String("picture")) {
        result = operation == QLatin1String("video") ? doc.setVideo(page, area, path)
                                                     : doc.setPicture(page, area, path);
        // A medium exists only after a successful import, and page->media.first() on an empty list
        // must not be reached.
        if (result) {
            name = &page->media.first().file;
            hash = &page->media.first().hash;
        }
    } else if (operation == QLatin1String("dubbing")) {
        result = doc.setDubbing(page, path);
        name = &page->dubbingFile;
        hash = &page->dubbingHash;
    } else if (operation == QLatin1String("canvas")) {
        result = doc.setCanvasBackgroundImage(path);
        name = &doc.canvas()->backgroundImage;
        hash = &doc.canvas()->backgroundImageHash;
    } else {
        result = doc.setPageBackgroundImage(page, path);
        name = &page->backgroundImage;
        hash = &page->backgroundImageHash;
    }
    QCOMPARE(result, imported);
    QCOMPARE(doc.lastImportCancelled(), cancelled);

    if (imported) {
        // A successful document import must have passed through the progress callback at least
        // once.
        QVERIFY(!log.done.isEmpty());
        QCOMPARE(*hash, md5Of(m_content));
        QCOMPARE(readBytes(doc.folderPath(*name)), m_content);
        // The asset folder holds exactly the stored name: the copy carries its final name and
        // leaves nothing else behind.
        QCOMPARE(filesIn(doc.projectDir()), QStringList{*name});
        // addedFiles lists full paths, the form folderPath returns.
        QCOMPARE(doc.addedFiles(), QStringList{doc.folderPath(*name)});
        return;
    }
    // Nothing in the document, and nothing in its folder, not even hidden.
    QVERIFY(page->media.isEmpty());
    // Every field of every operation is checked, whichever one ran. A failed or cancelled import
    // must touch none of them, and a revision of 0 means no change was counted.
    QVERIFY(!page->hasDubbing);
    QVERIFY(page->dubbingFile.isEmpty());
    QVERIFY(page->useCanvasBackground);
    QVERIFY(page->backgroundImage.isEmpty());
    QVERIFY(page->backgroundPixmap.isNull());
    QCOMPARE(page->revision, 0);
    QVERIFY(doc.canvas()->backgroundImage.isEmpty());
    QVERIFY(doc.canvas()->backgroundPixmap.isNull());
    QCOMPARE(doc.canvas()->revision, 0);
    QVERIFY(doc.addedFiles().isEmpty());
    QVERIFY(filesIn(doc.projectDir()).isEmpty());
}

void TestAssetImport::sameFileTwiceIsUnchanged_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("video") << "large";
    QTest::newRow("picture") << "picture";
}

void TestAssetImport::sameFileTwiceIsUnchanged()
{
    QFETCH(QString, kind);
    const QString path = makeSource(kind);
    QVERIFY(!path.isEmpty());
    AppearScheme doc(m_projects->filePath(QStringLiteral("show.lmra")));
    RenderPage *page = doc.createPage(RenderPageKind::ImageText, QStringLiteral("p"));
    const QRect area(0, 0, 100, 100);
    // The lambda picks the operation from the row, so both runs use identical arguments.
    auto import = [&] {
        return kind == QLatin1String("picture") ? doc.setPicture(page, area, path)
                                                : doc.setVideo(page, area, path);
    };
    QVERIFY(import());
    const PageMedia first = page->media.first();
    const int revision = page->revision;

    // The second import of the same content into the same medium still returns true. It must keep
    // the stored name, id and revision, make no second copy and mark nothing obsolete.
    QVERIFY(import());
    QCOMPARE(page->media.size(), 1);
    QCOMPARE(page->media.first().file, first.file);
    QCOMPARE(page->media.first().id, first.id);
    QCOMPARE(page->revision, revision);
    QCOMPARE(doc.addedFiles().size(), 1);
    QVERIFY(doc.obsoleteFiles().isEmpty());
    QCOMPARE(filesIn(doc.projectDir()), QStringList{first.file});
}

void TestAssetImport::cancelledReplacementKeepsOldAsset()
{
    const QString old = makeSource(QStringLiteral("small"));
    // The old asset is the small .wav file. setVideo accepts it, so this test does not depend on
    // the content being video.
    const QString oldContent = QString::fromLatin1(m_content);
    const QString replacement = source(QStringLiteral("replacement.mp4"));
    // Seed 11 makes the replacement unlike any earlier content.
    QVERIFY(writeBytes(replacement, noise(LargeSize, 11)));
    AppearScheme doc(m_projects->filePath(QStringLiteral("show.lmra")));
    RenderPage *page = doc.createPage(RenderPageKind::Video, QStringLiteral("p"));
    QVERIFY(doc.setVideo(page, QRect(0, 0, 10, 10), old));
    const PageMedia before = page->media.first();
    const int revision = page->revision;

    ProgressLog log;
    // Index 2 falls in the middle of the large replacement.
    log.cancelAtCall = 2;
    doc.setImportProgress(log.callback());
    // A cancelled replacement returns false and leaves the medium exactly as it was, geometry
    // included, even though a new rectangle was passed.
    QVERIFY(!doc.setVideo(page, QRect(5, 5, 50, 50), replacement));
    QVERIFY(doc.lastImportCancelled());
    QCOMPARE(page->media.first().file, before.file);
    QCOMPARE(page->media.first().hash, before.hash);
    QCOMPARE(page->media.first().geometry, before.geometry);
    QCOMPARE(page->revision, revision);
    // The old copy is not queued as obsolete, and no new copy is listed or left in the folder.
    QVERIFY(doc.obsoleteFiles().isEmpty());
    QCOMPARE(doc.addedFiles().size(), 1);
    QCOMPARE(filesIn(doc.projectDir()), QStringList{before.file});
    QCOMPARE(QString::fromLatin1(readBytes(doc.folderPath(before.file))), oldContent);

    // The progress is kept for the next import, which may run to its end.
    log.cancelAtCall = -1;
    // Once the replacement completes, the replaced copy is queued as obsolete by its full path.
    QVERIFY(doc.setVideo(page, QRect(5, 5, 50, 50), replacement));
    QVERIFY(!doc.lastImportCancelled());
    QCOMPARE(doc.obsoleteFiles(), QStringList{doc.folderPath(before.file)});
}

void TestAssetImport::cancelIsToldApartFromFailure()
{
    const QString path = makeSource(QStringLiteral("large"));
    AppearScheme doc(m_projects->filePath(QStringLiteral("show.lmra")));
    RenderPage *page = doc.createPage(RenderPageKind::Video, QStringLiteral("p"));
    ProgressLog log;
    // The cancel comes at the second call of each import.
    log.cancelAtCall = 1;
    doc.setImportProgress(log.callback());
    QVERIFY(!doc.setVideo(page, QRect(), path));
    QVERIFY(doc.lastImportCancelled());

    // A later failure, or a call refused before any file is touched, is no cancel.
    QVERIFY(!doc.setVideo(page, QRect(), source(QStringLiteral("missing.mp4"))));
    // The failed import clears the flag left by the cancel before it; the flag describes only the
    // latest call.
    QVERIFY(!doc.lastImportCancelled());
    // Same log, same index: call indices restart at the 0 report, so this import is cancelled
    // again.
    QVERIFY(!doc.setVideo(page, QRect(), path));
    QVERIFY(doc.lastImportCancelled());
    // A null page is refused before any file work, and that too clears the flag.
    QVERIFY(!doc.setDubbing(nullptr, path));
    QVERIFY(!doc.lastImportCancelled());

    // Without a callback the import runs to its end.
    doc.setImportProgress(ImportProgressCallback());
    QVERIFY(doc.setVideo(page, QRect(), path));
    QVERIFY(!doc.lastImportCancelled());
}

void TestAssetImport::largeNonPictureIsRefusedUnread()
{
    // A 256 MiB file (sparse, so cheap to make) picked as a picture: refusing
    // it must not read it into memory.
    const QString path = source(QStringLiteral("video.png"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // resize extends the empty file to 256 MiB without writing data. It reads as zeros and takes
    // no disk space where the file system supports sparse files.
    QVERIFY(file.resize(qint64(256) * 1024 * 1024));
    file.close();
    AppearScheme doc(m_projects->filePath(QStringLiteral("show.lmra")));
    RenderPage *page = doc.createPage(RenderPageKind::ImageText, QStringLiteral("p"));

    // A decoder that read the whole file would lift the peak by about the file size. The bound
    // below allows 32 MiB, an eighth of it.
    const long before = peakRssKiB();
    QVERIFY(!doc.setPicture(page, QRect(), path));
    const long grownKiB = peakRssKiB() - before;
    QVERIFY2(grownKiB < 32 * 1024, qPrintable(QStringLiteral("grew %1 KiB").arg(grownKiB)));
    // The refused picture leaves no copy behind.
    QVERIFY(filesIn(doc.projectDir()).isEmpty());
}

// QTEST_MAIN supplies main, creates the Qt application object and runs the private slots in
// declaration order. The moc include below is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(TestAssetImport)
#include "tst_assetimport.moc"
