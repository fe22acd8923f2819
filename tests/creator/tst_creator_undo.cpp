// Undo and redo in the designer's real window: every kind of edit taken back and brought again
// down to the document's bytes, the redo branch, the asset copies a save keeps, and the
// unsaved mark and the title bar's buttons following the history.
#include "designfixture.h"
#include "modalanswer.h"

#include "creator/mainwindow.h"
#include "creator/masterlistview.h"
#include "creator/schemesnapshot.h"
#include "creator/selection.h"
#include "dialogs/adjustgeometry.h"
#include "dialogs/animaeffect.h"
#include "dialogs/colordialog.h"
#include "dialogs/fontdialog.h"
#include "pages/lumoraapplication.h"
#include "pages/pageobjects.h"
#include "scheme/appearscheme.h"

#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace designfixture;
using namespace modalanswer;

namespace {

// The document as the window holds it, text boxes included; run-time ids do not count.
QByteArray documentOf(MainWindow &w)
{
    w.commitDesignPages(true);
    return SchemeSnapshot::capture(*w.scheme());
}

// The asset copies in a project folder.
QStringList copiesIn(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    names.sort();
    return names;
}

QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

void sendKey(QWidget *target, int key, Qt::KeyboardModifiers modifiers, bool autoRepeat)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, QString(), autoRepeat);
    QApplication::sendEvent(target, &press);
}

void chooseInMenu(QWidget *component, const QString &entry)
{
    triggerMenuEntry(entry);
    emit component->customContextMenuRequested(QPoint(5, 5));
}

} // namespace

class TestCreatorUndo : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void everyEditUndoesAndRedoes();
    void newEditDropsTheRedoBranch();
    void deletedPageComesBackWithItsMedia();
    void undoneImportIsNotSaved();
    void modifiedMarkAndButtonsFollowTheHistory();

private:
    // A picture of that size and colour, chosen through "主题图片" on the current page.
    QLabel *placePicture(QSize size, const QString &name, QColor colour = Qt::red);
    QString saveAs(const QString &name);
    // The edit the window has just run made exactly one step; its document joins m_states.
    bool tookOneStep();

    std::unique_ptr<QTemporaryDir> m_files;
    std::unique_ptr<MainWindow> m_window;
    QList<QByteArray> m_states;
};

void TestCreatorUndo::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Lumora Show Tests"));
}

void TestCreatorUndo::init()
{
    m_files = std::make_unique<QTemporaryDir>();
    QVERIFY(m_files->isValid());
    m_window = std::make_unique<MainWindow>();
    m_window->show();
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_states.clear();
}

void TestCreatorUndo::cleanup()
{
    cancelPending();
    if (m_window) {
        if (m_window->isProjectOpen())
            m_window->closeProject();
        m_window.reset();
    }
}

QLabel *TestCreatorUndo::placePicture(QSize size, const QString &name, QColor colour)
{
    const QString file = m_files->filePath(name);
    if (!writePicture(file, size, colour))
        return nullptr;
    chooseFile(file);
    actionButton(*m_window, QStringLiteral("主题图片"))->click();
    return findDirectChild<QLabel>(m_window->currentDesignPage(), PageObjects::DesignMedia);
}

QString TestCreatorUndo::saveAs(const QString &name)
{
    const QString file = m_files->filePath(name + QStringLiteral(".lmra"));
    chooseFile(file);
    return m_window->saveProject() ? file : QString();
}

bool TestCreatorUndo::tookOneStep()
{
    MainWindow &w = *m_window;
    // Typing is taken once the key events are done.
    QCoreApplication::processEvents();
    const int expected = m_states.size();
    if (w.editHistory().currentIndex() != expected) {
        qWarning("after edit %d the history stands at %d", expected,
                 w.editHistory().currentIndex());
        return false;
    }
    m_states.append(documentOf(w));
    return true;
}

void TestCreatorUndo::everyEditUndoesAndRedoes()
{
    MainWindow &w = *m_window;
    w.startNewProject(1920, 1080, 16, 9);
    m_states.append(documentOf(w));

    // The canvas: size, colour and picture.
    QVERIFY(w.stepCanvas(1));
    QVERIFY(tookOneStep());
    acceptDialog([](QWidget *d) { qobject_cast<ColorDialog *>(d)->setColor(QColor(20, 40, 60)); });
    actionButton(w, QStringLiteral("背景色"))->click();
    QVERIFY(tookOneStep());
    const QString backdrop = m_files->filePath("backdrop.png");
    QVERIFY(writePicture(backdrop, QSize(640, 360), Qt::darkGreen));
    chooseFile(backdrop);
    actionButton(w, QStringLiteral("背景图"))->click();
    QVERIFY(tookOneStep());

    // A picture page: its colour, picture, a text box typed into, its font and colour.
    QWidget *page = addPage(w, false, QStringLiteral("图片页"));
    QVERIFY(page);
    QVERIFY(tookOneStep());
    acceptDialog([](QWidget *d) { qobject_cast<ColorDialog *>(d)->setColor(QColor(90, 10, 10)); });
    actionButton(w, QStringLiteral("背景色"))->click();
    QVERIFY(tookOneStep());
    QLabel *picture = placePicture(QSize(800, 200), "picture.png");
    QVERIFY(picture);
    QVERIFY(tookOneStep());
    actionButton(w, QStringLiteral("添加文字"))->click();
    QVERIFY(tookOneStep());
    auto *box = componentsOf<QPlainTextEdit>(page, PageObjects::DesignText).value(0);
    QVERIFY(box);
    // Placed away from where new components land; the typing's step takes the place along.
    box->setGeometry(300, 300, 200, 50);
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::keyClicks(box, QStringLiteral("abc"));
    QVERIFY(tookOneStep());
    QFont font(QStringLiteral("NoSuchFamilyForTests"), 31);
    font.setUnderline(true);
    acceptDialog([font](QWidget *d) { qobject_cast<FontDialog *>(d)->setCurrentFont(font); });
    actionButton(w, QStringLiteral("字体设置"))->click();
    QVERIFY(tookOneStep());
    acceptDialog([](QWidget *d) { qobject_cast<ColorDialog *>(d)->setColor(QColor(1, 2, 200)); });
    actionButton(w, QStringLiteral("文字颜色"))->click();
    QVERIFY(tookOneStep());

    // A held Ctrl+Right is one step, and so is a handle drag.
    const QPoint boxAt = box->pos();
    sendKey(box, Qt::Key_Right, Qt::ControlModifier, false);
    for (int i = 0; i < 4; ++i)
        sendKey(box, Qt::Key_Right, Qt::ControlModifier, true);
    QCOMPARE(box->pos(), boxAt + QPoint(5, 0));
    QVERIFY(tookOneStep());
    WidgetHandle *bottom = nullptr;
    for (WidgetHandle *handle : page->findChildren<WidgetHandle *>())
        if (handle->isVisible() &&
            handle->pos() == QPoint(box->x() + box->width() / 2 - 3, box->geometry().bottom() - 3))
            bottom = handle;
    QVERIFY(bottom);
    // The handle follows the box, so the pointer's path is fixed on the screen.
    const QPoint pressed = bottom->mapToGlobal(QPoint(3, 3));
    QTest::mousePress(bottom, Qt::LeftButton, {}, QPoint(3, 3));
    for (int dy = 7; dy <= 27; dy += 10) {
        const QPoint global = pressed + QPoint(0, dy);
        QMouseEvent move(QEvent::MouseMove, QPointF(bottom->mapFromGlobal(global)), QPointF(global),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bottom, &move);
    }
    QTest::mouseRelease(bottom, Qt::LeftButton, {}, bottom->mapFromGlobal(pressed + QPoint(0, 27)));
    QCOMPARE(box->height(), 77);
    QVERIFY(tookOneStep());

    // A drag of the box's body is one step, however many moves the pointer makes.
    const QPoint from = box->pos();
    const QPoint grabbed =
        box->parentWidget()->mapFromGlobal(box->viewport()->mapToGlobal(QPoint(10, 10)));
    QVERIFY(dragBody(box->viewport(), box, QPoint(10, 10), grabbed + QPoint(40, 30)));
    QCOMPARE(box->pos(), from + QPoint(40, 30));
    QVERIFY(tookOneStep());

    // Control button, dubbing, the picture's size by its dialog.
    acceptDialog();
    actionButton(w, QStringLiteral("控制按钮"))->click();
    QVERIFY(tookOneStep());
    const QString voice = m_files->filePath("voice.wav");
    QVERIFY(writeWave(voice));
    chooseFile(voice);
    actionButton(w, QStringLiteral("配置音频"))->click();
    QVERIFY(tookOneStep());
    acceptDialog([](QWidget *d) {
        qobject_cast<AdjustGeometry *>(d)->setComponentGeometry(QRect(900, 500, 400, 300));
    });
    chooseInMenu(picture, QStringLiteral("调整大小"));
    QVERIFY(tookOneStep());

    // Alignment of two boxes, each command one step.
    actionButton(w, QStringLiteral("添加文字"))->click();
    QVERIFY(tookOneStep());
    w.masterList()->selectKey(6);
    // Placed beside the first; the alignment's step takes the place along.
    for (QPlainTextEdit *added : componentsOf<QPlainTextEdit>(page, PageObjects::DesignText))
        if (added != box)
            added->move(320, 100);
    dragBand(page, QPoint(250, 50), QPoint(700, 450));
    QCOMPARE(MainWindow::selectionOf(page)->selectedWidgets().size(), 2);
    actionButton(w, QStringLiteral("左对齐"))->click();
    QVERIFY(tookOneStep());
    actionButton(w, QStringLiteral("水平居中"))->click();
    QVERIFY(tookOneStep());

    // Copy a box and paste it on a new video page with its video.
    w.copyComponents();
    w.masterList()->selectKey(5);
    QVERIFY(addPage(w, true, QStringLiteral("视频页")));
    QVERIFY(tookOneStep());
    QVERIFY(w.pasteComponents());
    QVERIFY(tookOneStep());
    const QString video = m_files->filePath("video.mp4");
    QVERIFY(writeVideo(video));
    chooseFile(video);
    actionButton(w, QStringLiteral("主题视频"))->click();
    QVERIFY(tookOneStep());

    // Another picture replaces the first.
    w.designPagesWidget()->setCurrentIndex(0);
    QTRY_VERIFY(actionButton(w, QStringLiteral("主题图片")));
    QVERIFY(placePicture(QSize(200, 800), "tall.png", Qt::blue));
    QVERIFY(tookOneStep());

    // A box added, then removed through its menu.
    const QList<QPlainTextEdit *> kept =
        componentsOf<QPlainTextEdit>(page, PageObjects::DesignText);
    actionButton(w, QStringLiteral("添加文字"))->click();
    QVERIFY(tookOneStep());
    for (QPlainTextEdit *edit : componentsOf<QPlainTextEdit>(page, PageObjects::DesignText))
        if (!kept.contains(edit))
            chooseInMenu(edit, QStringLiteral("删除文字框"));
    QVERIFY(tookOneStep());
    QCOMPARE(componentsOf<QPlainTextEdit>(page, PageObjects::DesignText).size(), kept.size());

    // A model page: the model, its rotation axis, a zoom step, another model.
    const QString cube = m_files->filePath("cube.obj");
    const QString other = m_files->filePath("other.obj");
    QVERIFY(writeCube(cube));
    QVERIFY(writeCube(other));
    chooseFile(cube);
    w.masterList()->selectKey(2);
    QTRY_COMPARE(w.designPagesWidget()->count(), 3);
    QVERIFY(tookOneStep());
    chooseFile(other);
    actionButton(w, QStringLiteral("替换模型"))->click();
    QVERIFY(tookOneStep());
    w.masterList()->selectKey(3);
    acceptDialog([](QWidget *d) { qobject_cast<AnimaEffect *>(d)->setRotationAxis(0); });
    actionButton(w, QStringLiteral("动画效果"))->click();
    QVERIFY(tookOneStep());
    actionButton(w, QStringLiteral("放大(W)"))->click();
    QVERIFY(tookOneStep());

    // Deleting the video page.
    answerMessage(nullptr);
    emit w.designPagesWidget()->tabCloseRequested(1);
    QCOMPARE(w.designPagesWidget()->count(), 2);
    QVERIFY(tookOneStep());

    // Back to the start, step by step, and forward again.
    const int last = m_states.size() - 1;
    for (int i = last - 1; i >= 0; --i) {
        QVERIFY2(w.undoEdit(), qPrintable(QString::number(i)));
        QVERIFY2(documentOf(w) == m_states.at(i), qPrintable(QStringLiteral("undo to %1").arg(i)));
    }
    QVERIFY(!w.undoEdit());
    QVERIFY(!w.undoButton()->isEnabled());
    QCOMPARE(w.designPagesWidget()->count(), 0);
    QCOMPARE(w.scheme()->canvas()->size, QSize(1920, 1080));
    for (int i = 1; i <= last; ++i) {
        QVERIFY2(w.redoEdit(), qPrintable(QString::number(i)));
        QVERIFY2(documentOf(w) == m_states.at(i), qPrintable(QStringLiteral("redo to %1").arg(i)));
    }
    QVERIFY(!w.redoEdit());
    QVERIFY(!w.redoButton()->isEnabled());

    // The widgets show the end again: the picture page with its tall picture, box and dubbing.
    QCOMPARE(w.designPagesWidget()->count(), 2);
    QWidget *shown = w.designPageAt(0);
    auto *label = findDirectChild<QLabel>(shown, PageObjects::DesignMedia);
    QVERIFY(label);
    QCOMPARE(label->pixmap(Qt::ReturnByValue).size(), QSize(200, 800));
    QCOMPARE(componentsOf<QPlainTextEdit>(shown, PageObjects::DesignText).size(), 2);
    QVERIFY(findDirectChild<QWidget>(shown, PageObjects::DesignDubbingButton));
    QCOMPARE(componentsOf<QPushButton>(shown, PageObjects::DesignButton).size(), 1);
    QCOMPARE(componentsOf<QPushButton>(w.designPageAt(1), PageObjects::DesignButton).size(), 1);
}

void TestCreatorUndo::newEditDropsTheRedoBranch()
{
    MainWindow &w = *m_window;
    w.startNewProject(1920, 1080, 16, 9);
    m_states.append(documentOf(w));
    QWidget *page = addPage(w, false, QStringLiteral("p"));
    QVERIFY(page);
    QVERIFY(tookOneStep());
    for (int i = 0; i < 3; ++i) {
        actionButton(w, QStringLiteral("添加文字"))->click();
        QVERIFY(tookOneStep());
    }
    // Undo and redo in turn walk the same two states.
    QVERIFY(w.undoEdit());
    QVERIFY(w.undoEdit());
    QVERIFY(w.redoEdit());
    QCOMPARE(documentOf(w), m_states.at(3));
    QVERIFY(w.undoEdit());
    QCOMPARE(documentOf(w), m_states.at(2));
    QVERIFY(w.redoButton()->isEnabled());

    // A new edit drops the two undone steps.
    acceptDialog([](QWidget *d) { qobject_cast<ColorDialog *>(d)->setColor(QColor(9, 99, 9)); });
    actionButton(w, QStringLiteral("背景色"))->click();
    QCOMPARE(w.editHistory().currentIndex(), 3);
    QVERIFY(!w.redoButton()->isEnabled());
    QVERIFY(!w.redoEdit());
    const QByteArray branch = documentOf(w);
    QVERIFY(branch != m_states.at(3) && branch != m_states.at(4));
    QCOMPARE(componentsOf<QPlainTextEdit>(page, PageObjects::DesignText).size(), 1);
    QVERIFY(w.undoEdit());
    QCOMPARE(documentOf(w), m_states.at(2));
    QVERIFY(w.redoEdit());
    QCOMPARE(documentOf(w), branch);
}

void TestCreatorUndo::deletedPageComesBackWithItsMedia()
{
    MainWindow &w = *m_window;
    w.startNewProject(1920, 1080, 16, 9);
    QWidget *first = addPage(w, false, QStringLiteral("a"));
    QVERIFY(first);
    QVERIFY(placePicture(QSize(800, 200), "picture.png"));
    const QString voice = m_files->filePath("voice.wav");
    QVERIFY(writeWave(voice));
    chooseFile(voice);
    actionButton(w, QStringLiteral("配置音频"))->click();
    acceptDialog();
    actionButton(w, QStringLiteral("控制按钮"))->click();
    QVERIFY(addPage(w, false, QStringLiteral("b")));
    const QString file = saveAs(QStringLiteral("project"));
    QVERIFY(!file.isEmpty());
    const QString folder = w.scheme()->projectDir();
    const RenderPage *a = w.scheme()->page(0);
    const QStringList copies = sorted({a->media.first().file, a->dubbingFile});
    QCOMPARE(copiesIn(folder), copies);
    const QByteArray withPage = documentOf(w);

    answerMessage(nullptr);
    emit w.designPagesWidget()->tabCloseRequested(0);
    QCOMPARE(w.designPagesWidget()->count(), 1);
    QCOMPARE(componentsOf<QPushButton>(w.designPageAt(0), PageObjects::DesignButton).size(), 0);

    // Ctrl+Z on the remaining page brings the page back in its place, with its media.
    QWidget *remaining = w.designPageAt(0);
    remaining->setFocus();
    QTest::keyClick(remaining, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(w.designPagesWidget()->count(), 2);
    QCOMPARE(w.designPagesWidget()->tabText(0), QStringLiteral("a"));
    QCOMPARE(documentOf(w), withPage);
    QWidget *back = w.designPageAt(0);
    auto *label = findDirectChild<QLabel>(back, PageObjects::DesignMedia);
    QVERIFY(label);
    QCOMPARE(label->pixmap(Qt::ReturnByValue).size(), QSize(800, 200));
    QVERIFY(findDirectChild<QWidget>(back, PageObjects::DesignDubbingButton));
    QCOMPARE(componentsOf<QPushButton>(w.designPageAt(1), PageObjects::DesignButton).size(), 1);
    QVERIFY(!w.isModified());

    // Saved again, the page's copies stay, and the project file names them.
    QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(copiesIn(folder), copies);
    AppearScheme reread(file);
    QVERIFY(reread.readProjectFile());
    QCOMPARE(reread.pageCount(), 2);
    QCOMPARE(sorted({reread.page(0)->media.first().file, reread.page(0)->dubbingFile}), copies);

    // Redo deletes it again; saved, its copies go, and undo after that still has them.
    QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(w.designPagesWidget()->count(), 1);
    QVERIFY(w.saveProject());
    QCOMPARE(copiesIn(folder), QStringList());
    QTest::keyClick(&w, Qt::Key_Y, Qt::ControlModifier);
    QVERIFY(!w.redoButton()->isEnabled());
    QVERIFY(w.undoEdit());
    QCOMPARE(copiesIn(folder), copies);
    QCOMPARE(findDirectChild<QLabel>(w.designPageAt(0), PageObjects::DesignMedia)
                 ->pixmap(Qt::ReturnByValue)
                 .size(),
             QSize(800, 200));
    // Closed unsaved, the folder is left as the project file names it.
    w.closeProject();
    QCOMPARE(copiesIn(folder), QStringList());
}

void TestCreatorUndo::undoneImportIsNotSaved()
{
    MainWindow &w = *m_window;
    w.startNewProject(1920, 1080, 16, 9);
    QWidget *page = addPage(w, false, QStringLiteral("p"));
    QVERIFY(page);
    QVERIFY(!saveAs(QStringLiteral("imports")).isEmpty());
    const QString folder = w.scheme()->projectDir();
    QCOMPARE(copiesIn(folder), QStringList());

    // A first picture, undone and saved: no copy stays.
    QVERIFY(placePicture(QSize(300, 300), "first.png"));
    const QString first = w.scheme()->page(0)->media.first().file;
    QCOMPARE(copiesIn(folder), QStringList{first});
    QVERIFY(w.undoEdit());
    QVERIFY(w.saveProject());
    QCOMPARE(copiesIn(folder), QStringList());

    // Redo brings the copy back; a replacing picture, undone, saves the first alone.
    QVERIFY(w.redoEdit());
    QCOMPARE(copiesIn(folder), QStringList{first});
    QCOMPARE(w.scheme()->page(0)->media.first().pixmap.size(), QSize(300, 300));
    QVERIFY(placePicture(QSize(400, 100), "second.png", Qt::green));
    const QString second = w.scheme()->page(0)->media.first().file;
    QVERIFY(second != first);
    QVERIFY(w.saveProject());
    QCOMPARE(copiesIn(folder), QStringList{second});
    w.undoButton()->click();
    QCOMPARE(w.scheme()->page(0)->media.first().file, first);
    QCOMPARE(
        findDirectChild<QLabel>(page, PageObjects::DesignMedia)->pixmap(Qt::ReturnByValue).size(),
        QSize(300, 300));
    QVERIFY(w.saveProject());
    QCOMPARE(copiesIn(folder), QStringList{first});
    w.redoButton()->click();
    QVERIFY(w.saveProject());
    QCOMPARE(copiesIn(folder), QStringList{second});
    // Opened again, the project names what its folder holds.
    const QString file = w.scheme()->projectFilePath();
    w.closeProject();
    QVERIFY(w.loadProject(file));
    QCOMPARE(w.scheme()->page(0)->media.first().file, second);
    QCOMPARE(copiesIn(folder), QStringList{second});
}

void TestCreatorUndo::modifiedMarkAndButtonsFollowTheHistory()
{
    MainWindow &w = *m_window;
    QCOMPARE(w.undoButton()->toolTip(), QStringLiteral("撤销"));
    QCOMPARE(w.redoButton()->toolTip(), QStringLiteral("重做"));
    QVERIFY(!w.undoButton()->isEnabled() && !w.redoButton()->isEnabled());
    w.startNewProject(1920, 1080, 16, 9);
    QVERIFY(w.isModified());
    QVERIFY(!w.undoButton()->isEnabled() && !w.redoButton()->isEnabled());
    QVERIFY(addPage(w, false, QStringLiteral("p")));
    actionButton(w, QStringLiteral("添加文字"))->click();
    QVERIFY(w.undoButton()->isEnabled() && !w.redoButton()->isEnabled());

    const QString file = saveAs(QStringLiteral("marks"));
    QVERIFY(!file.isEmpty());
    QVERIFY(!w.isModified());
    QCOMPARE(w.designPagesWidget()->tabText(0), QStringLiteral("p"));
    // Saving keeps the history.
    QVERIFY(w.undoButton()->isEnabled());

    actionButton(w, QStringLiteral("添加文字"))->click();
    QVERIFY(w.isModified());
    QCOMPARE(w.designPagesWidget()->tabText(0), QStringLiteral("p *"));

    struct Expected
    {
        bool undo; // else redo
        bool modified;
        bool canUndo;
        bool canRedo;
    };
    // Back to the saved state, one before it, and forward past it again.
    const QList<Expected> walk{{true, false, true, true},
                               {true, true, true, true},
                               {false, false, true, true},
                               {false, true, true, false}};
    for (const Expected &step : walk) {
        QVERIFY(step.undo ? w.undoEdit() : w.redoEdit());
        QCOMPARE(w.isModified(), step.modified);
        QCOMPARE(w.designPagesWidget()->tabText(0),
                 step.modified ? QStringLiteral("p *") : QStringLiteral("p"));
        QCOMPARE(w.undoButton()->isEnabled(), step.canUndo);
        QCOMPARE(w.redoButton()->isEnabled(), step.canRedo);
    }

    // Close and open start afresh.
    w.closeProject();
    QVERIFY(!w.undoButton()->isEnabled() && !w.redoButton()->isEnabled());
    QVERIFY(w.loadProject(file));
    QVERIFY(!w.isModified());
    QVERIFY(!w.undoButton()->isEnabled() && !w.redoButton()->isEnabled());
    QCOMPARE(w.editHistory().count(), 1);
    actionButton(w, QStringLiteral("添加文字"))->click();
    QVERIFY(w.isModified() && w.undoButton()->isEnabled());
    QVERIFY(w.undoEdit());
    QVERIFY(!w.isModified());
}

int main(int argc, char *argv[])
{
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication app(argc, argv);
    app.setStyleSheet(LumoraApplication::styleSheetText());
    TestCreatorUndo test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_creator_undo.moc"
