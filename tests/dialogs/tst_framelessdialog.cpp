/*
 * Exercises FramelessDialog through two small subclasses. One builds its body in code with OK and
 * cancel buttons, and the other lays out its own title row the way a generated form does. Every
 * run goes through runDialog, which queues the test's actions to run inside exec()'s own loop,
 * plus a watchdog that cancels after eight seconds so a broken case fails instead of hanging. The
 * tests cover the frame's widgets and geometry, the result each way of closing gives, refusing OK,
 * recursive exec, dragging by the title bar, and where the first show places the dialog.
 */
#include "dialogs/framelessdialog.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <functional>

namespace {

// The smallest dialog built the way the real ones are: a form in code, an OK button that can
// refuse, a cancel button.
class SampleDialog : public FramelessDialog
{
public:
    explicit SampleDialog(QWidget *parent = nullptr) : FramelessDialog(parent)
    {
        setObjectName(QStringLiteral("SampleDialog"));
        setWindowTitle(QStringLiteral("设置大小"));
        // createFrameWidgets returns the body that will hold the form. The child widgets are then
        // placed at fixed positions inside it.
        QWidget *body = createFrameWidgets(QSize(360, 220));
        edit = new QLineEdit(body);
        edit->setGeometry(20, 20, 200, 26);
        okBtn = new QPushButton(QStringLiteral("确定"), body);
        okBtn->setObjectName(QStringLiteral("okBtn"));
        okBtn->setGeometry(180, 140, 72, 28);
        cancelBtn = new QPushButton(QStringLiteral("取消"), body);
        cancelBtn->setObjectName(QStringLiteral("cancelBtn"));
        cancelBtn->setGeometry(262, 140, 72, 28);
        // setupFrame runs after the buttons exist because the frame test expects it to make okBtn
        // the default button with a Return shortcut.
        setupFrame(QStringLiteral("画布大小"), okBtn, cancelBtn);
    }

    // When refuseOk is set, the base onOk is skipped, so the dialog stays open and the run goes
    // on, with focus moved to the edit.
    void onOk() override
    {
        if (refuseOk) {
            edit->setFocus();
            return;
        }
        FramelessDialog::onOk();
    }

    bool refuseOk = false;
    QLineEdit *edit = nullptr;
    QPushButton *okBtn = nullptr;
    QPushButton *cancelBtn = nullptr;
};

// A form as a .ui file builds it: the dialog laid out as a column, the title bar already a
// row holding a picture of its own.
class LaidOutDialog : public FramelessDialog
{
public:
    // createFrameWidgets is never called here. The form names its own widgets titleWgt and
    // mainWgt, and setupFrame is expected to put the close button and title label into the
    // existing row after the logo.
    LaidOutDialog()
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto *title = new QWidget(this);
        title->setObjectName(QStringLiteral("titleWgt"));
        auto *row = new QHBoxLayout(title);
        logo = new QLabel(title);
        logo->setFixedSize(16, 16);
        row->addWidget(logo);
        auto *body = new QWidget(this);
        body->setObjectName(QStringLiteral("mainWgt"));
        column->addWidget(title);
        column->addWidget(body, 1);
        resize(425, 278);
        setupFrame(QStringLiteral("动画设置"));
    }
    QLabel *logo = nullptr;
};

// exec() with inside() called from within the dialog's own loop; a watchdog ends a run the
// test failed to end.
int runDialog(FramelessDialog &dialog, const std::function<void()> &inside)
{
    // A zero-delay timer fires only once exec() has started its event loop. Giving the dialog as
    // context drops the call if the dialog is destroyed first.
    QTimer::singleShot(0, &dialog, inside);
    // The watchdog calls onCancel, so a run that is never ended still returns, and its result then
    // fails the test's checks.
    QTimer::singleShot(8000, &dialog, [&dialog] { dialog.onCancel(); });
    return dialog.exec();
}

// Each value is one way a run can end; results_data pairs each with the result exec() must return.
enum Action
{
    ClickOk,
    ClickCancel,
    ClickClose,
    KeyReturn,
    KeyEscape,
    CloseRequest,
    HiddenByProgram
};

} // namespace

Q_DECLARE_METATYPE(Action)

class TestFramelessDialog : public QObject
{
    Q_OBJECT
private slots:
    void frame();
    void frameOnALaidOutForm();
    void results_data();
    void results();
    void refusingOkKeepsTheRun();
    void recursiveExecReturnsAtOnce();
    void dragging_data();
    void dragging();
    void firstShowCentredOverOwner();
    void firstShowKeptOnTheScreen();
};

void TestFramelessDialog::frame()
{
    SampleDialog dialog;
    auto *title = dialog.findChild<QWidget *>(QStringLiteral("titleWgt"));
    QVERIFY(title);
    // The title bar is 35 px tall; the dragging rows depend on this height.
    QCOMPARE(title->height(), 35);
    QVERIFY(dialog.findChild<QWidget *>(QStringLiteral("mainWgt")));
    QCOMPARE(dialog.titleLabel()->text(), QStringLiteral("画布大小"));
    QCOMPARE(dialog.titleLabel()->parentWidget(), title);
    QCOMPARE(dialog.closeButton()->objectName(), QStringLiteral("dialog-close-button"));
    QCOMPARE(dialog.closeButton()->parentWidget(), title);
    // The flags are compared as one integer, so any flag added or dropped fails the test.
    QCOMPARE(int(dialog.windowFlags()), 0xE801);
    QVERIFY(dialog.testAttribute(Qt::WA_TranslucentBackground));
    QCOMPARE(dialog.focusPolicy(), Qt::StrongFocus);
    QVERIFY(dialog.okBtn->isDefault());
    QCOMPARE(dialog.okBtn->shortcut(), QKeySequence(Qt::Key_Return));
    // The close button sits at the right end of the title bar.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QRect close = dialog.closeButton()->geometry();
    // QRect::right() is width minus one, so the close button must end 5 px in from the title bar's
    // right edge.
    QCOMPARE(close.right(), title->width() - 1 - 5);
    QVERIFY(dialog.titleLabel()->geometry().left() == 10);
    // The common style paints white text.
    QCOMPARE(dialog.titleLabel()->palette().color(QPalette::WindowText), QColor(Qt::white));
}

void TestFramelessDialog::frameOnALaidOutForm()
{
    LaidOutDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QWidget *title = dialog.titleWidget();
    QVERIFY(title);
    QCOMPARE(title->height(), 35);
    QCOMPARE(dialog.closeButton()->parentWidget(), title);
    QCOMPARE(dialog.closeButton()->geometry().right(), title->width() - 1 - 5);
    QVERIFY(dialog.titleLabel()->geometry().left() > dialog.logo->geometry().right());
    QVERIFY(dialog.titleLabel()->isVisible());
}

void TestFramelessDialog::results_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<int>("expected");

    // Only OK and Return give 1; every other way out gives 0.
    QTest::newRow("ok button") << ClickOk << 1;
    QTest::newRow("cancel button") << ClickCancel << 0;
    QTest::newRow("close button") << ClickClose << 0;
    QTest::newRow("return key") << KeyReturn << 1;
    QTest::newRow("escape key") << KeyEscape << 0;
    QTest::newRow("close request") << CloseRequest << 0;
    QTest::newRow("hidden by the program") << HiddenByProgram << 0;
}

void TestFramelessDialog::results()
{
    QFETCH(Action, action);
    QFETCH(int, expected);

    SampleDialog dialog;
    // Presetting 42 proves that the run itself wrote the result rather than leaving it unchanged.
    dialog.setResult(42);
    bool modal = false, active = true;
    const int result = runDialog(dialog, [&] {
        modal = dialog.isVisible() && dialog.windowModality() == Qt::ApplicationModal;
        switch (action) {
        case ClickOk:
            QTest::mouseClick(dialog.okBtn, Qt::LeftButton);
            break;
        case ClickCancel:
            QTest::mouseClick(dialog.cancelBtn, Qt::LeftButton);
            break;
        case ClickClose:
            QTest::mouseClick(dialog.closeButton(), Qt::LeftButton);
            break;
        case KeyReturn:
        case KeyEscape:
            // Key clicks go to the focus widget, which needs the dialog to be the active window
            // first.
            active = QTest::qWaitForWindowActive(&dialog);
            QTest::keyClick(QApplication::focusWidget(),
                            action == KeyReturn ? Qt::Key_Return : Qt::Key_Escape);
            break;
        case CloseRequest:
            dialog.close();
            break;
        case HiddenByProgram:
            dialog.hide();
            break;
        }
    });
    // A failed QVERIFY inside the lambda would return only from the lambda, so the checks are
    // captured in flags and verified after exec() returns.
    QVERIFY(modal);
    QVERIFY(active);
    QCOMPARE(result, expected);
    QCOMPARE(dialog.result(), expected);
    QVERIFY(!dialog.isVisible());
    QVERIFY(!dialog.isRunning());
}

void TestFramelessDialog::refusingOkKeepsTheRun()
{
    SampleDialog dialog;
    dialog.refuseOk = true;
    bool stillOpen = false, stillOpenAfterClose = false;
    const int result = runDialog(dialog, [&] {
        QTest::mouseClick(dialog.okBtn, Qt::LeftButton);
        // Waiting processes events for 50 ms, giving a deferred close the time it needs to happen.
        QTest::qWait(50);
        stillOpen = dialog.isVisible() && dialog.isRunning();
        dialog.refuseOk = false;
        // A close request still cancels a dialog whose OK refused.
        dialog.close();
        stillOpenAfterClose = dialog.isVisible();
    });
    QVERIFY(stillOpen);
    QVERIFY(!stillOpenAfterClose);
    QCOMPARE(result, 0);
}

void TestFramelessDialog::recursiveExecReturnsAtOnce()
{
    SampleDialog dialog;
    int inner = -1;
    const int result = runDialog(dialog, [&] {
        dialog.setResult(7);
        // The inner exec() must print exactly this warning and return the current result, 7, at
        // once without starting a second loop. The later OK click then ends the outer run with 1.
        QTest::ignoreMessage(QtWarningMsg, "FramelessDialog::exec: recursive call ignored");
        inner = dialog.exec();
        QTest::mouseClick(dialog.okBtn, Qt::LeftButton);
    });
    QCOMPARE(inner, 7);
    QCOMPARE(result, 1);
}

void TestFramelessDialog::dragging_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("moves");

    // Press points are in window coordinates. With a 35 px title, y 34 is its last row and y 35 is
    // the first row of the body.
    QTest::newRow("title bar, on the label") << QPoint(20, 17) << int(Qt::LeftButton) << true;
    QTest::newRow("title bar, empty middle") << QPoint(200, 5) << int(Qt::LeftButton) << true;
    QTest::newRow("title bar, last row") << QPoint(150, 34) << int(Qt::LeftButton) << true;
    QTest::newRow("body") << QPoint(150, 100) << int(Qt::LeftButton) << false;
    QTest::newRow("body, just below the title") << QPoint(150, 35) << int(Qt::LeftButton) << false;
    // Only the left button starts a drag.
    QTest::newRow("title bar, right button") << QPoint(200, 17) << int(Qt::RightButton) << false;
}

void TestFramelessDialog::dragging()
{
    QFETCH(QPoint, press);
    QFETCH(int, button);
    QFETCH(bool, moves);

    SampleDialog dialog;
    dialog.move(300, 200);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QPoint start = dialog.pos();
    const QPoint delta(70, 45);
    QWindow *window = dialog.windowHandle();
    const auto b = Qt::MouseButton(button);
    QTest::mousePress(window, b, Qt::NoModifier, press);
    QCOMPARE(dialog.isDragging(), moves);
    // The global target is computed before the move, because the window moves during the drag and
    // mapping afterwards would give a different point.
    const QPoint pointer = window->mapToGlobal(press + delta);
    QTest::mouseMove(window, press + delta);
    // Release where the pointer is now, in the coordinates of the window that may have moved.
    QTest::mouseRelease(window, b, Qt::NoModifier, window->mapFromGlobal(pointer));
    QVERIFY(!dialog.isDragging());
    // A drag must move the dialog by exactly the pointer's delta, and a press that does not drag
    // must leave it in place.
    QCOMPARE(dialog.pos(), moves ? start + delta : start);
}

void TestFramelessDialog::firstShowCentredOverOwner()
{
    QWidget owner;
    owner.setGeometry(100, 120, 900, 640);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    SampleDialog dialog(&owner);
    QPoint centre;
    runDialog(dialog, [&] {
        centre = dialog.frameGeometry().center();
        QTest::mouseClick(dialog.cancelBtn, Qt::LeftButton);
    });
    // Centres are allowed to differ by up to 2 px to absorb rounding when halving odd sizes.
    QVERIFY((centre - owner.frameGeometry().center()).manhattanLength() <= 2);

    // Once placed (or moved by the user) it stays where it was.
    dialog.move(40, 50);
    // The second run must keep the position set by move() instead of centring again.
    QPoint again;
    runDialog(dialog, [&] {
        again = dialog.pos();
        QTest::mouseClick(dialog.cancelBtn, Qt::LeftButton);
    });
    QCOMPARE(again, QPoint(40, 50));
}

void TestFramelessDialog::firstShowKeptOnTheScreen()
{
    // An owner pushed mostly past the bottom-right screen corner.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget owner;
    // With the owner mostly off screen, plain centring would put the dialog off screen too, so the
    // first show has to pull it back inside the available area.
    owner.setGeometry(screen.right() - 150, screen.bottom() - 100, 900, 640);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    SampleDialog dialog(&owner);
    QRect placed;
    runDialog(dialog, [&] {
        placed = dialog.frameGeometry();
        QTest::mouseClick(dialog.cancelBtn, Qt::LeftButton);
    });
    // On failure, the message prints the placed rectangle.
    QVERIFY2(screen.contains(placed), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                     .arg(placed.x())
                                                     .arg(placed.y())
                                                     .arg(placed.width())
                                                     .arg(placed.height())));
}

QTEST_MAIN(TestFramelessDialog)
#include "tst_framelessdialog.moc"
