/*
 * Drives the colour dialog through its own widgets, as a user would, and checks what it shows and
 * what it returns. Each test builds a ColorDialog and acts on it with simulated clicks, key
 * presses or events sent straight to a widget. It then reads back the hue, saturation, value and
 * RGB boxes, the hex field, the preview area and the colour the dialog returns. dialogrun::run
 * shows the dialog and runs the given steps while it is open; the tests expect it to return 1
 * after OK or Return and 0 after Cancel, Escape or another way out. The checks made after a run
 * therefore see the state the dialog keeps once closed. stateKeptBetweenRuns is the only test that
 * does not build its own dialog: it uses the instance that ColorDialog::instanceFor keeps for a
 * parent window.
 */
#include "dialogs/basiccolorarea.h"
#include "dialogs/basiccoloritem.h"
#include "dialogs/colordialog.h"
#include "dialogs/colormath.h"
#include "dialogs/customcolorarea.h"
#include "dialogs/hcolorarea.h"
#include "dialogs/previewcolorarea.h"
#include "dialogs/svcolorarea.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>

#include "dialogrun.h"

#include <functional>

namespace {

QSpinBox *spinBox(ColorDialog &dialog, const char *name)
{
    // Returns whatever dialogrun::child finds under that object name. form() is the only caller
    // that checks the result for null before using it.
    return dialogrun::child<QSpinBox>(dialog, name);
}

QString rgbText(const QColor &color)
{
    // All four channels, alpha included, go into the text. So a comparison through it catches
    // alpha differences that near() ignores. Comparing texts also sidesteps QColor::operator==,
    // which treats equal values held in different specs (HSV against RGB) as unequal.
    return QStringLiteral("(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

// The six boxes and the field as one text, so that a mismatch shows everything at once.
QString boxesText(ColorDialog &dialog)
{
    QStringList parts;
    // The order is H, S, V, R, G, B, so "0 255 200 200 0 0 c80000" reads as hue 0, saturation 255,
    // value 200, RGB (200,0,0) and hex c80000. The alpha box is left out.
    for (const char *name :
         {"hSpinBox", "sSpinBox", "vSpinBox", "rSpinBox", "gSpinBox", "bSpinBox"})
        parts << QString::number(spinBox(dialog, name)->value());
    // The hex field comes last; stateKeptBetweenRuns takes it back out with section(' ', 6).
    parts << dialogrun::child<QLineEdit>(dialog, "colorEdit")->text();
    return parts.join(QLatin1Char(' '));
}

// Replaces what a field holds by typing, as the user does: select all, then the keys.
void typeInto(QWidget *field, const QString &keys)
{
    // The click gives the field focus, and Ctrl+A selects its whole content, so the keys that
    // follow replace the text instead of adding to it.
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    // Typing nothing would leave the selection in place, so Backspace removes it. This is how the
    // "cleared" row empties the hex field.
    if (keys.isEmpty())
        QTest::keyClick(field, Qt::Key_Backspace);
    else
        QTest::keyClicks(field, keys);
}

void finishEditing(QWidget *field)
{
    // Tab moves focus off the field, which ends editing for a QLineEdit or a QSpinBox; the tests
    // read the completed text or the committed value only after this.
    QTest::keyClick(field, Qt::Key_Tab);
}

// A move with the left button held. QTest::mouseMove moves the pointer of the display, whose
// button is not down, so the move is sent as the event the widget gets while dragging.
void dragTo(QWidget *widget, const QPoint &pos)
{
    // The button that changed is Qt::NoButton, while Qt::LeftButton is among the buttons held,
    // which is how a move during a drag arrives.
    QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    // sendEvent delivers the move at once, so the boxes can be read on the very next line.
    QApplication::sendEvent(widget, &move);
}

bool near(const QColor &a, const QColor &b, int tolerance)
{
    // Only red, green and blue are compared, each within the tolerance inclusive. For example,
    // (245,250,255) is near (250,250,250) at a tolerance of 6; alpha never takes part.
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

// Each private slot is a test for QTest to run. A slot ending in _data fills the rows for the slot
// of the same name without that suffix.
class TestColorDialog : public QObject
{
    Q_OBJECT
private slots:
    void form();
    void basicColourPick_data();
    void basicColourPick();
    void greyHasNoHueUntilOnePicked();
    void typedHexText_data();
    void typedHexText();
    void refusedHexKeys_data();
    void refusedHexKeys();
    void spinBoxes_data();
    void spinBoxes();
    void hueStripAndSquareByMouse();
    void draggingPastTheEdgesClamps();
    void invalidPresetKeepsThePick();
    void hoveredSwatchIsFramed();
    void leavingWithoutOk_data();
    void leavingWithoutOk();
    void alphaIsTheUsers();
    void seventeenthCustomColourTakesTheFirstSlot();
    void stateKeptBetweenRuns();
    void drawn();
};

void TestColorDialog::form()
{
    ColorDialog dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("ColorDialog"));
    QCOMPARE(dialog.size(), QSize(713, 407));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("颜色设置"));
    QCOMPARE(dialog.titleLabel()->text(), QStringLiteral("编辑颜色"));
    QCOMPARE(dialogrun::child<QPushButton>(dialog, "okBtn")->text(), QStringLiteral("确定"));
    QCOMPARE(dialogrun::child<QPushButton>(dialog, "cancelBtn")->text(), QStringLiteral("取消"));
    // OK is the default button and answers Return; spinBoxes relies on this when it accepts by
    // pressing Return on the dialog.
    QVERIFY(dialogrun::child<QPushButton>(dialog, "okBtn")->isDefault());
    QCOMPARE(dialogrun::child<QPushButton>(dialog, "okBtn")->shortcut(),
             QKeySequence(Qt::Key_Return));
    QCOMPARE(dialogrun::child<QPushButton>(dialog, "addCustomColorBtn")->text(),
             QStringLiteral("添加到自定义颜色"));
    QCOMPARE(dialogrun::child<BasicColorArea>(dialog, "basicColorWgt"), dialog.basicColorArea());
    QCOMPARE(dialogrun::child<CustomColorArea>(dialog, "customColorWgt"), dialog.customColorArea());
    QCOMPARE(dialogrun::child<SVColorArea>(dialog, "svColorWgt")->size(), QSize(256, 256));
    QCOMPARE(dialogrun::child<HColorArea>(dialog, "hColorWgt")->size(), QSize(34, 270));
    QVERIFY(dialogrun::child<PreviewColorArea>(dialog, "previewWgt"));
    // Only the titles of the group boxes are collected, so the check does not care which group
    // holds which swatches.
    QStringList groups;
    for (QGroupBox *group : dialog.findChildren<QGroupBox *>())
        groups << group->title();
    QVERIFY(groups.contains(QStringLiteral("基本颜色")));
    QVERIFY(groups.contains(QStringLiteral("自定义颜色")));

    QLineEdit *edit = dialogrun::child<QLineEdit>(dialog, "colorEdit");
    QCOMPARE(edit->text(), QStringLiteral("000000"));
    QCOMPARE(edit->size(), QSize(72, 26));

    // name is the object name, label is the text of the buddy label, and maximum and start are the
    // range end and the value before any pick. Hue alone reaches 360, and alpha alone starts at
    // 255, which is opaque; all the others start at 0, matching the black start colour.
    struct Box
    {
        const char *name;
        const char *label;
        int maximum;
        int start;
    };
    const Box boxes[] = {{"hSpinBox", "色调(H):", 360, 0},      {"sSpinBox", "饱和度(S):", 255, 0},
                         {"vSpinBox", "亮度(V):", 255, 0},      {"rSpinBox", "红(R):", 255, 0},
                         {"gSpinBox", "绿(G):", 255, 0},        {"bSpinBox", "蓝(B):", 255, 0},
                         {"alphaSpinBox", "透明(A):", 255, 255}};
    for (const Box &box : boxes) {
        QSpinBox *spin = spinBox(dialog, box.name);
        QVERIFY2(spin, box.name);
        QCOMPARE(spin->minimum(), 0);
        QCOMPARE(spin->maximum(), box.maximum);
        QCOMPARE(spin->value(), box.start);
        QVERIFY(spin->isAccelerated());
        // Any label whose buddy is this box and whose text matches will do. The |= keeps scanning
        // without stopping early, and one match is enough. The text goes through fromUtf8 because
        // the table holds UTF-8 literals.
        bool labelled = false;
        for (QLabel *label : dialog.findChildren<QLabel *>())
            labelled |= label->buddy() == spin && label->text() == QString::fromUtf8(box.label);
        QVERIFY2(labelled, box.name);
    }
    QCOMPARE(spinBox(dialog, "hSpinBox")->suffix(), QStringLiteral("度"));
    // 56 swatches are the 7 rows by 8 columns of basicColors(), and 16 custom slots follow, each
    // starting white.
    QCOMPARE(dialog.basicColorArea()->items().size(), 56);
    QCOMPARE(dialog.customColorArea()->items().size(), 16);
    for (int slot = 0; slot < 16; ++slot)
        QCOMPARE(dialog.customColorArea()->colorAt(slot), QColor(Qt::white));
    QCOMPARE(dialog.previewArea()->currentColor(), QColor(Qt::black));
}

void TestColorDialog::basicColourPick_data()
{
    // index picks from basicColors(), boxes is the expected boxesText, and hue is the expected
    // dialog.hue(), where -1 means the colour has no hue.
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("boxes");
    QTest::addColumn<int>("hue");

    // Indices 0 to 7 are the grey first row. Their hue is -1 even though the hue box shows 0.
    QTest::newRow("black") << 0 << "0 0 0 0 0 0 000000" << -1;
    QTest::newRow("grey") << 3 << "0 0 153 153 153 153 999999" << -1;
    QTest::newRow("white") << 7 << "0 0 255 255 255 255 ffffff" << -1;
    // Index 8 is (207,42,39). Its maximum is 207 and its minimum 39, so saturation = 168*255/207 ≈
    // 207, value = 207, and hue = 60*(42-39)/168 ≈ 1.07, which rounds to 1.
    QTest::newRow("strong red") << 8 << "1 207 207 207 42 39 cf2a27" << 1;
    // Whole-number HSV would give (0,158,13) back: the RGB boxes keep what was picked.
    QTest::newRow("green") << 11 << "125 255 158 0 158 15 009e0f" << 125;
    QTest::newRow("orange") << 33 << "30 193 230 230 145 56 e69138" << 30;
    // Index 55 is the last cell, row 6 and column 7, which is (71,17,48).
    QTest::newRow("last") << 55 << "325 194 71 71 17 48 471130" << 325;
}

void TestColorDialog::basicColourPick()
{
    QFETCH(int, index);
    QFETCH(QString, boxes);
    QFETCH(int, hue);

    ColorDialog dialog;
    const QColor expected = basicColors().at(index);
    QString shown;
    QColor newColor;
    const int result = dialogrun::run(dialog, [&] {
        // The boxes and the preview's new colour are captured between the pick and OK, because OK
        // hides the dialog.
        QTest::mouseClick(dialog.basicColorArea()->items().at(index), Qt::LeftButton);
        shown = boxesText(dialog);
        newColor = dialog.previewArea()->newColor();
        QTest::mouseClick(dialogrun::child<QPushButton>(dialog, "okBtn"), Qt::LeftButton);
    });
    QCOMPARE(result, 1);
    QCOMPARE(shown, boxes);
    QCOMPARE(dialog.hue(), hue);
    QCOMPARE(rgbText(dialog.color(true)), rgbText(expected));
    QCOMPARE(rgbText(newColor), rgbText(expected));
    // After OK, the accepted pick has also become the preview's current colour.
    QCOMPARE(rgbText(dialog.previewArea()->currentColor()), rgbText(expected));
    QVERIFY(!dialog.isVisible());
}

void TestColorDialog::greyHasNoHueUntilOnePicked()
{
    ColorDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // A hue first, then white: the square loses the hue.
    dialog.setColor(QColor(0, 0, 255));
    // Setting pure blue gives the square hue 240 before the white swatch (index 7) is picked.
    QCOMPARE(dialog.svArea()->hue(), 240);
    QTest::mouseClick(dialog.basicColorArea()->items().at(7), Qt::LeftButton);
    QCOMPARE(dialog.hue(), -1);
    // Without a hue the hue box still shows 0, while dialog.hue() reports -1.
    QCOMPARE(spinBox(dialog, "hSpinBox")->value(), 0);
    const QImage grey = dialog.svArea()->grab().toImage();
    // With no hue, the top-right corner of the square, at full saturation and value, paints as
    // near white instead of a hue.
    QVERIFY2(near(grey.pixelColor(250, 5), QColor(250, 250, 250), 6),
             qPrintable(rgbText(grey.pixelColor(250, 5))));
    // The left and right of the same row match: without a hue, the square changes only from top to
    // bottom.
    QVERIFY(near(grey.pixelColor(250, 128), grey.pixelColor(5, 128), 2));

    // A hue picked on the strip brings the square's colour back; the grey stays a grey
    // because its saturation is 0, and the new colour follows the pick.
    HColorArea *strip = dialog.hueArea();
    // TopMargin + 128 is halfway down the 256-pixel range of the strip, whose top is 360 and
    // bottom 0, so the pick is 360 - 128*360/256 = 180.
    QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier,
                      QPoint(10, HColorArea::TopMargin + 128));
    QCOMPARE(dialog.hue(), 180);
    QCOMPARE(spinBox(dialog, "hSpinBox")->value(), 180);
    const QImage hued = dialog.svArea()->grab().toImage();
    // The square's top-right corner now shows the full colour of hue 180, which is cyan.
    QVERIFY2(near(hued.pixelColor(254, 1), QColor(0, 255, 255), 8),
             qPrintable(rgbText(hued.pixelColor(254, 1))));
    QCOMPARE(rgbText(dialog.color(true)), rgbText(QColor(255, 255, 255)));
}

void TestColorDialog::typedHexText_data()
{
    // typed is what is keyed in, shown is the colour while typing and after, and finished is the
    // field text once editing ends.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QColor>("shown");
    QTest::addColumn<QString>("finished");

    // A short text fills in from the right with zeros, so "f" becomes 00000f and is blue 15. Three
    // digits double each digit instead: abc becomes aabbcc.
    QTest::newRow("one digit") << "f" << QColor(0, 0, 15) << "00000f";
    QTest::newRow("three digits") << "abc" << QColor(170, 187, 204) << "aabbcc";
    QTest::newRow("five digits") << "12345" << QColor(1, 35, 69) << "012345";
    QTest::newRow("six digits") << "a1b2c3" << QColor(0xa1, 0xb2, 0xc3) << "a1b2c3";
    QTest::newRow("cleared") << "" << QColor(0, 0, 0) << "000000";
    // The field accepts at most six digits, so the seventh key is refused and the first six stay.
    QTest::newRow("a seventh digit is refused")
        << "1234567" << QColor(0x12, 0x34, 0x56) << "123456";
}

void TestColorDialog::typedHexText()
{
    bool active = false;
    QFETCH(QString, typed);
    QFETCH(QColor, shown);
    QFETCH(QString, finished);

    ColorDialog dialog;
    dialog.setColor(QColor(200, 100, 50));
    QLineEdit *edit = dialogrun::child<QLineEdit>(dialog, "colorEdit");
    QString textWhileTyping, textAfter;
    QColor colourWhileTyping, newColor;
    const int result = dialogrun::run(dialog, [&] {
        // The window must be active for the simulated keys to reach the focused field.
        active = QTest::qWaitForWindowActive(&dialog);
        typeInto(edit, typed);
        textWhileTyping = edit->text();
        // The colour follows the text while typing, before Tab ends the edit.
        colourWhileTyping = dialog.color(true);
        newColor = dialog.previewArea()->newColor();
        finishEditing(edit);
        textAfter = edit->text();
        QTest::mouseClick(dialogrun::child<QPushButton>(dialog, "okBtn"), Qt::LeftButton);
    });
    QVERIFY(active);
    QCOMPARE(result, 1);
    // Nothing is padded or completed while typing; only the refused seventh digit is missing.
    QCOMPARE(textWhileTyping, typed.left(6));
    QCOMPARE(rgbText(colourWhileTyping), rgbText(shown));
    QCOMPARE(rgbText(newColor), rgbText(shown));
    QCOMPARE(textAfter, finished);
    QCOMPARE(rgbText(dialog.color(true)), rgbText(shown));
    // Saturation, value and hue are expected to be exactly what hsvOf gives for the typed RGB
    // colour.
    const Hsv hsv = hsvOf(shown);
    QCOMPARE(spinBox(dialog, "sSpinBox")->value(), hsv.saturation);
    QCOMPARE(spinBox(dialog, "vSpinBox")->value(), hsv.value);
    QCOMPARE(dialog.hue(), hsv.hue);
}

void TestColorDialog::refusedHexKeys_data()
{
    // Each row holds keys the hex field refuses, so the six digits set by the preset stay even
    // though Ctrl+A had selected them.
    QTest::addColumn<QString>("keys");
    QTest::newRow("upper case") << "ABC";
    QTest::newRow("beyond f") << "g";
    QTest::newRow("hash sign") << "#";
    QTest::newRow("space") << " ";
}

void TestColorDialog::refusedHexKeys()
{
    bool active = false;
    QFETCH(QString, keys);
    ColorDialog dialog;
    dialog.setColor(QColor(0x12, 0x34, 0x56));
    QLineEdit *edit = dialogrun::child<QLineEdit>(dialog, "colorEdit");
    QString text;
    QColor colour;
    const int result = dialogrun::run(dialog, [&] {
        active = QTest::qWaitForWindowActive(&dialog);
        typeInto(edit, keys);
        text = edit->text();
        colour = dialog.color(true);
        // Escape leaves without accepting, which is why the result is 0.
        QTest::keyClick(edit, Qt::Key_Escape);
    });
    QVERIFY(active);
    QCOMPARE(result, 0);
    QCOMPARE(text, QStringLiteral("123456"));
    QCOMPARE(rgbText(colour), rgbText(QColor(0x12, 0x34, 0x56)));
}

void TestColorDialog::spinBoxes_data()
{
    // start is the preset colour, box the spin box typed into, typed its new value, and boxes the
    // expected boxesText afterwards.
    QTest::addColumn<QColor>("start");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("boxes");

    // Red 200 on black gives hue 0, saturation 255 and value 200; 200 is c8 in hex.
    QTest::newRow("red box") << QColor(0, 0, 0) << "rSpinBox"
                             << "200"
                             << "0 255 200 200 0 0 c80000";
    // Blue 100 on (100,100,0) makes all three channels 100, a grey, so saturation falls to 0 and
    // the hue box shows 0.
    QTest::newRow("blue box to a grey") << QColor(100, 100, 0) << "bSpinBox"
                                        << "100"
                                        << "0 0 100 100 100 100 646464";
    QTest::newRow("hue box") << QColor(255, 0, 0) << "hSpinBox"
                             << "120"
                             << "120 255 255 0 255 0 00ff00";
    // Hue 360 is red again, not an invalid colour read as black.
    QTest::newRow("hue box at 360") << QColor(0, 0, 255) << "hSpinBox"
                                    << "360"
                                    << "360 255 255 255 0 0 ff0000";
    // Saturation 0 with value 255 turns red into white.
    QTest::newRow("saturation box") << QColor(255, 0, 0) << "sSpinBox"
                                    << "0"
                                    << "0 0 255 255 255 255 ffffff";
    // Value 128 on green gives (0,128,0), which is 008000.
    QTest::newRow("value box") << QColor(0, 255, 0) << "vSpinBox"
                               << "128"
                               << "120 255 128 0 128 0 008000";
}

void TestColorDialog::spinBoxes()
{
    bool active = false;
    QFETCH(QColor, start);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, boxes);

    ColorDialog dialog;
    dialog.setColor(start);
    QSpinBox *spin = spinBox(dialog, qPrintable(box));
    QString shown;
    QColor newColor;
    const int result = dialogrun::run(dialog, [&] {
        active = QTest::qWaitForWindowActive(&dialog);
        typeInto(spin, typed);
        finishEditing(spin);
        shown = boxesText(dialog);
        newColor = dialog.previewArea()->newColor();
        // Return reaches the default OK button and accepts the dialog.
        QTest::keyClick(&dialog, Qt::Key_Return);
    });
    QVERIFY(active);
    QCOMPARE(result, 1);
    QCOMPARE(shown, boxes);
    // The new colour must be set, and both it and the current colour must equal the returned
    // colour.
    QVERIFY(newColor.isValid());
    QCOMPARE(rgbText(newColor), rgbText(dialog.color(true)));
    QCOMPARE(rgbText(dialog.previewArea()->currentColor()), rgbText(dialog.color(true)));
}

void TestColorDialog::hueStripAndSquareByMouse()
{
    ColorDialog dialog;
    HColorArea *strip = dialog.hueArea();
    SVColorArea *square = dialog.svArea();
    QString top, topCorner, bottom, middle, lowerLeft;
    const int result = dialogrun::run(dialog, [&] {
        // The top-right corner of the square means full saturation and value. Without it the strip
        // clicks below would stay black.
        QTest::mouseClick(square, Qt::LeftButton, Qt::NoModifier, QPoint(255, 0));
        // y 7 is the top of the hue range, 263 its bottom and 7+128 its middle. The top reads 360
        // and the bottom 0, both red, and the middle reads 180, cyan.
        QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, QPoint(10, 7));
        top = boxesText(dialog);
        QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, QPoint(10, 263));
        bottom = boxesText(dialog);
        QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, QPoint(10, 7 + 128));
        middle = boxesText(dialog);
        // The bottom-left corner is saturation 0 and value 0, black, but the hue box keeps 180.
        QTest::mouseClick(square, Qt::LeftButton, Qt::NoModifier, QPoint(0, 255));
        lowerLeft = boxesText(dialog);
        // Back at the top-right corner, the kept hue 180 returns cyan.
        QTest::mouseClick(square, Qt::LeftButton, Qt::NoModifier, QPoint(255, 0));
        topCorner = boxesText(dialog);
        QTest::mouseClick(dialogrun::child<QPushButton>(dialog, "okBtn"), Qt::LeftButton);
    });
    QCOMPARE(result, 1);
    QCOMPARE(top, QStringLiteral("360 255 255 255 0 0 ff0000"));
    QCOMPARE(bottom, QStringLiteral("0 255 255 255 0 0 ff0000"));
    QCOMPARE(middle, QStringLiteral("180 255 255 0 255 255 00ffff"));
    QCOMPARE(lowerLeft, QStringLiteral("180 0 0 0 0 0 000000"));
    QCOMPARE(topCorner, QStringLiteral("180 255 255 0 255 255 00ffff"));
    QCOMPARE(rgbText(dialog.color(true)), rgbText(QColor(0, 255, 255)));
    // The middle of the strip is position 0.5.
    QCOMPARE(strip->position(), 0.5);
}

void TestColorDialog::draggingPastTheEdgesClamps()
{
    ColorDialog dialog;
    HColorArea *strip = dialog.hueArea();
    SVColorArea *square = dialog.svArea();
    QString afterStripDrag, afterSquareDrag, afterSquareDragDown;
    const int result = dialogrun::run(dialog, [&] {
        // The drag starts inside the strip and ends 40 pixels above it; the square is still black
        // from the start colour, so only the hue changes.
        QTest::mousePress(strip, Qt::LeftButton, Qt::NoModifier, QPoint(10, 200));
        dragTo(strip, QPoint(10, 7 + 192));
        dragTo(strip, QPoint(10, -40));
        QTest::mouseRelease(strip, Qt::LeftButton, Qt::NoModifier, QPoint(10, -40));
        afterStripDrag = boxesText(dialog);
        QTest::mousePress(square, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
        // Past the top-right of the square clamps to saturation 255 and value 255, which is red at
        // hue 360.
        dragTo(square, QPoint(400, -30));
        afterSquareDrag = boxesText(dialog);
        // Past the bottom-left clamps to saturation 0 and value 0, which is black, while the hue
        // stays 360.
        dragTo(square, QPoint(-20, 300));
        QTest::mouseRelease(square, Qt::LeftButton, Qt::NoModifier, QPoint(-20, 300));
        afterSquareDragDown = boxesText(dialog);
        QTest::mouseClick(dialogrun::child<QPushButton>(dialog, "cancelBtn"), Qt::LeftButton);
    });
    QCOMPARE(result, 0);
    // Above the strip is its top: hue 360, which is red.
    QCOMPARE(afterStripDrag, QStringLiteral("360 0 0 0 0 0 000000"));
    QCOMPARE(afterSquareDrag, QStringLiteral("360 255 255 255 0 0 ff0000"));
    QCOMPARE(afterSquareDragDown, QStringLiteral("360 0 0 0 0 0 000000"));
    // Clamped at the top, the strip's position is 1.0.
    QCOMPARE(strip->position(), 1.0);
}

void TestColorDialog::invalidPresetKeepsThePick()
{
    ColorDialog dialog;
    dialog.setColor(QColor(43, 120, 228));
    const QString before = boxesText(dialog);
    // An invalid QColor leaves the boxes, the returned colour and the new colour as they were.
    dialog.setColor(QColor());
    QCOMPARE(boxesText(dialog), before);
    QCOMPARE(rgbText(dialog.color(true)), rgbText(QColor(43, 120, 228)));
    QCOMPARE(rgbText(dialog.previewArea()->newColor()), rgbText(QColor(43, 120, 228)));
}

void TestColorDialog::hoveredSwatchIsFramed()
{
    ColorDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Swatch 0 is black, so a white frame around it is easy to tell apart.
    BasicColorItem *item = dialog.basicColorArea()->items().at(0);
    // Enter and Leave are sent straight to the swatch, so no real pointer has to move over it.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(item, &enter);
    QVERIFY(item->isHovered());
    const QImage framed = item->grab().toImage();
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(item, &leave);
    QVERIFY(!item->isHovered());
    const QImage plain = item->grab().toImage();
    // The frame runs from (1,1) to (22,22), three pixels wide; the middle stays black.
    for (const QPoint &at : {QPoint(1, 12), QPoint(12, 1), QPoint(22, 12), QPoint(12, 22)}) {
        QCOMPARE(rgbText(framed.pixelColor(at)), rgbText(QColor(Qt::white)));
        QCOMPARE(rgbText(plain.pixelColor(at)), rgbText(QColor(Qt::black)));
    }
    QCOMPARE(rgbText(framed.pixelColor(12, 12)), rgbText(QColor(Qt::black)));
}

void TestColorDialog::leavingWithoutOk_data()
{
    dialogrun::addLeaveRows();
}

void TestColorDialog::leavingWithoutOk()
{
    QFETCH(dialogrun::Leave, leave);
    ColorDialog dialog;
    // The first run accepts (8,83,148) through the slot itself, which makes it the current colour.
    dialog.setColor(QColor(8, 83, 148));
    QCOMPARE(dialogrun::run(dialog, [&] { dialog.okBtnClickedSlot(); }), 1);

    const int result = dialogrun::run(dialog, [&] {
        // Swatch 9 is picked and then left in each way listed by addLeaveRows; none of them
        // accepts the pick.
        QTest::mouseClick(dialog.basicColorArea()->items().at(9), Qt::LeftButton);
        dialogrun::leave(dialog, leave);
    });
    QCOMPARE(result, 0);
    QVERIFY(!dialog.isVisible());
    // The colour accepted last stays the current one.
    QCOMPARE(rgbText(dialog.previewArea()->currentColor()), rgbText(QColor(8, 83, 148)));
}

void TestColorDialog::alphaIsTheUsers()
{
    bool active = false;
    ColorDialog dialog;
    QSpinBox *alpha = spinBox(dialog, "alphaSpinBox");
    int result = dialogrun::run(dialog, [&] {
        active = QTest::qWaitForWindowActive(&dialog);
        // The alpha box is set before the pick, and the pick of swatch 8, (207,42,39), keeps it.
        typeInto(alpha, QStringLiteral("100"));
        QTest::mouseClick(dialog.basicColorArea()->items().at(8), Qt::LeftButton);
        QTest::mouseClick(dialogrun::child<QPushButton>(dialog, "okBtn"), Qt::LeftButton);
    });
    QVERIFY(active);
    QCOMPARE(result, 1);
    QCOMPARE(rgbText(dialog.color(true)), rgbText(QColor(207, 42, 39, 100)));
    // color(false) comes back opaque even though the alpha box holds 100.
    QCOMPARE(dialog.color(false).alpha(), 255);

    // A preset with its own alpha leaves the box alone.
    dialog.setColor(QColor(0, 0, 255, 255));
    result = dialogrun::run(dialog, [&] {
        QTest::mouseClick(dialogrun::child<QPushButton>(dialog, "okBtn"), Qt::LeftButton);
    });
    QCOMPARE(result, 1);
    // Alpha 100 from the box wins over the preset's 255.
    QCOMPARE(rgbText(dialog.color(true)), rgbText(QColor(0, 0, 255, 100)));
}

void TestColorDialog::seventeenthCustomColourTakesTheFirstSlot()
{
    ColorDialog dialog;
    QPushButton *add = dialogrun::child<QPushButton>(dialog, "addCustomColorBtn");
    QColor picked;
    const int result = dialogrun::run(dialog, [&] {
        // Swatches 8 to 24 are added in turn. The first 16 fill slots 0 to 15 with swatches 8 to
        // 23, and the seventeenth, swatch 24, goes into slot 0 again.
        for (int i = 0; i < 17; ++i) {
            QTest::mouseClick(dialog.basicColorArea()->items().at(8 + i), Qt::LeftButton);
            QTest::mouseClick(add, Qt::LeftButton);
        }
        // A custom slot picks its colour like a basic one.
        QTest::mouseClick(dialog.customColorArea()->items().at(0), Qt::LeftButton);
        picked = dialog.color(true);
        QTest::mouseClick(dialogrun::child<QPushButton>(dialog, "okBtn"), Qt::LeftButton);
    });
    QCOMPARE(result, 1);
    // Slot 0 holds swatch 8+16 = 24, and slots 1 to 15 still hold swatches 9 to 23.
    QCOMPARE(rgbText(dialog.customColorArea()->colorAt(0)), rgbText(basicColors().at(8 + 16)));
    for (int slot = 1; slot < 16; ++slot)
        QCOMPARE(rgbText(dialog.customColorArea()->colorAt(slot)),
                 rgbText(basicColors().at(8 + slot)));
    QCOMPARE(rgbText(picked), rgbText(basicColors().at(8 + 16)));
}

void TestColorDialog::stateKeptBetweenRuns()
{
    QWidget window;
    // instanceFor gives one dialog per parent window, as a separate window with that parent. A
    // null parent gives null.
    ColorDialog *dialog = ColorDialog::instanceFor(&window);
    QVERIFY(dialog);
    QCOMPARE(dialog->parentWidget(), &window);
    QVERIFY(dialog->isWindow());
    QCOMPARE(ColorDialog::instanceFor(nullptr), nullptr);

    int result = dialogrun::run(*dialog, [&] {
        // Swatch 13 is picked, added to the custom colours and accepted.
        QTest::mouseClick(dialog->basicColorArea()->items().at(13), Qt::LeftButton);
        QTest::mouseClick(dialogrun::child<QPushButton>(*dialog, "addCustomColorBtn"),
                          Qt::LeftButton);
        QTest::mouseClick(dialogrun::child<QPushButton>(*dialog, "okBtn"), Qt::LeftButton);
    });
    QCOMPARE(result, 1);

    // A second call for the same window returns the same dialog, with its colours kept.
    ColorDialog *again = ColorDialog::instanceFor(&window);
    QCOMPARE(again, dialog);
    QColor currentOnShow, customOnShow;
    QString boxesOnShow;
    result = dialogrun::run(*again, [&] {
        // These are read as soon as the dialog is shown again, before Cancel can change anything.
        currentOnShow = again->previewArea()->currentColor();
        customOnShow = again->customColorArea()->colorAt(0);
        boxesOnShow = boxesText(*again);
        QTest::mouseClick(dialogrun::child<QPushButton>(*again, "cancelBtn"), Qt::LeftButton);
    });
    QCOMPARE(result, 0);
    QCOMPARE(rgbText(currentOnShow), rgbText(basicColors().at(13)));
    QCOMPARE(rgbText(customOnShow), rgbText(basicColors().at(13)));
    // section(' ', 6) skips the six numbers and leaves the hex text.
    QCOMPARE(boxesOnShow.section(QLatin1Char(' '), 6), hexText(basicColors().at(13)));
    // Two calls for one window still create only a single child dialog.
    QCOMPARE(window.findChildren<ColorDialog *>().size(), 1);
}

void TestColorDialog::drawn()
{
    ColorDialog dialog;
    // The new colour is set through setColor and the current colour directly on the preview, so
    // the two halves of the preview differ.
    dialog.setColor(colorFromHsv(240, 128, 128));
    dialog.previewArea()->setCurrentColor(QColor(255, 0, 0));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QImage image = dialog.grab().toImage();

    struct Probe
    {
        const char *what;
        QWidget *widget;
        QPoint at;
        QColor expected;
    };
    BasicColorItem *strongRed = dialog.basicColorArea()->items().at(8);
    BasicColorItem *lastBasic = dialog.basicColorArea()->items().at(55);
    BasicColorItem *firstCustom = dialog.customColorArea()->items().at(0);
    HColorArea *strip = dialog.hueArea();
    SVColorArea *square = dialog.svArea();
    PreviewColorArea *preview = dialog.previewArea();
    // The preview is probed halfway down, 10 pixels from the left for the current colour and 10
    // pixels from the right for the new one.
    const int previewMiddle = preview->height() / 2;
    // The strip probe at 7+85 is 85*360/256 ≈ 119.5 degrees below the top's 360, so hue ≈ 240.5,
    // blue.
    const Probe probes[] = {
        {"basic cell (207,42,39)", strongRed, QPoint(12, 12), QColor(207, 42, 39)},
        {"last basic cell", lastBasic, QPoint(12, 12), QColor(71, 17, 48)},
        {"custom slot, white", firstCustom, QPoint(12, 12), QColor(255, 255, 255)},
        {"hue strip top: red", strip, QPoint(12, 7), QColor(255, 0, 0)},
        {"hue strip bottom: red", strip, QPoint(12, 262), QColor(255, 0, 0)},
        {"hue strip middle: cyan", strip, QPoint(12, 7 + 128), QColor(0, 255, 255)},
        {"hue strip at a third: blue", strip, QPoint(12, 7 + 85), QColor(0, 0, 255)},
        {"square top left: white", square, QPoint(1, 1), QColor(255, 255, 255)},
        {"square top right: the hue", square, QPoint(254, 1), QColor(0, 0, 255)},
        {"square bottom left: black", square, QPoint(1, 254), QColor(0, 0, 0)},
        {"square bottom right: black", square, QPoint(254, 254), QColor(0, 0, 0)},
        {"preview current", preview, QPoint(10, previewMiddle), QColor(255, 0, 0)},
        {"preview new", preview, QPoint(preview->width() - 10, previewMiddle),
         colorFromHsv(240, 128, 128)},
    };
    QStringList wrong;
    for (const Probe &probe : probes) {
        // The probe point is mapped from the widget into the dialog because only the whole dialog
        // was grabbed.
        const QColor actual = image.pixelColor(probe.widget->mapTo(&dialog, probe.at));
        if (!near(actual, probe.expected, 8))
            wrong << QStringLiteral("%1: %2").arg(QLatin1String(probe.what), rgbText(actual));
    }
    // The pointer of the strip sits on the right of the strip at the hue.
    const QPoint pointer = strip->mapTo(&dialog, QPoint(31, 256 - int(256 * 240 / 360.0) + 6));
    if (!near(image.pixelColor(pointer), QColor(255, 255, 255), 8))
        wrong << QStringLiteral("strip pointer: %1").arg(rgbText(image.pixelColor(pointer)));
    // Every wrong probe is collected before failing, and the grab is saved to the working
    // directory so it can be looked at.
    if (!wrong.isEmpty()) {
        const QString path =
            QDir::current().absoluteFilePath(QStringLiteral("colordialog-drawn.png"));
        image.save(path);
        QFAIL(qPrintable(wrong.join(QStringLiteral("; ")) + QStringLiteral(" (saved ") + path +
                         QLatin1Char(')')));
    }
}

// QTEST_MAIN builds the application object the widgets need, while the colour math test runs
// without one.
QTEST_MAIN(TestColorDialog)
#include "tst_colordialog.moc"
