/*
 * Tests CustomMessageBox::showMessage, which takes a title, a text, an icon kind and a bitmask of
 * QMessageBox buttons, and returns the chosen button's value. runBox starts a zero-delay timer
 * that runs the test's actions once the box's modal loop is processing events, and it starts a
 * watchdog that cancels the box after eight seconds. Because the box is hidden again when
 * showMessage returns, every geometry, text and visibility check is captured inside that callback
 * and compared afterwards. The tests cover the layout, which buttons are shown and how the row is
 * placed, the answers to clicks and keys, the icon for each kind, growth for long text, and the
 * parent being destroyed while the box is open.
 */
#include "dialogs/custommessagebox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// Aliases as plain ints, because showMessage takes the buttons as an int bitmask and its result is
// compared as an int.
constexpr int Yes = QMessageBox::Yes;
constexpr int No = QMessageBox::No;
constexpr int Ok = QMessageBox::Ok;
constexpr int Cancel = QMessageBox::Cancel;

QPushButton *button(CustomMessageBox &box, const char *name)
{
    // Looks up a button by object name; a name that is not a child gives a null pointer, which
    // callers use as a QPushButton.
    return box.findChild<QPushButton *>(QLatin1String(name));
}

// Runs showMessage and calls inside() from within the box's own modal loop. A watchdog closes
// a box that the test failed to answer, so a fault ends as a failed comparison, not a hang.
int runBox(CustomMessageBox &box, int buttons, const std::function<void()> &inside,
           int iconKind = CustomMessageBox::Information,
           const QString &text = QStringLiteral("文件打开失败！"))
{
    // The timer has the box as context, so it is dropped if the box is gone, and it can only fire
    // once showMessage's loop processes events.
    QTimer::singleShot(0, &box, inside);
    // Without this timer a box that no action answers would block forever; onCancel ends it so the
    // comparison fails instead.
    QTimer::singleShot(8000, &box, [&box] { box.onCancel(); });
    return box.showMessage(QStringLiteral("提示"), text, iconKind, buttons);
}

} // namespace

class TestCustomMessageBox : public QObject
{
    Q_OBJECT
private slots:
    void form();
    void buttonRow_data();
    void buttonRow();
    void answers_data();
    void answers();
    void keys_data();
    void keys();
    void iconByKind_data();
    void iconByKind();
    void longMessageGrowsTheBox();
    void parentDestroyedWhileOpen();
};

void TestCustomMessageBox::form()
{
    CustomMessageBox box;
    QString title, message;
    QRect titleGeometry, messageRect;
    // A box built with Ok alone is used here; its single button is the yes button.
    runBox(box, Ok, [&] {
        title = box.titleLabel()->text();
        message = box.findChild<QLabel *>(QStringLiteral("message"))->text();
        titleGeometry = box.findChild<QWidget *>(QStringLiteral("titleWgt"))->geometry();
        auto *label = box.findChild<QLabel *>(QStringLiteral("message"));
        messageRect = label->geometry();
        QTest::mouseClick(button(box, "yesBtn"), Qt::LeftButton);
    });
    QCOMPARE(box.objectName(), QStringLiteral("CustomMessageBox"));
    QCOMPARE(box.windowTitle(), QStringLiteral("对话框"));
    QCOMPARE(box.size(), QSize(361, 170));
    QCOMPARE(titleGeometry, QRect(0, 0, 361, 35));
    // A QRect built from two corners includes both, so the message area is 255 by 51 pixels: 334 -
    // 80 + 1 wide and 80 - 30 + 1 high.
    QCOMPARE(messageRect, QRect(QPoint(80, 30), QPoint(334, 80)));
    QCOMPARE(title, QStringLiteral("提示"));
    QCOMPARE(message, QStringLiteral("文件打开失败！"));
    QCOMPARE(int(box.windowFlags()), 0xE801);
}

void TestCustomMessageBox::buttonRow_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QString>("firstText");
    QTest::addColumn<bool>("noShown");
    QTest::addColumn<bool>("cancelShown");

    // Ok and Yes share the first button with different texts; the No button appears only for
    // Yes-style boxes, and Cancel adds a third button.
    QTest::newRow("yes-no-cancel") << (Yes | No | Cancel) << QStringLiteral("是") << true << true;
    QTest::newRow("yes-no") << (Yes | No) << QStringLiteral("是") << true << false;
    QTest::newRow("ok") << Ok << QStringLiteral("确定") << false << false;
    QTest::newRow("ok-cancel") << (Ok | Cancel) << QStringLiteral("确定") << false << true;
}

void TestCustomMessageBox::buttonRow()
{
    QFETCH(int, buttons);
    QFETCH(QString, firstText);
    QFETCH(bool, noShown);
    QFETCH(bool, cancelShown);

    CustomMessageBox box;
    QString text;
    bool noVisible = false, cancelVisible = false;
    QRect row;
    QList<QRect> shownButtons;
    int boxWidth = 0;
    runBox(box, buttons, [&] {
        auto *yes = button(box, "yesBtn");
        text = yes->text();
        noVisible = button(box, "noBtn")->isVisible();
        cancelVisible = button(box, "cancelBtn")->isVisible();
        auto *rowWidget = box.findChild<QWidget *>(QStringLiteral("buttonsParentWidget"));
        // Positions are mapped into the box's coordinates so the row and the buttons can be
        // compared with each other and with the box width.
        row = QRect(rowWidget->mapTo(&box, QPoint()), rowWidget->size());
        for (const char *name : {"yesBtn", "noBtn", "cancelBtn"}) {
            QPushButton *b = button(box, name);
            if (b->isVisible())
                shownButtons << QRect(b->mapTo(&box, QPoint()), b->size());
        }
        boxWidth = box.width();
        QTest::mouseClick(yes, Qt::LeftButton);
    });

    QCOMPARE(text, firstText);
    QCOMPARE(noVisible, noShown);
    QCOMPARE(cancelVisible, cancelShown);
    // The row is exactly as wide as the buttons it shows.
    const int shown = shownButtons.size();
    QCOMPARE(shown, 1 + int(noShown) + int(cancelShown));
    QCOMPARE(row.left(), shownButtons.first().left());
    QCOMPARE(row.right(), shownButtons.last().right());
    for (int i = 1; i < shown; ++i)
        QVERIFY(shownButtons.at(i).left() > shownButtons.at(i - 1).right());
    if (shown > 1)
        QCOMPARE(row.right() + 1, boxWidth - 20); // right-aligned, 20 pixels margin
    else
        QCOMPARE(row.left(), (boxWidth - row.width()) / 2); // centred
}

void TestCustomMessageBox::answers_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<int>("answer");

    const int ync = Yes | No | Cancel;
    QTest::newRow("yes") << ync << "yesBtn" << Yes;
    QTest::newRow("no") << ync << "noBtn" << No;
    QTest::newRow("cancel") << ync << "cancelBtn" << Cancel;
    // The close button answers Cancel even when the box has no Cancel button.
    QTest::newRow("close with cancel button") << ync << "dialog-close-button" << Cancel;
    QTest::newRow("close without cancel button") << (Yes | No) << "dialog-close-button" << Cancel;
    QTest::newRow("ok answers yes") << Ok << "yesBtn" << Yes;
    QTest::newRow("close ok box") << Ok << "dialog-close-button" << Cancel;
}

void TestCustomMessageBox::answers()
{
    QFETCH(int, buttons);
    QFETCH(QString, clicked);
    QFETCH(int, answer);

    CustomMessageBox box;
    bool wasVisible = false;
    const int result = runBox(box, buttons, [&] {
        wasVisible = box.isVisible() && box.isModal();
        auto *b = box.findChild<QPushButton *>(clicked);
        // If no child has that name nothing is clicked, and only the watchdog's cancel would end
        // the loop.
        if (b)
            QTest::mouseClick(b, Qt::LeftButton);
    });
    QVERIFY(wasVisible);
    QCOMPARE(result, answer);
    QVERIFY(!box.isVisible());
}

void TestCustomMessageBox::keys_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("answer"); // -1: the key answers nothing

    // Return answers Yes only when the box shows a single button; with two or three buttons it
    // answers nothing, while Escape answers Cancel.
    QTest::newRow("return ok") << Ok << int(Qt::Key_Return) << Yes;
    QTest::newRow("return yes only") << Yes << int(Qt::Key_Return) << Yes;
    QTest::newRow("return yes-no") << (Yes | No) << int(Qt::Key_Return) << -1;
    QTest::newRow("return yes-no-cancel") << (Yes | No | Cancel) << int(Qt::Key_Return) << -1;
    QTest::newRow("return ok-cancel") << (Ok | Cancel) << int(Qt::Key_Return) << -1;
    QTest::newRow("escape yes-no") << (Yes | No) << int(Qt::Key_Escape) << Cancel;
}

void TestCustomMessageBox::keys()
{
    QFETCH(int, buttons);
    QFETCH(int, key);
    QFETCH(int, answer);

    CustomMessageBox box;
    // A question box is shown after a box that did react to Return; reusing the object must
    // not keep the old binding.
    if (buttons != Ok) {
        runBox(box, Ok, [&] { QTest::mouseClick(button(box, "yesBtn"), Qt::LeftButton); });
    }
    int afterKey = 0;
    bool active = false;
    runBox(box, buttons, [&] {
        active = QTest::qWaitForWindowActive(&box);
        // -1 is not a button value, so any result other than -1 after the key proves the key
        // answered.
        box.setResult(-1);
        // Falls back to the box when nothing has focus, so the key is still delivered.
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : &box;
        QTest::keyClick(target, Qt::Key(key));
        // A shortcut clicks its button with a short animation, which a busy machine may
        // stretch: an expected answer is waited for; a key that must do nothing gets a while
        // in which it could still have done something.
        (void)QTest::qWaitFor([&] { return box.result() != -1; }, answer == -1 ? 400 : 5000);
        afterKey = box.result();
        if (afterKey == -1)
            QTest::mouseClick(box.closeButton(), Qt::LeftButton);
    });
    QVERIFY(active);
    QCOMPARE(afterKey, answer);
}

void TestCustomMessageBox::iconByKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("picture");

    const QString info = QStringLiteral(":/res/dialog/information.png");
    // Kinds outside 1 to 4, such as 0, 5 and -1, fall back to the information picture.
    QTest::newRow("0") << 0 << info;
    QTest::newRow("1 information") << 1 << info;
    QTest::newRow("2 warning") << 2 << QStringLiteral(":/res/dialog/warning.png");
    QTest::newRow("3 critical") << 3 << QStringLiteral(":/res/dialog/critical.png");
    QTest::newRow("4 question") << 4 << QStringLiteral(":/res/dialog/question.png");
    QTest::newRow("5") << 5 << info;
    QTest::newRow("-1") << -1 << info;
}

void TestCustomMessageBox::iconByKind()
{
    QFETCH(int, kind);
    QFETCH(QString, picture);

    QPixmap source(picture);
    // Checking the source first makes a missing resource fail here, instead of comparing two null
    // images.
    QVERIFY2(!source.isNull(), qPrintable(picture));
    CustomMessageBox box;
    QImage shown;
    QSize labelSize;
    runBox(
        box, Ok,
        [&] {
            auto *icon = box.findChild<QLabel *>(QStringLiteral("icon"));
            labelSize = icon->size();
            shown = icon->pixmap(Qt::ReturnByValue).toImage();
            QTest::mouseClick(box.closeButton(), Qt::LeftButton);
        },
        kind);
    const QImage expected =
        source.scaled(labelSize, Qt::KeepAspectRatio, Qt::SmoothTransformation).toImage();
    QVERIFY(!shown.isNull());
    QCOMPARE(shown.convertToFormat(QImage::Format_ARGB32),
             expected.convertToFormat(QImage::Format_ARGB32));
}

void TestCustomMessageBox::longMessageGrowsTheBox()
{
    // One path line, a second line and six numbered lines give eight lines, more than the default
    // message area holds.
    QString longText = QStringLiteral("文件:/home/user/项目/资源/a.mp4\n拒绝访问！");
    for (int i = 0; i < 6; ++i)
        longText += QStringLiteral("\n第%1行说明").arg(i);

    CustomMessageBox box;
    QRect message, row;
    int needed = 0;
    runBox(
        box, Yes | No,
        [&] {
            auto *label = box.findChild<QLabel *>(QStringLiteral("message"));
            message = QRect(label->mapTo(&box, QPoint()), label->size());
            needed = label->heightForWidth(label->width());
            auto *rowWidget = box.findChild<QWidget *>(QStringLiteral("buttonsParentWidget"));
            row = QRect(rowWidget->mapTo(&box, QPoint()), rowWidget->size());
            QTest::mouseClick(button(box, "noBtn"), Qt::LeftButton);
        },
        CustomMessageBox::Critical, longText);
    // 51 is the message area's height in the default form, so the text needs more room than that.
    QVERIFY(needed > 51);
    QVERIFY(message.height() >= needed);
    QVERIFY(row.top() > message.bottom());
    QVERIFY(box.height() > 170);
    QVERIFY(row.bottom() < box.height());
    // The box grows in height only; its width stays at the default 361.
    QCOMPARE(box.width(), 361);
}

void TestCustomMessageBox::parentDestroyedWhileOpen()
{
    // The owner is on the heap so the timer can delete it while showMessage's loop is still
    // running.
    auto *owner = new QWidget;
    owner->resize(400, 300);
    owner->show();
    QPointer<CustomMessageBox> box = new CustomMessageBox(owner);
    // The timer has no context object, so it fires even though the owner it deletes is its only
    // target.
    QTimer::singleShot(50, [owner] { delete owner; });
    const int result =
        box->showMessage(QStringLiteral("提示"), QStringLiteral("项目设计未保存，是否保存？"),
                         CustomMessageBox::Question, Yes | No | Cancel);
    // The box is a child of the owner, so deleting the owner destroys it and the QPointer becomes
    // null.
    QVERIFY(box.isNull());
    // A box closed by its parent's destruction answers Cancel.
    QCOMPARE(result, Cancel);
}

QTEST_MAIN(TestCustomMessageBox)
#include "tst_custommessagebox.moc"
