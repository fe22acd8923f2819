// The designer's import progress around a real document import: the dialog
// that a long import shows, its cancel, and the window painting meanwhile.
#include "creator/importprogress.h"
#include "scheme/appearscheme.h"

#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

namespace {

constexpr qint64 MiB = 1024 * 1024;
// Imports are slowed down to this per chunk so that one spans well over the
// dialog's delay on any machine; its length is bounded below, never above.
constexpr int ChunkDelayMs = 20;

class PaintCounter : public QWidget
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

// What the test sees of one import, recorded from inside it.
struct ImportWatch
{
    bool dialogSeen = false;
    int paintsAtStart = -1;
    int paintsAtDialog = -1;
    int paintsAtEnd = -1;
};

QProgressDialog *shownDialog(QWidget *window)
{
    const auto dialogs =
        window->findChildren<QProgressDialog *>(QLatin1String(ImportProgress::DialogName));
    for (QProgressDialog *dialog : dialogs)
        if (dialog->isVisible())
            return dialog;
    return nullptr;
}

QString md5sumOf(const QString &path)
{
    QProcess md5sum;
    md5sum.start(QStringLiteral("md5sum"), {path});
    if (!md5sum.waitForFinished(60000) || md5sum.exitCode() != 0)
        return QString();
    return QString::fromLatin1(md5sum.readAllStandardOutput().left(32));
}

} // namespace

class TestImportProgress : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void cancelLeavesNothing();
    void longImportShowsProgressAndKeepsPainting();
    void quickImportShowsNoDialog();

private:
    // A video of size bytes: noise at the start, the rest sparse.
    QString makeVideo(qint64 size);
    // Runs setVideo through an ImportProgress, slowed by delayMs per chunk.
    bool importVideo(const QString &path, int delayMs, ImportWatch &watch);
    QStringList projectFiles() const;

    std::unique_ptr<QTemporaryDir> m_temp;
    std::unique_ptr<QWidget> m_window;
    PaintCounter *m_counter = nullptr;
    std::unique_ptr<AppearScheme> m_scheme;
    RenderPage *m_page = nullptr;
};

void TestImportProgress::init()
{
    m_temp.reset(new QTemporaryDir);
    QVERIFY(m_temp->isValid());
    m_window.reset(new QWidget);
    m_window->resize(400, 300);
    m_counter = new PaintCounter;
    auto *layout = new QVBoxLayout(m_window.get());
    layout->addWidget(m_counter);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_scheme.reset(new AppearScheme(m_temp->filePath(QStringLiteral("show.lmra"))));
    m_page = m_scheme->createPage(RenderPageKind::Video, QStringLiteral("视频"));
}

void TestImportProgress::cleanup()
{
    m_scheme.reset();
    m_window.reset();
}

QString TestImportProgress::makeVideo(qint64 size)
{
    const QString path = m_temp->filePath(QStringLiteral("clip.mp4"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    QByteArray head(4096, Qt::Uninitialized);
    for (int i = 0; i < head.size(); ++i)
        head[i] = char((i * 131) ^ (i >> 3));
    if (file.write(head) != head.size() || !file.resize(size))
        return QString();
    return path;
}

bool TestImportProgress::importVideo(const QString &path, int delayMs, ImportWatch &watch)
{
    ImportProgress progress(m_window.get(), m_scheme.get());
    // Stands between the document and the progress object only to slow the
    // import down and to look at the window from inside it.
    m_scheme->setImportProgress([&](qint64 done, qint64 total) {
        if (done == 0)
            watch.paintsAtStart = m_counter->paints;
        watch.paintsAtEnd = m_counter->paints;
        if (delayMs > 0)
            QThread::msleep(delayMs);
        const bool goOn = progress.report(done, total);
        if (!watch.dialogSeen && shownDialog(m_window.get())) {
            watch.dialogSeen = true;
            watch.paintsAtDialog = m_counter->paints;
        }
        return goOn;
    });
    return m_scheme->setVideo(m_page, QRect(0, 0, 320, 180), path);
}

QStringList TestImportProgress::projectFiles() const
{
    return QDir(m_scheme->projectDir()).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

void TestImportProgress::cancelLeavesNothing()
{
    const QString path = makeVideo(64 * MiB);
    QVERIFY(!path.isEmpty());
    // Clicks cancel as the user would, from the event loop the import keeps running.
    bool clicked = false;
    QString label, title, cancelText;
    Qt::WindowModality modality = Qt::NonModal;
    QTimer clicker;
    clicker.setInterval(10);
    connect(&clicker, &QTimer::timeout, this, [&] {
        QProgressDialog *dialog = shownDialog(m_window.get());
        if (!dialog || clicked)
            return;
        auto *button = dialog->findChild<QPushButton *>();
        auto *text = dialog->findChild<QLabel *>();
        if (!button || !text)
            return;
        label = text->text();
        title = dialog->windowTitle();
        cancelText = button->text();
        modality = dialog->windowModality();
        clicked = true;
        QTest::mouseClick(button, Qt::LeftButton);
    });
    clicker.start();

    ImportWatch watch;
    QVERIFY(!importVideo(path, ChunkDelayMs, watch));
    clicker.stop();
    QVERIFY(clicked);
    QCOMPARE(label, QStringLiteral("正在导入文件…"));
    QCOMPARE(title, QStringLiteral("导入文件"));
    QCOMPARE(cancelText, QStringLiteral("取消"));
    QCOMPARE(modality, Qt::WindowModal);
    QVERIFY(m_scheme->lastImportCancelled());
    QVERIFY(m_page->media.isEmpty());
    QCOMPARE(m_page->revision, 0);
    QVERIFY(m_scheme->addedFiles().isEmpty());
    QVERIFY2(projectFiles().isEmpty(), qPrintable(projectFiles().join(QLatin1Char(' '))));
    QVERIFY(m_window->findChildren<QProgressDialog *>().isEmpty());
}

void TestImportProgress::longImportShowsProgressAndKeepsPainting()
{
    const QString path = makeVideo(64 * MiB);
    QVERIFY(!path.isEmpty());
    // The window asks to be repainted all along; only a running event loop paints it.
    QTimer repaint;
    repaint.setInterval(20);
    connect(&repaint, &QTimer::timeout, m_counter, qOverload<>(&QWidget::update));
    repaint.start();

    ImportWatch watch;
    QVERIFY(importVideo(path, ChunkDelayMs, watch));
    repaint.stop();
    QVERIFY(watch.dialogSeen);
    // Before the dialog (nothing else would paint then) and while it shows.
    QVERIFY2(
        watch.paintsAtDialog - watch.paintsAtStart >= 3,
        qPrintable(QStringLiteral("%1 paints").arg(watch.paintsAtDialog - watch.paintsAtStart)));
    QVERIFY2(watch.paintsAtEnd - watch.paintsAtDialog >= 3,
             qPrintable(QStringLiteral("%1 paints").arg(watch.paintsAtEnd - watch.paintsAtDialog)));
    QVERIFY(!m_scheme->lastImportCancelled());
    QCOMPARE(m_page->media.size(), 1);
    const QString copy = m_scheme->folderPath(m_page->media.first().file);
    QCOMPARE(projectFiles(), QStringList{m_page->media.first().file});
    QCOMPARE(QFileInfo(copy).size(), 64 * MiB);
    const QString expected = md5sumOf(path);
    QVERIFY(!expected.isEmpty());
    QCOMPARE(md5sumOf(copy), expected);
    QCOMPARE(m_page->media.first().hash, expected);
    // The dialog goes with the import.
    QVERIFY(m_window->findChildren<QProgressDialog *>().isEmpty());
}

void TestImportProgress::quickImportShowsNoDialog()
{
    // One chunk: whatever the machine's speed, it is done before a dialog could help.
    const QString path = makeVideo(64 * 1024);
    QVERIFY(!path.isEmpty());
    ImportWatch watch;
    QVERIFY(importVideo(path, 0, watch));
    QVERIFY(!watch.dialogSeen);
    QVERIFY(m_window->findChildren<QProgressDialog *>().isEmpty());
    QCOMPARE(m_page->media.size(), 1);
}

QTEST_MAIN(TestImportProgress)
#include "tst_importprogress.moc"
