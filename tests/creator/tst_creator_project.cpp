// The designer's project commands in its real window: new, open, recent files, save with its
// questions and failures, preview through the real player, export, and leaving.
#include "modalanswer.h"
#include "tests/filesizelimit.h"

#include "creator/mainwindow.h"
#include "creator/masterlistview.h"
#include "pages/lumoraapplication.h"
#include "pages/pageobjects.h"
#include "platform/exeresource.h"
#include "platform/exportfile.h"
#include "scheme/appearscheme.h"

#include <QDir>
#include <QProcess>
#include <QScreen>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <signal.h>

using namespace modalanswer;

namespace {

// A saved project with one picture-and-text page carrying text.
bool writeProject(const QString &file, const QString &text = QStringLiteral("文字"))
{
    AppearScheme doc(file);
    doc.setCanvasBackgroundColor(Qt::white);
    doc.setCanvasSize(1280, 720, 16, 9);
    RenderPage *page = doc.createPage(RenderPageKind::ImageText, QStringLiteral("页"));
    PageText record;
    record.geometry = QRect(10, 10, 200, 50);
    record.color = Qt::black;
    record.text = text;
    doc.addText(page, record);
    return doc.save();
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The command lines of running programs named name.
QList<QStringList> commandLines(const QString &name)
{
    QList<QStringList> lines;
    // Walks every entry in /proc and reads each one's cmdline. An entry whose cmdline cannot be
    // opened is skipped, for example a process that has already exited.
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // The arguments in cmdline are separated by NUL bytes, and the first part is the program
        // path. A match needs that path to end in "/" plus the name, so for "show" a path ending
        // "/show" matches but one ending "/slideshow" does not. A program started without a slash
        // in its first argument is never matched.
        const QList<QByteArray> parts = file.readAll().split('\0');
        if (parts.isEmpty() || !parts.first().endsWith("/" + name.toUtf8()))
            continue;
        // Empty parts, such as the one after the trailing NUL, are dropped and the pid is appended
        // last. A player started as "/bin/show P 1 d n x" with pid 42 gives [/bin/show, P, 1, d,
        // n, x, 42], and callers take the pid with last() or takeLast().
        QStringList line;
        for (const QByteArray &part : parts)
            if (!part.isEmpty())
                line << QString::fromUtf8(part);
        line << pid;
        lines << line;
    }
    return lines;
}

// Puts the program of that name from the build's program folder beside this test, where the
// designer looks for its player and runtime; removed again when the test ends.
class Beside
{
public:
    // The link is made beside the test binary because the designer looks there, as the class
    // comment says.
    explicit Beside(const QString &name)
        : m_link(QCoreApplication::applicationDirPath() + QLatin1Char('/') + name)
    {
        // QFile::link does not overwrite an existing file, so a link left behind by an earlier run
        // is removed first.
        QFile::remove(m_link);
        QFile::link(QStringLiteral(LUMORA_BIN_DIR "/") + name, m_link);
    }
    ~Beside() { QFile::remove(m_link); }
    // Checks through the link, so a link whose target was never built is not executable and gives
    // false.
    bool ok() const { return QFileInfo(m_link).isExecutable(); }

private:
    QString m_link;
};

} // namespace

class TestCreatorProject : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void newWithCancelledCanvasLeavesNoProject();
    void saveAndReopen();
    void quickSecondClickIsIgnored();
    void recentFiles();
    void openRefusesNameWithDot();
    void saveQuestions_data();
    void saveQuestions();
    void failedSaveKeepsWork();
    void exportRules();
    void exportedFilePlaysOnItsOwn();
    void previewStartsPlayer_data();
    void previewStartsPlayer();
    void outsideCloseAsks();

private:
    QToolButton *titleButton(const QString &text) const;
    void makeEdit();

    // Both members are recreated by init, so each test starts with a fresh folder and a window
    // with no project open.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<MainWindow> m_window;
};

void TestCreatorProject::initTestCase()
{
    // These names select the default QSettings store that init clears, so the recent-file list
    // here does not mix with another settings store.
    QCoreApplication::setOrganizationName(QStringLiteral("Lumora Show Tests"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_creator_project"));
}

void TestCreatorProject::init()
{
    // Each test starts with no recent files; recentFiles and openRefusesNameWithDot check the list
    // from that empty start.
    QSettings().clear();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_window = std::make_unique<MainWindow>();
    m_window->show();
    QApplication::setActiveWindow(m_window.get());
    // The window must be active before the test sends keyboard shortcuts such as Ctrl+S and mouse
    // clicks to it.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestCreatorProject::cleanup()
{
    cancelPending();
    if (m_window && m_window->isProjectOpen())
        m_window->closeProject();
    m_window.reset();
}

QToolButton *TestCreatorProject::titleButton(const QString &text) const
{
    // Finds a title-bar button by its label. It returns nullptr when no button has that label, and
    // callers that chain ->click() rely on the label existing.
    for (QToolButton *b : m_window->titleBar()->findChildren<QToolButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// An edit as a user makes it: a text box typed into.
void TestCreatorProject::makeEdit()
{
    QWidget *page = m_window->currentDesignPage();
    QVERIFY(page);
    auto *box = m_window->addTextBox(page, QRect(20, 20, 100, 40), Qt::black, QFont(), "x");
    // The cursor sits before the initial "x", so the typed B makes the text "bx"; saveAndReopen
    // reads that text back after reopening.
    QTest::keyClick(box, Qt::Key_B);
    QVERIFY(m_window->isModified());
}

void TestCreatorProject::newWithCancelledCanvasLeavesNoProject()
{
    MainWindow &w = *m_window;
    // The open project counts as unsaved, so the 新建 click first asks whether to save; the answer 否
    // drops it.
    w.startNewProject(1920, 1080, 16, 9);
    QString question;
    answerMessage(&question, QStringLiteral("否"));
    // The zero timer fires inside the canvas dialog's modal loop, which the click opens, so it
    // rejects that dialog. The result is no project at all and a disabled master list.
    QTimer::singleShot(0, [] { rejectDialog(); });
    titleButton("新建")->click();
    QVERIFY(question.contains(QStringLiteral("项目设计未保存，是否保存？")));
    QVERIFY(!w.isProjectOpen());
    QVERIFY(!w.masterList()->isEnabled());

    // Accepting the canvas dialog starts a new project with its size.
    acceptDialog();
    // Waits out the pause after the previous click, like the pause quickSecondClickIsIgnored shows
    // on the save button, so the second 新建 click is taken.
    QTest::qWait(250);
    titleButton("新建")->click();
    QVERIFY(w.isProjectOpen());
    QVERIFY(w.isModified());
    // The accepted canvas dialog sets 960x540 on a white background, not the 1920x1080 of the
    // project that was dropped.
    QCOMPARE(w.scheme()->canvas()->size, QSize(960, 540));
    QCOMPARE(w.scheme()->canvas()->backgroundColor, QColor(255, 255, 255, 255));
}

void TestCreatorProject::saveAndReopen()
{
    MainWindow &w = *m_window;
    w.startNewProject(1280, 720, 16, 9);
    QVERIFY(w.buildNewPage(w.scheme()->createPage(RenderPageKind::ImageText, "页"), 5));
    makeEdit();
    // A tab text ending in " *" marks a page with unsaved edits; after the save the plain name
    // comes back.
    QVERIFY(w.designPagesWidget()->tabText(0).endsWith(" *"));
    const QString file = m_dir->filePath("作品.lmra");
    // The project has no file yet, so the save opens a file dialog, and chooseFile answers it with
    // this path.
    chooseFile(file);
    titleButton("保存")->click();
    QVERIFY(!w.isModified());
    QCOMPARE(w.scheme()->projectFilePath(), file);
    QCOMPARE(w.designPagesWidget()->tabText(0), QStringLiteral("页"));
    QCOMPARE(titleButton("保存")->toolTip(), file);
    QCOMPARE(w.recentFiles(), QStringList{file});
    // Saving "作品.lmra" also makes a folder named after the file's base name, "作品", beside it.
    QVERIFY(QFileInfo(m_dir->filePath("作品")).isDir());
    const QByteArray saved = fileBytes(file);
    // The file on disk holds exactly the scheme's serialized bytes.
    QCOMPARE(saved, w.scheme()->serialize());

    w.openProject(file);
    QVERIFY(w.isProjectOpen());
    QVERIFY(!w.isModified());
    // Component ids are numbered afresh by every reading, so the stream is compared with
    // another reading of the same file.
    AppearScheme reread(file);
    QVERIFY(reread.readProjectFile());
    QCOMPARE(w.scheme()->serialize(), reread.serialize());
    QCOMPARE(w.designPagesWidget()->count(), 1);
    const QList<QPlainTextEdit *> boxes = w.currentDesignPage()->findChildren<QPlainTextEdit *>(
        QLatin1String(PageObjects::DesignText), Qt::FindDirectChildrenOnly);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first()->toPlainText(), QStringLiteral("bx"));

    // Ctrl+S saves a located project at once.
    makeEdit();
    // The project now has a file, so Ctrl+S writes it without asking for a path. The new bytes
    // differ from the first save because of the second typed key.
    QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!w.isModified());
    QVERIFY(fileBytes(file) != saved);
}

void TestCreatorProject::quickSecondClickIsIgnored()
{
    MainWindow &w = *m_window;
    const QString file = m_dir->filePath("p.lmra");
    QVERIFY(writeProject(file));
    w.openProject(file);
    makeEdit();
    QToolButton *save = titleButton("保存");
    // The first click saves the edit and disables the button. The two quick clicks after the next
    // edit land while the button is disabled, so the edit stays unsaved until the button is
    // enabled again.
    QTest::mouseClick(save, Qt::LeftButton);
    QVERIFY(!w.isModified());
    QVERIFY(!save->isEnabled());
    makeEdit();
    QTest::mouseClick(save, Qt::LeftButton);
    QTest::mouseClick(save, Qt::LeftButton);
    QVERIFY(w.isModified());
    QTRY_VERIFY(save->isEnabled());
    QTest::mouseClick(save, Qt::LeftButton);
    QVERIFY(!w.isModified());
}

void TestCreatorProject::recentFiles()
{
    MainWindow &w = *m_window;
    // With an empty list the recent button shows nothing.
    titleButton("最近使用")->click();
    QTest::qWait(50);
    // The settings were cleared in init, so the recent list is empty and no menu appears.
    QVERIFY(!w.recentFilesMenu()->isVisible());
    // The button takes clicks again 200 ms after its command.
    QVERIFY(!titleButton("最近使用")->isEnabled());
    QTRY_VERIFY(titleButton("最近使用")->isEnabled());

    QStringList files;
    // Six projects are opened, but the list keeps five with the newest first, so p1 drops out: p6,
    // p5, p4, p3, p2.
    for (int i = 1; i <= 6; ++i) {
        files << m_dir->filePath(QStringLiteral("p%1.lmra").arg(i));
        QVERIFY(writeProject(files.last()));
        w.openProject(files.last());
        QVERIFY(w.isProjectOpen());
    }
    QCOMPARE(w.recentFiles(), (QStringList{files[5], files[4], files[3], files[2], files[1]}));
    const QList<QAction *> actions = w.recentFilesMenu()->actions();
    QCOMPARE(actions.size(), 5);
    for (int i = 0; i < 5; ++i) {
        QVERIFY(actions[i]->isVisible());
        // Each entry reads "&n path", with n counting from 1 as its mnemonic, for example "&1
        // …/p6.lmra".
        QCOMPARE(actions[i]->text(), QStringLiteral("&%1 %2").arg(i + 1).arg(files[5 - i]));
    }
    // Opening one already listed moves it to the front.
    actions[3]->trigger();
    QCOMPARE(w.scheme()->projectFilePath(), files[2]);
    QCOMPARE(w.recentFiles(), (QStringList{files[2], files[5], files[4], files[3], files[1]}));

    // A listed file that is gone: the message, the entry stays, no project is open.
    QVERIFY(QFile::remove(files[4]));
    QString message;
    answerMessage(&message);
    // The list is now p3, p6, p5, p4, p2, so index 2 is files[4] (p5), the file just removed.
    w.recentFilesMenu()->actions()[2]->trigger();
    QVERIFY(message.contains(QStringLiteral("文件不存在！")));
    QVERIFY(w.recentFiles().contains(files[4]));
    QVERIFY(!w.isProjectOpen());

    // The menu pops up under the button.
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTest::mouseClick(titleButton("最近使用"), Qt::LeftButton);
    QTRY_VERIFY(w.recentFilesMenu()->isVisible());
    w.recentFilesMenu()->close();
}

void TestCreatorProject::openRefusesNameWithDot()
{
    MainWindow &w = *m_window;
    // "demo.v2.lmra" would be read, and later saved, as "demo.lmra": another project.
    QVERIFY(writeProject(m_dir->filePath("demo.lmra"), QStringLiteral("旧版")));
    QVERIFY(QFile::copy(m_dir->filePath("demo.lmra"), m_dir->filePath("demo.v2.lmra")));
    QString message;
    answerMessage(&message);
    w.openProject(m_dir->filePath("demo.v2.lmra"));
    QVERIFY2(message.contains(QStringLiteral("demo.v2.lmra")), qPrintable(message));
    QVERIFY(!w.isProjectOpen());
    // A refused open adds nothing to the recent list.
    QVERIFY(w.recentFiles().isEmpty());
}

void TestCreatorProject::saveQuestions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("folderExists");
    QTest::addColumn<QString>("answer"); // button pressed; empty: the box's close button
    QTest::addColumn<bool>("saved");
    QTest::newRow("yes to an existing folder") << "a.lmra" << true << "是" << true;
    QTest::newRow("no to an existing folder") << "a.lmra" << true << "否" << false;
    QTest::newRow("closing the question") << "a.lmra" << true << "" << false;
    // "-" queues no answer at all, because a new folder raises no question.
    QTest::newRow("new folder, no question") << "a.lmra" << false << "-" << true;
    QTest::newRow("name with a dot") << "a.b.lmra" << false << "确定" << false;
}

void TestCreatorProject::saveQuestions()
{
    QFETCH(QString, name);
    QFETCH(bool, folderExists);
    QFETCH(QString, answer);
    QFETCH(bool, saved);
    MainWindow &w = *m_window;
    // Another project "a" already there, whose file must survive a refused save.
    const QString other = m_dir->filePath("a.lmra");
    // Only this case creates "a.lmra" and folder "a". Otherwise "other" does not exist, and
    // otherBytes is empty because fileBytes returns nothing for an unreadable file.
    if (folderExists) {
        QVERIFY(writeProject(other, QStringLiteral("别的项目")));
        QVERIFY(QDir().mkpath(m_dir->filePath("a")));
    }
    const QByteArray otherBytes = fileBytes(other);
    w.startNewProject(1280, 720, 16, 9);
    const QString file = m_dir->filePath(name);
    chooseFile(file);
    QString question;
    if (answer != "-")
        answerMessage(&question, answer);
    QCOMPARE(w.saveProject(), saved);
    QCOMPARE(w.isModified(), !saved);
    QCOMPARE(w.scheme()->isLocated(), saved);
    if (folderExists)
        QVERIFY2(question.contains(m_dir->filePath("a")) && question.contains(other),
                 qPrintable(question));
    // "a.b.lmra" has two dots. The refusal names the file, and neither "a.lmra" nor folder "a" is
    // created.
    if (name.count('.') > 1) {
        QVERIFY2(question.contains(name), qPrintable(question));
        QVERIFY(!QFileInfo::exists(m_dir->filePath("a.lmra")));
        QVERIFY(!QFileInfo::exists(m_dir->filePath("a")));
    }
    // Every saved row uses "a.lmra", so the chosen file is "other" itself and is the one recent
    // entry.
    if (saved) {
        QCOMPARE(w.recentFiles(), QStringList{other});
        QCOMPARE(fileBytes(other), w.scheme()->serialize());
    } else {
        QVERIFY(w.recentFiles().isEmpty());
        // After a refusal, the earlier project's bytes are unchanged. When it never existed, both
        // sides are empty.
        QCOMPARE(fileBytes(other), otherBytes);
    }
}

void TestCreatorProject::failedSaveKeepsWork()
{
    MainWindow &w = *m_window;
    const QString file = m_dir->filePath("p.lmra");
    QVERIFY(writeProject(file));
    w.openProject(file);
    // The entry added by openProject is removed and the menu rebuilt. The later empty-list check
    // then shows that the failed save added nothing.
    QSettings().remove("RecentFiles");
    w.updateRecentFileActions();
    makeEdit();
    const QByteArray before = fileBytes(file);

    QString message;
    answerMessage(&message);
    bool ok = true;
    {
        // The limit is scoped to this block, so it is gone before the retry below.
        const FileSizeLimit limit(8);
        QVERIFY(limit.isActive());
        ok = w.saveProject();
    }

    QVERIFY(!ok);
    QVERIFY2(message.contains(QStringLiteral("保存失败")), qPrintable(message));
    QVERIFY(w.isModified());
    QVERIFY(w.recentFiles().isEmpty());
    // The failed save left the earlier file exactly as it was.
    QCOMPARE(fileBytes(file), before);
    // The next save, with room again, goes through.
    QVERIFY(w.saveProject());
    QVERIFY(!w.isModified());
}

void TestCreatorProject::exportRules()
{
    MainWindow &w = *m_window;
    w.startNewProject(1280, 720, 16, 9);
    QString message;
    answerMessage(&message);
    // A project that has never been saved cannot be exported.
    titleButton("生成作品")->click();
    QVERIFY(message.contains(QStringLiteral("请先保存项目设计！")));

    const QString file = m_dir->filePath("p.lmra");
    QVERIFY(writeProject(file));
    // 否 answers the question raised when the unsaved new project is replaced by the opened one.
    answerMessage(nullptr, QStringLiteral("否"));
    w.openProject(file);
    QVERIFY(w.isProjectOpen());
    // The export is written beside the project under its base name: "p.lmra" gives "p.run".
    const QString run = m_dir->filePath("p.run");
    // No runtime beside the designer: the export fails and leaves nothing.
    QFile::remove(QCoreApplication::applicationDirPath() + "/starter");
    answerMessage(&message);
    w.exportProject();
    QVERIFY(message.contains(QStringLiteral("生成作品失败！")));
    QVERIFY(!QFileInfo::exists(run));

    Beside starter(QStringLiteral("starter"));
    QVERIFY(starter.ok());
    answerMessage(&message);
    w.exportProject();
    QVERIFY2(message.contains(QStringLiteral("作品可执行文件%1已生成！").arg(run)),
             qPrintable(message));
    QVERIFY(QFileInfo(run).isExecutable());
    QByteArray hex;
    // The export embeds the project as hexadecimal text in a resource of the executable; both
    // comparisons check that it is the hex of the serialized scheme.
    QVERIFY(readExeResource(run, exportResourceId, exportResourceType(), &hex));
    QCOMPARE(QByteArray::fromHex(hex), w.scheme()->serialize());
    QCOMPARE(hex, w.scheme()->serialize().toHex());

    // An unsaved change refuses the export and keeps the earlier one as it was.
    const QByteArray exported = fileBytes(run);
    makeEdit();
    answerMessage(&message);
    w.exportProject();
    QVERIFY(message.contains(QStringLiteral("请先保存项目设计！")));
    QCOMPARE(fileBytes(run), exported);
}

void TestCreatorProject::exportedFilePlaysOnItsOwn()
{
    MainWindow &w = *m_window;
    const QColor colour(200, 30, 160);
    const QString file = m_dir->filePath("kiosk.lmra");
    {
        // Scoped so the document is saved and destroyed before the window opens its file.
        AppearScheme doc(file);
        doc.setCanvasBackgroundColor(colour);
        doc.setCanvasSize(1280, 720, 16, 9);
        doc.createPage(RenderPageKind::ImageText, QStringLiteral("页"));
        QVERIFY(doc.save());
    }
    w.openProject(file);
    QVERIFY(w.isProjectOpen());
    Beside starter(QStringLiteral("starter"));
    QVERIFY(starter.ok());
    QString message;
    answerMessage(&message);
    w.exportProject();
    const QString run = m_dir->filePath("kiosk.run");
    QVERIFY2(QFileInfo(run).isExecutable(), qPrintable(message));

    // The designer records where its player is whenever it starts; the exported file finds
    // the player there.
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Lumora Show"),
              QStringLiteral("Creator"))
        .setValue(QStringLiteral("show"), QStringLiteral(LUMORA_BIN_DIR "/show"));
    // Out of the way: the designer shows the same page in the same colour.
    w.hide();
    QTemporaryDir elsewhere;
    // The export is started from an unrelated working folder, so it cannot rely on the current
    // folder to find the project or the player.
    QVERIFY(QProcess::startDetached(run, {}, elsewhere.path()));
    const QString folder = m_dir->filePath("kiosk");
    qint64 pid = 0;
    // Waits up to 20 s for a player whose arguments include the project folder, and takes its pid
    // from the last element.
    QVERIFY(QTest::qWaitFor(
        [&] {
            for (const QStringList &line : commandLines(QStringLiteral("show")))
                if (line.contains(folder))
                    pid = line.last().toLongLong();
            return pid != 0;
        },
        20000));
    // The player shows the project's page, in its colour, in the middle of the screen.
    QScreen *screen = QGuiApplication::primaryScreen();
    const QPoint middle = screen->geometry().center();
    QImage shot;
    // Each channel must be within 11 of the colour. A pixel of (195, 35, 150) against (200, 30,
    // 160) differs by 5, 5 and 10, so it counts as shown.
    const bool shown = QTest::qWaitFor(
        [&] {
            shot = screen->grabWindow(0).toImage();
            const QColor seen = shot.pixelColor(middle);
            return qAbs(seen.red() - colour.red()) < 12 &&
                   qAbs(seen.green() - colour.green()) < 12 &&
                   qAbs(seen.blue() - colour.blue()) < 12;
        },
        20000);
    // The screenshot is kept on failure, or on request through the environment variable.
    if (!shown || qEnvironmentVariableIsSet("LUMORA_KEEP_SHOTS"))
        shot.save(QDir::currentPath() + "/tst_creator_project-exported.png");
    ::kill(pid_t(pid), SIGTERM);
    QVERIFY2(shown, qPrintable(shot.pixelColor(middle).name()));
}

void TestCreatorProject::previewStartsPlayer_data()
{
    QTest::addColumn<int>("textLength");
    QTest::addColumn<bool>("throughFile");
    QTest::newRow("small project on the command line") << 10 << false;
    // More than 128 KiB of hexadecimal text cannot be one argument.
    QTest::newRow("large project through a file") << 80000 << true;
}

void TestCreatorProject::previewStartsPlayer()
{
    QFETCH(int, textLength);
    QFETCH(bool, throughFile);
    MainWindow &w = *m_window;
    w.startNewProject(1280, 720, 16, 9);
    QVERIFY(w.buildNewPage(w.scheme()->createPage(RenderPageKind::ImageText, "页"), 5));
    // A text of textLength copies of "x" sets the size of the serialized project and so chooses
    // between the two ways of passing it.
    w.addTextBox(w.currentDesignPage(), QRect(10, 10, 300, 100), Qt::black, QFont(),
                 QString(textLength, QLatin1Char('x')));

    Beside player(QStringLiteral("show"));
    QVERIFY(player.ok());
    // The folder is read before the click so it can be matched against the player's arguments.
    const QString dir = w.scheme()->projectDir();
    titleButton("预览")->click();
    QStringList line;
    QVERIFY(QTest::qWaitFor(
        [&] {
            for (const QStringList &candidate : commandLines(QStringLiteral("show")))
                if (candidate.contains(dir))
                    line = candidate;
            return !line.isEmpty();
        },
        20000));
    // After the pid is removed, the line is [program, P, 1, folder, name, project]; the check
    // below compares the four middle arguments.
    const qint64 pid = line.takeLast().toLongLong();
    QCOMPARE(line.mid(1, 4), (QStringList{"P", "1", dir, w.scheme()->projectName()}));
    QCOMPARE(line.size(), 6);
    if (throughFile) {
        // A large project is passed as "@" followed by the path of a file holding it.
        QVERIFY(line[5].startsWith('@'));
        // The player reads the file and removes it.
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(line[5].mid(1)), 20000);
    } else {
        QCOMPARE(line[5].toLatin1(), w.scheme()->serialize().toHex());
    }
    // Preview leaves the project as it was: unsaved and open.
    QVERIFY(w.isModified());
    ::kill(pid_t(pid), SIGTERM);
}

void TestCreatorProject::outsideCloseAsks()
{
    MainWindow &w = *m_window;
    w.startNewProject(1280, 720, 16, 9);
    QString question;
    answerMessage(&question, QStringLiteral("取消"));
    // Answering 取消 cancels the close, so the window stays visible with its project open.
    w.close();
    // QTRY waits because the question may come after close() returns.
    QTRY_VERIFY(!question.isEmpty());
    QVERIFY(question.contains(QStringLiteral("项目设计未保存，是否保存？")));
    QVERIFY(w.isVisible());
    QVERIFY(w.isProjectOpen());

    question.clear();
    // Answering 否 closes the window without saving, and the project goes with it.
    answerMessage(&question, QStringLiteral("否"));
    w.close();
    QTRY_VERIFY(!w.isVisible());
    QVERIFY(!w.isProjectOpen());
}

int main(int argc, char *argv[])
{
    // Dialogs then stay Qt widgets inside this process instead of platform dialogs.
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication app(argc, argv);
    // The tests use the real application's style sheet, so widgets look and size as in the
    // designer.
    app.setStyleSheet(LumoraApplication::styleSheetText());
    TestCreatorProject test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_creator_project.moc"
