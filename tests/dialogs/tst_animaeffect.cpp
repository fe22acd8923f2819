/*
 * Drives the AnimaEffect dialog through Qt Test and checks the built form and the two rotation
 * pictures in the resource file. It also checks how keys, clicks, the close button and Escape
 * change the chosen axis and the dialog's result. Interactive cases hand a lambda to
 * dialogrun::run, which feeds the dialog its input and returns the dialog's result. The tests
 * expect 1 after OK, Return or Enter and 0 after Escape or the close button. Each test then reads
 * isRotateY and the checked buttons, so the last choice must still be held after the dialog shuts.
 */
#include "dialogrun.h"
#include "dialogs/animaeffect.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using dialogrun::child;

namespace {

// Both lookups go by object name, so renaming rotateYButton or rotateXButton in the form breaks
// every test here.
QToolButton *rotateY(const QWidget &dialog)
{
    return child<QToolButton>(dialog, "rotateYButton");
}

QToolButton *rotateX(const QWidget &dialog)
{
    return child<QToolButton>(dialog, "rotateXButton");
}

// Share of pixels that are not transparent.
double coverage(const QImage &picture)
{
    // Counts pixels whose alpha is above zero and divides by the pixel count. A 112 by 112 picture
    // with 700 drawn pixels gives 700 / 12544, about 0.056, just over the 0.05 floor used below. A
    // null image makes the division 0 / 0, which is NaN and fails any > comparison.
    int opaque = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            opaque += qAlpha(picture.pixel(x, y)) > 0;
    }
    return double(opaque) / (picture.width() * picture.height());
}

} // namespace

class TestAnimaEffect : public QObject
{
    Q_OBJECT
private slots:
    void form();
    void pictures();
    void keys_data();
    void keys();
    void clicksAreExclusive();
    void chosenAxisIsHighlighted();
    void closing_data();
    void closing();
};

void TestAnimaEffect::form()
{
    AnimaEffect dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("AnimaEffect"));
    QCOMPARE(dialog.size(), QSize(425, 278));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("动画设置"));
    QCOMPARE(dialog.titleLabel()->text(), QString());
    QCOMPARE(rotateY(dialog)->text(), QStringLiteral("绕Y轴旋转"));
    QCOMPARE(rotateX(dialog)->text(), QStringLiteral("绕X轴旋转"));
    for (QToolButton *choice : {rotateY(dialog), rotateX(dialog)}) {
        QVERIFY(choice->isCheckable());
        QCOMPARE(choice->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        QCOMPARE(choice->iconSize(), QSize(112, 112));
        QVERIFY(!choice->icon().isNull());
    }
    // Y is the axis a fresh dialog starts with, both on the buttons and in isRotateY.
    QVERIFY(rotateY(dialog)->isChecked());
    QVERIFY(!rotateX(dialog)->isChecked());
    QVERIFY(dialog.isRotateY());

    auto *ok = child<QPushButton>(dialog, "okBtn");
    QCOMPARE(ok->text(), QStringLiteral("创建"));
    // mapTo with QPoint() gives the button's top-left corner in dialog coordinates, so a layout
    // change that moves OK fails here.
    QCOMPARE(ok->mapTo(&dialog, QPoint()), QPoint(300, 190));
    QCOMPARE(ok->size(), QSize(72, 30));
    QVERIFY(ok->isDefault());
    QCOMPARE(ok->shortcut(), QKeySequence(Qt::Key_Return));
    QVERIFY(!dialog.findChild<QPushButton *>(QStringLiteral("cancelBtn")));
}

void TestAnimaEffect::pictures()
{
    const QImage y(QStringLiteral(":/res/dialog/rotate-1.png"));
    const QImage x(QStringLiteral(":/res/dialog/rotate-2.png"));
    QCOMPARE(y.size(), QSize(112, 112));
    QCOMPARE(x.size(), QSize(112, 112));
    // Drawn, and two different pictures.
    QVERIFY(coverage(y) > 0.05);
    QVERIFY(coverage(x) > 0.05);
    // QImage equality compares pixel data, so this fails if both resources hold the same picture
    // even under different file names.
    QVERIFY(y != x);
}

void TestAnimaEffect::keys_data()
{
    QTest::addColumn<int>("preset");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("expectY");

    using L = QList<int>;
    // Preset 1 means Y and any other value means X, as keys() checks. Left moves the choice to Y
    // and Right to X without wrapping, so Right twice stays on X. Return and Enter both accept
    // with 1 and Escape gives 0. In the Escape row the axis chosen before cancelling is still what
    // isRotateY reports.
    QTest::newRow("preset X, Left, Return") << 0 << L{Qt::Key_Left, Qt::Key_Return} << 1 << true;
    QTest::newRow("preset Y, Right, Enter") << 1 << L{Qt::Key_Right, Qt::Key_Enter} << 1 << false;
    QTest::newRow("preset Y, Right, Left, Return")
        << 1 << L{Qt::Key_Right, Qt::Key_Left, Qt::Key_Return} << 1 << true;
    QTest::newRow("preset 7 is X, Return") << 7 << L{Qt::Key_Return} << 1 << false;
    QTest::newRow("Right twice stays X")
        << 1 << L{Qt::Key_Right, Qt::Key_Right, Qt::Key_Return} << 1 << false;
    QTest::newRow("Escape cancels") << 1 << L{Qt::Key_Right, Qt::Key_Escape} << 0 << false;
}

void TestAnimaEffect::keys()
{
    QFETCH(int, preset);
    QFETCH(QList<int>, keys);
    QFETCH(int, result);
    QFETCH(bool, expectY);

    AnimaEffect dialog;
    dialog.setRotationAxis(preset);
    bool presetShown = false;
    // presetShown is taken inside run before any key is sent, so it records the state the dialog
    // opens with rather than the one the keys leave.
    const int answer = dialogrun::run(dialog, [&] {
        presetShown = rotateY(dialog)->isChecked() == (preset == 1) &&
                      rotateX(dialog)->isChecked() == (preset != 1);
        // Keys go to whichever widget holds focus, so the rows only pass if focus lands where the
        // dialog handles arrow keys and Return.
        for (int key : keys)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    });
    QVERIFY(presetShown);
    QCOMPARE(answer, result);
    QCOMPARE(dialog.isRotateY(), expectY);
    QCOMPARE(rotateX(dialog)->isChecked(), !expectY);
}

void TestAnimaEffect::clicksAreExclusive()
{
    AnimaEffect dialog;
    QList<bool> states;
    const auto record = [&] {
        states << rotateY(dialog)->isChecked() << rotateX(dialog)->isChecked();
    };
    const int answer = dialogrun::run(dialog, [&] {
        QTest::mouseClick(rotateX(dialog), Qt::LeftButton);
        record();
        // A second click on the chosen one keeps it chosen.
        QTest::mouseClick(rotateX(dialog), Qt::LeftButton);
        record();
        QTest::mouseClick(rotateY(dialog), Qt::LeftButton);
        record();
        QTest::mouseClick(rotateX(dialog), Qt::LeftButton);
        QTest::mouseClick(child(dialog, "okBtn"), Qt::LeftButton);
    });
    // Pairs of (Y checked, X checked) after choosing X, clicking X again, then choosing Y. The
    // last X click is not recorded and only shows through isRotateY afterwards.
    QCOMPARE(states, (QList<bool>{false, true, false, true, true, false}));
    QCOMPARE(answer, 1);
    QVERIFY(!dialog.isRotateY());
}

// Mean colour of a strip just inside the left edge of a choice, beside its picture.
static QColor edgeColour(const QImage &image, const QWidget &dialog, const QWidget *choice)
{
    // The strip is 3 pixels wide and 60 high, starting 3 in and 20 down from the choice's corner,
    // so 180 pixels are averaged. The point is mapped into dialog coordinates because the image is
    // a grab of the whole dialog.
    const QPoint origin = choice->mapTo(&dialog, QPoint(3, 20));
    int r = 0, g = 0, b = 0, n = 0;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 3; ++x) {
            const QRgb p = image.pixel(origin + QPoint(x, y));
            r += qRed(p), g += qGreen(p), b += qBlue(p), ++n;
        }
    }
    return QColor(r / n, g / n, b / n);
}

void TestAnimaEffect::chosenAxisIsHighlighted()
{
    AnimaEffect dialog;
    QImage afterRight, afterLeft;
    dialogrun::run(dialog, [&] {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        afterRight = dialog.grab().toImage();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        afterLeft = dialog.grab().toImage();
        // onCancel ends the run once both grabs are taken.
        dialog.onCancel();
    });
    // The chosen one is painted bluer than the other, and the highlight follows the keys.
    const QColor xChosen = edgeColour(afterRight, dialog, rotateX(dialog));
    const QColor yOther = edgeColour(afterRight, dialog, rotateY(dialog));
    const QColor yChosen = edgeColour(afterLeft, dialog, rotateY(dialog));
    const QColor xOther = edgeColour(afterLeft, dialog, rotateX(dialog));
    // A blue margin of more than 20 is required in both grabs, so a highlight that stays on one
    // button or is too faint fails.
    const bool ok = xChosen.blue() > yOther.blue() + 20 && yChosen.blue() > xOther.blue() + 20;
    // On failure both grabs are saved in the working directory, and the message lists the colours
    // as X chosen, Y other, Y chosen, X other.
    if (!ok) {
        afterRight.save(QStringLiteral("animaeffect-right.png"));
        afterLeft.save(QStringLiteral("animaeffect-left.png"));
    }
    QVERIFY2(ok,
             qPrintable(QStringLiteral("%1 %2 %3 %4")
                            .arg(xChosen.name(), yOther.name(), yChosen.name(), xOther.name())));
}

void TestAnimaEffect::closing_data()
{
    QTest::addColumn<bool>("closeButton");
    QTest::newRow("close button") << true;
    QTest::newRow("escape") << false;
}

void TestAnimaEffect::closing()
{
    QFETCH(bool, closeButton);
    AnimaEffect dialog;
    const int answer = dialogrun::run(dialog, [&] {
        if (closeButton)
            QTest::mouseClick(dialog.closeButton(), Qt::LeftButton);
        else
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    // Both ways of closing must give 0 and hide the dialog.
    QCOMPARE(answer, 0);
    QVERIFY(!dialog.isVisible());
}

QTEST_MAIN(TestAnimaEffect)
#include "tst_animaeffect.moc"
