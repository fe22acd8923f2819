/*
 * Tests the ControlButton dialog: its fixed form and defaults, accepting with typed or preset
 * values, picture selection by number, refusal of an empty name, and leaving without OK. Each
 * interactive test drives the dialog from inside dialogrun::run, checks the returned answer, where
 * 1 means accepted and 0 means left, then reads the results back through the dialog's getters. The
 * pictureChoices helper orders the radio buttons by their group ids, so list index i always stands
 * for picture number i + 1.
 */
#include "dialogrun.h"
#include "dialogs/controlbutton.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using dialogrun::child;
using dialogrun::clickRadio;
using dialogrun::retype;

namespace {

// The twelve picture choices in id order: the radio buttons that are direct children of the
// dialog.
QList<QRadioButton *> pictureChoices(const QWidget &dialog)
{
    // Only direct children are taken, so radio buttons nested inside other widgets of the dialog
    // are not counted as picture choices.
    QList<QRadioButton *> choices =
        dialog.findChildren<QRadioButton *>(QString(), Qt::FindDirectChildrenOnly);
    // The guard keeps first() from being called on an empty list; all choices are assumed to share
    // the first one's button group.
    if (!choices.isEmpty()) {
        QButtonGroup *group = choices.first()->group();
        // findChildren returns creation order, which need not follow the group ids, so the list is
        // sorted by id to make index i match picture i + 1.
        std::sort(choices.begin(), choices.end(), [group](QRadioButton *a, QRadioButton *b) {
            return group->id(a) < group->id(b);
        });
    }
    return choices;
}

} // namespace

class TestControlButton : public QObject
{
    Q_OBJECT
private slots:
    void form();
    void accept_data();
    void accept();
    void presetIsShownAndReturned();
    void selectPicture_data();
    void selectPicture();
    void emptyNameIsRefused();
    void cancel_data();
    void cancel();
};

void TestControlButton::form()
{
    ControlButton dialog;
    QCOMPARE(dialog.size(), QSize(485, 365));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("控制按钮设置"));
    QCOMPARE(dialog.titleLabel()->text(), QStringLiteral("控制按钮"));
    QCOMPARE(child<QLabel>(dialog, "nameLabel")->text(), QStringLiteral("按钮名称："));
    QCOMPARE(child<QLabel>(dialog, "sizeLabel")->text(), QStringLiteral("按钮大小："));
    QCOMPARE(child<QLineEdit>(dialog, "nameEdit")->text(), QStringLiteral("三维展示"));
    QCOMPARE(child<QLineEdit>(dialog, "buttonWidthEdit")->text(), QStringLiteral("100"));
    QCOMPARE(child<QLineEdit>(dialog, "buttonHeightEdit")->text(), QStringLiteral("45"));
    QVERIFY(!child<QLineEdit>(dialog, "buttonWidthEdit")->validator());
    auto *ok = child<QPushButton>(dialog, "okBtn");
    QCOMPARE(ok->text(), QStringLiteral("确定"));
    QVERIFY(ok->isDefault());
    QCOMPARE(ok->shortcut(), QKeySequence(Qt::Key_Return));
    QCOMPARE(child<QPushButton>(dialog, "cancelBtn")->text(), QStringLiteral("取消"));
    QVERIFY(child(dialog, "buttonsParentWidget")->isAncestorOf(ok));

    const QList<QRadioButton *> choices = pictureChoices(dialog);
    QCOMPARE(choices.size(), 12);
    for (int i = 0; i < 12; ++i) {
        QRadioButton *choice = choices.at(i);
        // A three-column grid with columns 155 px apart and rows 50 px apart; for example i = 4
        // lies in column 1, row 1, at (175, 150).
        QCOMPARE(choice->pos(), QPoint(20 + (i % 3) * 155, 100 + (i / 3) * 50));
        QCOMPARE(choice->size(), QSize(140, 45));
        QCOMPARE(choice->iconSize(), QSize(100, 42));
        QVERIFY2(!choice->icon().isNull(), qPrintable(QString::number(i)));
        // Only the first picture starts checked, which is why pictureNumber() is 1 before any
        // choice.
        QCOMPARE(choice->isChecked(), i == 0);
    }
    QCOMPARE(dialog.pictureNumber(), 1);
    QCOMPARE(dialog.picturePath(), QStringLiteral(":/res/dialog/controlButtons/button-01.png"));
    QCOMPARE(dialog.buttonSize(), QSize(100, 45));
    QCOMPARE(dialog.buttonName(), QStringLiteral("三维展示"));
}

void TestControlButton::accept_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<int>("choice");
    QTest::addColumn<bool>("byReturn");
    QTest::addColumn<QSize>("size");

    // The size column shows the clamping: "30" becomes 50, a non-number or empty height becomes
    // 25, and sizes at or above the minimum pass unchanged.
    QTest::newRow("typed size, fifth picture") << "Gallery"
                                               << "120"
                                               << "60" << 4 << false << QSize(120, 60);
    QTest::newRow("size below the minimum and not a number") << "Gallery"
                                                             << "30"
                                                             << "abc" << 0 << true << QSize(50, 25);
    QTest::newRow("last picture by Return") << "视频展示"
                                            << "200"
                                            << "50" << 11 << true << QSize(200, 50);
    QTest::newRow("empty size fields") << "Gallery"
                                       << ""
                                       << "" << 6 << false << QSize(50, 25);
}

void TestControlButton::accept()
{
    QFETCH(QString, name);
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(int, choice);
    QFETCH(bool, byReturn);
    QFETCH(QSize, size);

    ControlButton dialog;
    // The lambda runs inside the dialog's own run, so its clicks and keys act on the open dialog
    // and answer is what that run returned.
    const int answer = dialogrun::run(dialog, [&] {
        retype(child<QLineEdit>(dialog, "nameEdit"), name);
        retype(child<QLineEdit>(dialog, "buttonWidthEdit"), width);
        retype(child<QLineEdit>(dialog, "buttonHeightEdit"), height);
        clickRadio(pictureChoices(dialog).at(choice));
        if (byReturn)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        else
            QTest::mouseClick(child(dialog, "okBtn"), Qt::LeftButton);
    });
    QCOMPARE(answer, 1);
    QCOMPARE(dialog.buttonName(), name);
    QCOMPARE(dialog.buttonSize(), size);
    // choice is a zero-based index and pictureNumber is one-based; choice 11 gives number 12, and
    // the path arg pads it to two digits with '0', as in button-12.png.
    QCOMPARE(dialog.pictureNumber(), choice + 1);
    QCOMPARE(dialog.picturePath(), QStringLiteral(":/res/dialog/controlButtons/button-%1.png")
                                       .arg(choice + 1, 2, 10, QLatin1Char('0')));
}

void TestControlButton::presetIsShownAndReturned()
{
    ControlButton dialog;
    dialog.setButtonName(QStringLiteral("图文展示"));
    dialog.setButtonSize(160, 48);
    // Picture 9 is the radio button at index 8, which is what the check inside the run reads.
    dialog.selectPicture(9);
    QStringList shown;
    bool ninthChecked = false;
    const int answer = dialogrun::run(dialog, [&] {
        // The fields are read while the dialog is open, to prove the preset values are shown and
        // not only returned.
        for (const char *name : {"nameEdit", "buttonWidthEdit", "buttonHeightEdit"})
            shown << child<QLineEdit>(dialog, name)->text();
        ninthChecked = pictureChoices(dialog).at(8)->isChecked();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    QCOMPARE(shown, (QStringList{"图文展示", "160", "48"}));
    QVERIFY(ninthChecked);
    QCOMPARE(answer, 1);
    QCOMPARE(dialog.buttonName(), QStringLiteral("图文展示"));
    QCOMPARE(dialog.buttonSize(), QSize(160, 48));
    QCOMPARE(dialog.pictureNumber(), 9);
}

void TestControlButton::selectPicture_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("selected");
    QTest::newRow("5") << 5 << 5;
    QTest::newRow("12") << 12 << 12;
    // Numbers outside 1 to 12 leave the earlier selection in place; selecting 7 first tells a
    // refusal apart from the default picture 1.
    QTest::newRow("13 is no picture") << 13 << 7;
    QTest::newRow("0 is no picture") << 0 << 7;
    QTest::newRow("-1 is no picture") << -1 << 7;
}

void TestControlButton::selectPicture()
{
    QFETCH(int, number);
    QFETCH(int, selected);
    ControlButton dialog;
    dialog.selectPicture(7);
    dialog.selectPicture(number);
    QCOMPARE(dialog.pictureNumber(), selected);
    QVERIFY(pictureChoices(dialog).at(selected - 1)->isChecked());
}

void TestControlButton::emptyNameIsRefused()
{
    ControlButton dialog;
    bool stayedOpen = false;
    QString focus;
    const int answer = dialogrun::run(dialog, [&] {
        // The name is cleared and focus moved to the width field, so the later focus check proves
        // the dialog sent focus back to the name field.
        retype(child<QLineEdit>(dialog, "nameEdit"), QString());
        QTest::mouseClick(child(dialog, "buttonWidthEdit"), Qt::LeftButton);
        QTest::mouseClick(child(dialog, "okBtn"), Qt::LeftButton);
        // The short wait lets pending events run before the dialog's state and focus are sampled.
        QTest::qWait(20);
        stayedOpen = dialog.isRunning() && dialog.isVisible();
        focus = dialogrun::focusName();
        // Typing goes to the focused widget, which must be the name field for the accepted name to
        // be "Home".
        dialogrun::type(QApplication::focusWidget(), QStringLiteral("Home"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    QVERIFY(stayedOpen);
    QCOMPARE(focus, QStringLiteral("nameEdit"));
    QCOMPARE(answer, 1);
    QCOMPARE(dialog.buttonName(), QStringLiteral("Home"));
}

void TestControlButton::cancel_data()
{
    dialogrun::addLeaveRows();
}

void TestControlButton::cancel()
{
    QFETCH(dialogrun::Leave, leave);
    ControlButton dialog;
    const int answer = dialogrun::run(dialog, [&] {
        // A picture is chosen first, so leaving must answer 0 even after a change.
        clickRadio(pictureChoices(dialog).at(3));
        dialogrun::leave(dialog, leave);
    });
    QCOMPARE(answer, 0);
    QVERIFY(!dialog.isVisible());
}

QTEST_MAIN(TestControlButton)
#include "tst_controlbutton.moc"
