/*
 * Drives the CanvasSetup dialog through Qt Test, checking that its widgets show and enforce the
 * canvasrules figures. The rows cover the form's defaults, how typing one side fills the other and
 * which sizes OK accepts or refuses. They also cover how orientation, ratio choice, setCanvas and
 * resetCanvas change what is shown and stored. Interactive rows run the dialog through
 * dialogrun::run with a lambda that clicks, retypes and presses keys, then read canvasSize,
 * canvasRatio and isPortrait once it returns. In every row that cancels or is refused, canvasSize
 * keeps the value accepted or set before the run.
 */
#include "dialogrun.h"
#include "dialogs/canvassetup.h"

#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QtTest>

using dialogrun::child;
using dialogrun::clickRadio;
using dialogrun::retype;

namespace {

// Reads the text of a line edit, a label or a button in that order, so the tests can name fields,
// tips and buttons alike.
QString text(const QWidget &dialog, const char *name)
{
    if (auto *edit = qobject_cast<QLineEdit *>(child(dialog, name)))
        return edit->text();
    if (auto *label = qobject_cast<QLabel *>(child(dialog, name)))
        return label->text();
    return qobject_cast<QAbstractButton *>(child(dialog, name))->text();
}

QRadioButton *ratioButton(const QWidget &dialog, int id)
{
    // The six ratio buttons are named ratioRadioButton0 to ratioRadioButton5, and their texts
    // follow the canvasrules list order, so an id here is a list index.
    return dialog.findChild<QRadioButton *>(QStringLiteral("ratioRadioButton%1").arg(id));
}

QRadioButton *screenButton(const QWidget &dialog, bool portrait)
{
    // Button 0 is landscape, button 1 portrait.
    return child<QRadioButton>(dialog,
                               portrait ? "screenTypeRadioButton1" : "screenTypeRadioButton0");
}

// The ratio button texts, in id order.
QString ratioTexts(const QWidget &dialog)
{
    QStringList texts;
    for (int id = 0; id < 6; ++id)
        texts << ratioButton(dialog, id)->text();
    return texts.join(QLatin1Char(' '));
}

int checkedRatio(const QWidget &dialog)
{
    // Returns the first checked id, or -1 when none of the six is checked.
    for (int id = 0; id < 6; ++id) {
        if (ratioButton(dialog, id)->isChecked())
            return id;
    }
    return -1;
}

} // namespace

class TestCanvasSetup : public QObject
{
    Q_OBJECT
private slots:
    void form();
    void typingCouplesTheSides_data();
    void typingCouplesTheSides();
    void okAndRefusals_data();
    void okAndRefusals();
    void cancelKeepsTheAcceptedSize_data();
    void cancelKeepsTheAcceptedSize();
    void switchingOrientation();
    void choosingARatio();
    void setCanvas_data();
    void setCanvas();
    void resetCanvas();
};

void TestCanvasSetup::form()
{
    CanvasSetup dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("CanvasSetup"));
    QCOMPARE(dialog.size(), QSize(471, 375));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("画布大小"));
    QCOMPARE(dialog.titleLabel()->text(), QStringLiteral("画布大小"));
    QCOMPARE(child<QGroupBox>(dialog, "sizeGroupBox")->title(), QStringLiteral("大小设置"));
    QCOMPARE(child<QGroupBox>(dialog, "localSizeGroupBox")->title(), QStringLiteral("本机信息"));
    QCOMPARE(text(dialog, "widthLabel"), QStringLiteral("宽度："));
    QCOMPARE(text(dialog, "heightLabel"), QStringLiteral("高度："));
    QCOMPARE(text(dialog, "ratioLabel"), QStringLiteral("比例："));
    QCOMPARE(text(dialog, "screenTypeLabel"), QStringLiteral("屏幕："));
    QCOMPARE(text(dialog, "screenTypeRadioButton0"), QStringLiteral("横屏"));
    QCOMPARE(text(dialog, "screenTypeRadioButton1"), QStringLiteral("竖屏"));
    QCOMPARE(text(dialog, "tipsLabel"),
             QStringLiteral("* 作品展示时，在非全屏状态下的默认窗口大小"));
    QCOMPARE(text(dialog, "okBtn"), QStringLiteral("确定"));
    QCOMPARE(text(dialog, "cancelBtn"), QStringLiteral("取消"));
    QVERIFY(child(dialog, "buttonsParentWidget")->isAncestorOf(child(dialog, "okBtn")));
    QVERIFY(child<QPushButton>(dialog, "okBtn")->isDefault());

    // Landscape 16:9 at 960 by 540, with the bounds of that ratio (never the form's
    // placeholders).
    QCOMPARE(ratioTexts(dialog), QStringLiteral("16:9 16:10 15:9 15:10 4:3 5:4"));
    QCOMPARE(checkedRatio(dialog), 0);
    QVERIFY(screenButton(dialog, false)->isChecked());
    // The 540 is 960 * 9 / 16. The tips and the height validator show the 16:9 bounds: 960 to 3120
    // wide and 540 to 2080 high.
    QCOMPARE(text(dialog, "widthLineEdit"), QStringLiteral("960"));
    QCOMPARE(text(dialog, "heightLineEdit"), QStringLiteral("540"));
    QCOMPARE(text(dialog, "widthTipsLabel"), QStringLiteral("最小960 最大3120"));
    QCOMPARE(text(dialog, "heightTipsLabel"), QStringLiteral("最小540 最大2080"));
    const auto *validator = qobject_cast<const QIntValidator *>(
        child<QLineEdit>(dialog, "heightLineEdit")->validator());
    QVERIFY(validator);
    QCOMPARE(validator->bottom(), 540);
    QCOMPARE(validator->top(), 2080);
    QCOMPARE(dialog.canvasSize(), QSize(960, 540));
    QCOMPARE(dialog.canvasRatio(), qMakePair(16, 9));

    // The test display is 1920 by 1080: 16:9.
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    // The resolution label follows the primary screen. The ratio text is only checked on a 1920 by
    // 1080 display, since other sizes may match no ratio in the list.
    QCOMPARE(text(dialog, "screenResolutionLabel"),
             QStringLiteral("本机屏幕分辨率: %1*%2").arg(screen.width()).arg(screen.height()));
    if (screen == QSize(1920, 1080))
        QCOMPARE(text(dialog, "screenRatioLabel"), QStringLiteral("比例: 16:9"));
}

void TestCanvasSetup::typingCouplesTheSides_data()
{
    QTest::addColumn<bool>("portrait");
    QTest::addColumn<int>("ratioId");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("otherField");
    QTest::addColumn<QString>("other");

    const QString w = QStringLiteral("widthLineEdit"), h = QStringLiteral("heightLineEdit");
    // The other field shows canvasrules::coupledSide. Width 1281 gives 720.56, rounded up to 721
    // and lowered to the even 720, while 1001 shows 564. Id 4 is 4:3 in landscape and 3:4 in
    // portrait, so height 768 gives width 1024 and portrait width 768 gives height 1024. An empty
    // width clears the height.
    QTest::newRow("width 1280 at 16:9") << false << 0 << w << "1280" << h << "720";
    QTest::newRow("width 1281 at 16:9, 721 is odd") << false << 0 << w << "1281" << h << "720";
    QTest::newRow("width 1001 at 16:9") << false << 0 << w << "1001" << h << "564";
    QTest::newRow("height 768 at 4:3") << false << 4 << h << "768" << w << "1024";
    QTest::newRow("cleared width clears the height") << false << 0 << w << "" << h << "";
    QTest::newRow("portrait height 1600 at 9:16") << true << 0 << h << "1600" << w << "900";
    QTest::newRow("portrait width 768 at 3:4") << true << 4 << w << "768" << h << "1024";
}

void TestCanvasSetup::typingCouplesTheSides()
{
    QFETCH(bool, portrait);
    QFETCH(int, ratioId);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, otherField);
    QFETCH(QString, other);

    CanvasSetup dialog;
    QString shown, typedShown;
    dialogrun::run(dialog, [&] {
        // Orientation is picked first, so the ratio id refers to that orientation's list.
        clickRadio(screenButton(dialog, portrait));
        clickRadio(ratioButton(dialog, ratioId));
        auto *edit = dialog.findChild<QLineEdit *>(field);
        retype(edit, typed);
        typedShown = edit->text();
        shown = dialog.findChild<QLineEdit *>(otherField)->text();
        // Cancel ends the run; only what the fields showed is checked.
        QTest::mouseClick(child(dialog, "cancelBtn"), Qt::LeftButton);
    });
    // The program's change of the other field does not echo back into the typed one.
    QCOMPARE(typedShown, typed);
    QCOMPARE(shown, other);
}

void TestCanvasSetup::okAndRefusals_data()
{
    QTest::addColumn<bool>("portrait");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("accept"); // how OK is given
    QTest::addColumn<int>("result");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("refusedFocus");

    // Each row starts from 960 by 540, and an accepted width stores the floored height. 1001 * 9 /
    // 16 stores 563 though the field shows 564, and portrait 1080 * 16 / 9 stores 1920. Refused
    // rows keep 960 by 540 and must leave focus on the refused field. Portrait width 2000 is
    // refused on its height, because 3555 exceeds 3120.
    QTest::newRow("1280 by the OK button") << false << "1280"
                                           << "click" << 1 << QSize(1280, 720) << "";
    QTest::newRow("1280 by Return") << false << "1280"
                                    << "return" << 1 << QSize(1280, 720) << "";
    QTest::newRow("1001 stores 563 though 564 shows") << false << "1001"
                                                      << "return" << 1 << QSize(1001, 563) << "";
    QTest::newRow("3000 at 16:9") << false << "3000"
                                  << "click" << 1 << QSize(3000, 1687) << "";
    QTest::newRow("900 is below the minimum width")
        << false << "900"
        << "click" << 0 << QSize(960, 540) << "widthLineEdit";
    QTest::newRow("empty width") << false << ""
                                 << "return" << 0 << QSize(960, 540) << "widthLineEdit";
    QTest::newRow("portrait 9:16 width 2000 gives height 3555")
        << true << "2000"
        << "click" << 0 << QSize(960, 540) << "heightLineEdit";
    QTest::newRow("portrait 9:16 width 1080") << true << "1080"
                                              << "click" << 1 << QSize(1080, 1920) << "";
}

void TestCanvasSetup::okAndRefusals()
{
    QFETCH(bool, portrait);
    QFETCH(QString, width);
    QFETCH(QString, accept);
    QFETCH(int, result);
    QFETCH(QSize, size);
    QFETCH(QString, refusedFocus);

    CanvasSetup dialog;
    // resetCanvas puts every row on the same landscape 16:9 start of 960 by 540.
    dialog.resetCanvas();
    bool stayedOpen = false;
    QString focus;
    const int answer = dialogrun::run(dialog, [&] {
        if (portrait)
            clickRadio(screenButton(dialog, true));
        retype(child<QLineEdit>(dialog, "widthLineEdit"), width);
        if (accept == QLatin1String("click"))
            QTest::mouseClick(child(dialog, "okBtn"), Qt::LeftButton);
        else
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        if (refusedFocus.isEmpty())
            return;
        // The short wait lets the refused OK settle before checking that the dialog is still open
        // and running and where focus went.
        QTest::qWait(20);
        stayedOpen = dialog.isVisible() && dialog.isRunning();
        focus = dialogrun::focusName();
        // A refused dialog still closes with its close button, as cancelled.
        QTest::mouseClick(dialog.closeButton(), Qt::LeftButton);
    });
    QCOMPARE(answer, result);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.canvasSize(), size);
    if (!refusedFocus.isEmpty()) {
        QVERIFY(stayedOpen);
        QCOMPARE(focus, refusedFocus);
    } else {
        // Only accepted rows check the ratio, which follows the orientation: 16:9 in landscape,
        // 9:16 in portrait.
        QCOMPARE(dialog.canvasRatio(), portrait ? qMakePair(9, 16) : qMakePair(16, 9));
    }
}

void TestCanvasSetup::cancelKeepsTheAcceptedSize_data()
{
    // The rows come from dialogrun, one for each way of leaving without accepting, and each
    // supplies the Leave value fetched below.
    dialogrun::addLeaveRows();
}

void TestCanvasSetup::cancelKeepsTheAcceptedSize()
{
    QFETCH(dialogrun::Leave, leave);
    CanvasSetup dialog;
    dialog.setCanvas(1280, 720, 16, 9);
    const int answer = dialogrun::run(dialog, [&] {
        // The width is changed to 2000 and then abandoned, so canvasSize must still give the 1280
        // by 720 set before the run.
        retype(child<QLineEdit>(dialog, "widthLineEdit"), QStringLiteral("2000"));
        dialogrun::leave(dialog, leave);
    });
    QCOMPARE(answer, 0);
    QCOMPARE(dialog.canvasSize(), QSize(1280, 720));
}

void TestCanvasSetup::switchingOrientation()
{
    CanvasSetup dialog;
    dialog.setCanvas(1280, 720, 16, 9);
    QStringList portraitShown, landscapeShown;
    QPair<int, int> portraitRatio;
    const auto shown = [&dialog] {
        return QStringList{text(dialog, "widthLineEdit"),
                           text(dialog, "heightLineEdit"),
                           text(dialog, "widthTipsLabel"),
                           text(dialog, "heightTipsLabel"),
                           ratioTexts(dialog),
                           QString::number(checkedRatio(dialog))};
    };
    const int answer = dialogrun::run(dialog, [&] {
        // Switching to portrait swaps the field values, the tips and the ratio list while keeping
        // id 0 checked. canvasRatio already reads 9:16 before anything is accepted. Switching back
        // restores the landscape values exactly.
        clickRadio(screenButton(dialog, true));
        portraitShown = shown();
        portraitRatio = dialog.canvasRatio();
        clickRadio(screenButton(dialog, false));
        landscapeShown = shown();
        clickRadio(screenButton(dialog, true));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    QCOMPARE(portraitShown, (QStringList{"720", "1280", "最小540 最大2080", "最小960 最大3120",
                                         "9:16 10:16 9:15 10:15 3:4 4:5", "0"}));
    QCOMPARE(portraitRatio, qMakePair(9, 16));
    QCOMPARE(landscapeShown, (QStringList{"1280", "720", "最小960 最大3120", "最小540 最大2080",
                                          "16:9 16:10 15:9 15:10 4:3 5:4", "0"}));
    // Return after the second switch accepts the portrait form, so the stored size is the swapped
    // 720 by 1280.
    QCOMPARE(answer, 1);
    QVERIFY(dialog.isPortrait());
    QCOMPARE(dialog.canvasSize(), QSize(720, 1280));
    QCOMPARE(dialog.canvasRatio(), qMakePair(9, 16));
}

void TestCanvasSetup::choosingARatio()
{
    CanvasSetup dialog;
    dialog.setCanvas(1280, 720, 16, 9);
    QString height, tips;
    int bottom = 0;
    const int answer = dialogrun::run(dialog, [&] {
        // Id 4 is 4:3, so with width 1280 the height becomes 1280 * 3 / 4 = 960. The minimum
        // height, shown in the tips and used as the validator's bottom, becomes 960 * 3 / 4 = 720.
        clickRadio(ratioButton(dialog, 4));
        height = text(dialog, "heightLineEdit");
        tips = text(dialog, "heightTipsLabel");
        bottom = qobject_cast<const QIntValidator *>(
                     child<QLineEdit>(dialog, "heightLineEdit")->validator())
                     ->bottom();
        QTest::mouseClick(child(dialog, "okBtn"), Qt::LeftButton);
    });
    QCOMPARE(height, QStringLiteral("960"));
    QCOMPARE(tips, QStringLiteral("最小720 最大2080"));
    QCOMPARE(bottom, 720);
    QCOMPARE(answer, 1);
    QCOMPARE(dialog.canvasSize(), QSize(1280, 960));
    QCOMPARE(dialog.canvasRatio(), qMakePair(4, 3));
}

void TestCanvasSetup::setCanvas_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("ratio");
    QTest::addColumn<bool>("portrait");
    QTest::addColumn<int>("checked");
    QTest::addColumn<QSize>("shownAndStored");
    QTest::addColumn<QString>("heightTips");

    // The orientation follows the size, and the ratio is turned to that orientation before it is
    // looked up, so 9:16 with 1280x720 is checked as 16:9. When the ratio is not offered, id 0 is
    // chosen and the height is recomputed from the width. 1000 * 9 / 16 stores 562, and portrait
    // 720 * 16 / 9 gives 1280.
    QTest::newRow("1280x720 at 16:9")
        << QSize(1280, 720) << QSize(16, 9) << false << 0 << QSize(1280, 720) << "最小540 最大2080";
    QTest::newRow("1024x768 at 4:3")
        << QSize(1024, 768) << QSize(4, 3) << false << 4 << QSize(1024, 768) << "最小720 最大2080";
    QTest::newRow("portrait 768x1024 at 3:4")
        << QSize(768, 1024) << QSize(3, 4) << true << 4 << QSize(768, 1024) << "最小960 最大3120";
    QTest::newRow("32:18 is 16:9") << QSize(1280, 720) << QSize(32, 18) << false << 0
                                   << QSize(1280, 720) << "最小540 最大2080";
    QTest::newRow("ratio turned to the size")
        << QSize(1280, 720) << QSize(9, 16) << false << 0 << QSize(1280, 720) << "最小540 最大2080";
    // A proportion not offered falls back to the first, with its height and bounds.
    QTest::newRow("7:5 not offered")
        << QSize(1000, 700) << QSize(7, 5) << false << 0 << QSize(1000, 562) << "最小540 最大2080";
    QTest::newRow("no ratio at all")
        << QSize(1280, 720) << QSize(0, 0) << false << 0 << QSize(1280, 720) << "最小540 最大2080";
    QTest::newRow("portrait, not offered")
        << QSize(720, 1000) << QSize(5, 7) << true << 0 << QSize(720, 1280) << "最小960 最大3120";
}

void TestCanvasSetup::setCanvas()
{
    QFETCH(QSize, size);
    QFETCH(QSize, ratio);
    QFETCH(bool, portrait);
    QFETCH(int, checked);
    QFETCH(QSize, shownAndStored);
    QFETCH(QString, heightTips);

    CanvasSetup dialog;
    // Loaded over a dialog left in the other orientation by an earlier use.
    dialog.setCanvas(portrait ? 1280 : 720, portrait ? 720 : 1280, 16, 9);
    dialog.setCanvas(size.width(), size.height(), ratio.width(), ratio.height());
    QCOMPARE(dialog.isPortrait(), portrait);
    // Both the widgets and canvasSize are read, so what is shown and what is stored must agree.
    QCOMPARE(screenButton(dialog, portrait)->isChecked(), true);
    QCOMPARE(checkedRatio(dialog), checked);
    QCOMPARE(dialog.canvasSize(), shownAndStored);
    QCOMPARE(text(dialog, "widthLineEdit"), QString::number(shownAndStored.width()));
    QCOMPARE(text(dialog, "heightLineEdit"), QString::number(shownAndStored.height()));
    QCOMPARE(text(dialog, "heightTipsLabel"), heightTips);

    // Accepted unchanged, it gives back what it shows.
    const int answer = dialogrun::run(
        dialog, [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); });
    // Accepting with no edits must store exactly the shown size, so setCanvas cannot leave values
    // that OK would recompute differently.
    QCOMPARE(answer, 1);
    QCOMPARE(dialog.canvasSize(), shownAndStored);
}

void TestCanvasSetup::resetCanvas()
{
    CanvasSetup dialog;
    // Starting from portrait 3:4 shows that resetCanvas restores orientation, ratio list, checked
    // ratio, fields and stored values together.
    dialog.setCanvas(768, 1024, 3, 4);
    dialog.resetCanvas();
    QVERIFY(!dialog.isPortrait());
    QCOMPARE(checkedRatio(dialog), 0);
    QCOMPARE(ratioTexts(dialog), QStringLiteral("16:9 16:10 15:9 15:10 4:3 5:4"));
    QCOMPARE(dialog.canvasSize(), QSize(960, 540));
    QCOMPARE(dialog.canvasRatio(), qMakePair(16, 9));
    QCOMPARE(text(dialog, "widthLineEdit"), QStringLiteral("960"));
    QCOMPARE(text(dialog, "heightLineEdit"), QStringLiteral("540"));
}

QTEST_MAIN(TestCanvasSetup)
#include "tst_canvassetup.moc"
