/*
 * Tests the geometry dialog and the new-page dialog. The form checks build a dialog and compare
 * its fixed size, texts, defaults and validators. The other checks pair a `_data` table with a
 * test that fetches its columns. They hand `dialogrun::run` a lambda that types and clicks while
 * the dialog is running, then compare the returned answer (1 accepted, 0 not) and the values read
 * back. Field names are looked up by object name, so they must match the dialogs' own.
 */
#include "dialogrun.h"
#include "dialogs/adjustgeometry.h"
#include "dialogs/createrenderpage.h"

#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using dialogrun::child;
using dialogrun::clickRadio;
using dialogrun::retype;

namespace {

// The order here is left, top, width, height, the order of a rectangle's parts.
// `geometryRoundTrip` sends the i-th typed string to the i-th name, so each row's strings must
// follow this order.
const char *const GeometryFields[] = {"leftLineEdit", "topLineEdit", "widthLineEdit",
                                      "heightLineEdit"};

// Returns the four field texts in `GeometryFields` order, for comparison with a row's expected
// strings.
QStringList fieldTexts(const QWidget &dialog)
{
    QStringList texts;
    for (const char *name : GeometryFields)
        texts << child<QLineEdit>(dialog, name)->text();
    return texts;
}

} // namespace

// The two one-question dialogs of page editing: a component's geometry and a new page.
class TestPageDialogs : public QObject
{
    Q_OBJECT
private slots:
    void geometryForm();
    void geometryRoundTrip_data();
    void geometryRoundTrip();
    void geometryRefusesNoSize_data();
    void geometryRefusesNoSize();
    void geometryCancel_data();
    void geometryCancel();
    void newPageForm();
    void newPage_data();
    void newPage();
    void newPageRefusesAnEmptyName();
};

void TestPageDialogs::geometryForm()
{
    AdjustGeometry dialog;
    QCOMPARE(dialog.size(), QSize(361, 222));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("设置大小"));
    QCOMPARE(dialog.titleLabel()->text(), QStringLiteral("画布大小"));
    QCOMPARE(child<QGroupBox>(dialog, "sizeGroupBox")->title(), QStringLiteral("设置大小"));
    QCOMPARE(child<QLabel>(dialog, "leftLabel")->text(), QStringLiteral("左边距："));
    QCOMPARE(child<QLabel>(dialog, "topLabel")->text(), QStringLiteral("上边距："));
    QCOMPARE(child<QLabel>(dialog, "widthLabel")->text(), QStringLiteral("宽度："));
    QCOMPARE(child<QLabel>(dialog, "heightLabel")->text(), QStringLiteral("高度："));
    QCOMPARE(child<QPushButton>(dialog, "okBtn")->text(), QStringLiteral("确定"));
    QCOMPARE(child<QPushButton>(dialog, "cancelBtn")->text(), QStringLiteral("取消"));
    // Every field gets the same integer range, 0 to 3280, including left and top.
    for (const char *name : GeometryFields) {
        const auto *validator =
            qobject_cast<const QIntValidator *>(child<QLineEdit>(dialog, name)->validator());
        QVERIFY2(validator, name);
        QCOMPARE(validator->bottom(), 0);
        QCOMPARE(validator->top(), 3280);
    }
}

void TestPageDialogs::geometryRoundTrip_data()
{
    QTest::addColumn<QRect>("geometry");
    // When the list is not empty, it must hold four strings, one per field, since each is retyped
    // in turn.
    QTest::addColumn<QStringList>("typed"); // empty: accept as shown
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QRect>("result");

    // A rectangle built from two corners is inclusive. Width is 109 - 10 + 1 = 100 and height is
    // 69 - 20 + 1 = 50, hence the shown "100" and "50".
    const QRect given(QPoint(10, 20), QPoint(109, 69));
    QTest::newRow("accepted as shown")
        << given << QStringList() << QStringList{"10", "20", "100", "50"} << given;
    QTest::newRow("every field retyped")
        << given << QStringList{"0", "5", "640", "360"} << QStringList{"10", "20", "100", "50"}
        << QRect(0, 5, 640, 360);
    // An emptied field is still accepted, and its value reads back as zero.
    QTest::newRow("empty left counts as 0")
        << given << QStringList{"", "20", "100", "50"} << QStringList{"10", "20", "100", "50"}
        << QRect(0, 20, 100, 50);
    // The validator keeps a fifth digit out.
    QTest::newRow("width past 3280 cannot be typed")
        << given << QStringList{"10", "20", "32800", "50"} << QStringList{"10", "20", "100", "50"}
        << QRect(10, 20, 3280, 50);
}

void TestPageDialogs::geometryRoundTrip()
{
    QFETCH(QRect, geometry);
    QFETCH(QStringList, typed);
    QFETCH(QStringList, shown);
    QFETCH(QRect, result);

    AdjustGeometry dialog;
    dialog.setComponentGeometry(geometry);
    QStringList shownAtStart;
    // The start texts are captured before any typing, so the check shows what
    // `setComponentGeometry` put into the fields.
    const int answer = dialogrun::run(dialog, [&] {
        shownAtStart = fieldTexts(dialog);
        for (int i = 0; i < typed.size(); ++i)
            retype(child<QLineEdit>(dialog, GeometryFields[i]), typed.at(i));
        // Return goes to whichever widget has focus, so the dialog must accept from inside a line
        // edit, not only from the OK button.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    QCOMPARE(shownAtStart, shown);
    QCOMPARE(answer, 1);
    QCOMPARE(dialog.componentGeometry(), result);
}

void TestPageDialogs::geometryRefusesNoSize_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::newRow("width 0") << "widthLineEdit"
                             << "0";
    QTest::newRow("width empty") << "widthLineEdit"
                                 << "";
    QTest::newRow("height 0") << "heightLineEdit"
                              << "0";
}

void TestPageDialogs::geometryRefusesNoSize()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);

    AdjustGeometry dialog;
    dialog.setComponentGeometry(QRect(10, 20, 100, 50));
    bool stayedOpen = false;
    QString focus;
    const int answer = dialogrun::run(dialog, [&] {
        retype(dialog.findChild<QLineEdit *>(field), typed);
        // Focus is moved to the left field before OK. The later focus check then proves the dialog
        // itself sent focus back to the offending field.
        QTest::mouseClick(child(dialog, "leftLineEdit"), Qt::LeftButton);
        QTest::mouseClick(child(dialog, "okBtn"), Qt::LeftButton);
        // The short wait lets the click be handled before the dialog's state is sampled.
        QTest::qWait(20);
        // The dialog must be both still running and still visible, so hiding it without ending
        // would also fail.
        stayedOpen = dialog.isRunning() && dialog.isVisible();
        focus = dialogrun::focusName();
        // Putting the size back lets OK through.
        retype(dialog.findChild<QLineEdit *>(field), QStringLiteral("40"));
        QTest::mouseClick(child(dialog, "okBtn"), Qt::LeftButton);
    });
    QVERIFY(stayedOpen);
    QCOMPARE(focus, field);
    QCOMPARE(answer, 1);
    const QRect result = dialog.componentGeometry();
    // Only the dimension that was refused is checked, and it must be the 40 typed last.
    QCOMPARE(field == QLatin1String("widthLineEdit") ? result.width() : result.height(), 40);
}

void TestPageDialogs::geometryCancel_data()
{
    QTest::addColumn<bool>("closeButton");
    QTest::newRow("cancel button") << false;
    QTest::newRow("close button") << true;
}

void TestPageDialogs::geometryCancel()
{
    QFETCH(bool, closeButton);
    AdjustGeometry dialog;
    dialog.setComponentGeometry(QRect(10, 20, 100, 50));
    const int answer = dialogrun::run(dialog, [&] {
        // An edit made before cancelling must not turn the answer into an acceptance. Cancel and
        // the close button both give 0.
        retype(child<QLineEdit>(dialog, "leftLineEdit"), QStringLiteral("300"));
        QTest::mouseClick(closeButton ? dialog.closeButton() : child(dialog, "cancelBtn"),
                          Qt::LeftButton);
    });
    QCOMPARE(answer, 0);
    QVERIFY(!dialog.isVisible());
}

void TestPageDialogs::newPageForm()
{
    CreateRenderPage dialog;
    QCOMPARE(dialog.size(), QSize(355, 230));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("添加功能"));
    QCOMPARE(dialog.titleLabel()->text(), QStringLiteral("添加功能"));
    QCOMPARE(child<QGroupBox>(dialog, "pageTypeGroupBox")->title(), QStringLiteral("页面功能类型"));
    QCOMPARE(child<QLabel>(dialog, "nameLabel")->text(), QStringLiteral("名称："));
    QCOMPARE(child<QLabel>(dialog, "typeLabel")->text(), QStringLiteral("类型："));
    QCOMPARE(child<QRadioButton>(dialog, "mediaRadioButton")->text(), QStringLiteral("图文"));
    QCOMPARE(child<QRadioButton>(dialog, "videoRadioButton")->text(), QStringLiteral("视频"));
    QVERIFY(child<QRadioButton>(dialog, "mediaRadioButton")->isChecked());
    auto *ok = child<QPushButton>(dialog, "okBtn");
    QCOMPARE(ok->text(), QStringLiteral("添加"));
    // OK is both the default button and bound to Return, which `newPage`'s Return row relies on.
    QVERIFY(ok->isDefault());
    QCOMPARE(ok->shortcut(), QKeySequence(Qt::Key_Return));
    QCOMPARE(child<QPushButton>(dialog, "cancelBtn")->text(), QStringLiteral("取消"));
}

void TestPageDialogs::newPage_data()
{
    QTest::addColumn<QString>("name");
    // The preset is image-and-text, the button `newPageForm` finds checked.
    QTest::addColumn<QString>("typeButton"); // empty: keep the preset
    QTest::addColumn<QString>("answerBy");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("pageType");

    // Image-and-text reads back as page type 1 and video as 2.
    QTest::newRow("image and text by Return") << "产品介绍"
                                              << ""
                                              << "return" << 1 << 1;
    QTest::newRow("video by the add button") << "Promo"
                                             << "videoRadioButton"
                                             << "ok" << 1 << 2;
    QTest::newRow("video, then image and text again") << "Page"
                                                      << "mediaRadioButton"
                                                      << "ok" << 1 << 1;
    // The type still reads back as 2 after cancelling, so `pageType` reports the selection
    // whatever the answer.
    QTest::newRow("cancel button") << "Page"
                                   << "videoRadioButton"
                                   << "cancel" << 0 << 2;
    QTest::newRow("close button") << "Page"
                                  << ""
                                  << "close" << 0 << 1;
}

void TestPageDialogs::newPage()
{
    QFETCH(QString, name);
    QFETCH(QString, typeButton);
    QFETCH(QString, answerBy);
    QFETCH(int, result);
    QFETCH(int, pageType);

    CreateRenderPage dialog;
    QString focusAtStart;
    const int answer = dialogrun::run(dialog, [&] {
        focusAtStart = dialogrun::focusName();
        // Typed straight into the focused field, as a user would.
        dialogrun::type(QApplication::focusWidget(), name);
        // Video is always clicked first. The media row therefore proves that switching back from
        // video restores type 1.
        if (!typeButton.isEmpty()) {
            clickRadio(child<QRadioButton>(dialog, "videoRadioButton"));
            clickRadio(dialog.findChild<QRadioButton *>(typeButton));
        }
        if (answerBy == QLatin1String("return"))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        else if (answerBy == QLatin1String("ok"))
            QTest::mouseClick(child(dialog, "okBtn"), Qt::LeftButton);
        else if (answerBy == QLatin1String("cancel"))
            QTest::mouseClick(child(dialog, "cancelBtn"), Qt::LeftButton);
        else
            QTest::mouseClick(dialog.closeButton(), Qt::LeftButton);
    });
    // Typing into the focused widget only fills the name because focus starts in `nameEdit`.
    QCOMPARE(focusAtStart, QStringLiteral("nameEdit"));
    QCOMPARE(answer, result);
    // The typed name reads back even when the dialog was cancelled or closed.
    QCOMPARE(dialog.pageName(), name);
    QCOMPARE(dialog.pageType(), pageType);
}

void TestPageDialogs::newPageRefusesAnEmptyName()
{
    CreateRenderPage dialog;
    bool stayedOpenOnReturn = false, stayedOpenOnClick = false;
    QString focus;
    const int answer = dialogrun::run(dialog, [&] {
        // With an empty name, Return does not end the dialog.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::qWait(20);
        stayedOpenOnReturn = dialog.isRunning();
        // Video is chosen between the refusals, and type 2 must survive them into the final
        // answer.
        clickRadio(child<QRadioButton>(dialog, "videoRadioButton"));
        QTest::mouseClick(child(dialog, "okBtn"), Qt::LeftButton);
        QTest::qWait(20);
        stayedOpenOnClick = dialog.isRunning() && dialog.isVisible();
        // After the refused OK click, focus must be back in `nameEdit`, so the typing that follows
        // lands in the name.
        focus = dialogrun::focusName();
        dialogrun::type(QApplication::focusWidget(), QStringLiteral("视频页 2"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    QVERIFY(stayedOpenOnReturn);
    QVERIFY(stayedOpenOnClick);
    QCOMPARE(focus, QStringLiteral("nameEdit"));
    QCOMPARE(answer, 1);
    QCOMPARE(dialog.pageName(), QStringLiteral("视频页 2"));
    QCOMPARE(dialog.pageType(), 2);
}

QTEST_MAIN(TestPageDialogs)
#include "tst_pagedialogs.moc"
