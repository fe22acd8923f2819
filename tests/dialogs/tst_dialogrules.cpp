/*
 * Tests the pure rules of the component setting dialogs in componentrules without showing any
 * widget: how typed width and height text become a control button size, the resource path for a
 * picture number, the round trip between a rectangle and its four geometry fields, and which field
 * is refused when a size is zero. Every case is data-driven and compares a single function result.
 */
#include "dialogs/componentrules.h"

#include <QFile>
#include <QImage>
#include <QtTest>

using namespace componentrules;

// Registers GeometryField with the meta-type system, which QTest::addColumn needs for the refused
// column.
Q_DECLARE_METATYPE(GeometryField)

// Rules of the component setting dialogs.
class TestDialogRules : public QObject
{
    Q_OBJECT
private slots:
    void buttonSize_data();
    void buttonSize();
    void picturePath_data();
    void picturePath();
    void everyButtonPictureIsCompiledIn();
    void geometry_data();
    void geometry();
    void refusedGeometry_data();
    void refusedGeometry();
};

void TestDialogRules::buttonSize_data()
{
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QSize>("size");
    QTest::newRow("typed") << "120"
                           << "60" << QSize(120, 60);
    // Each side is clamped on its own: width below 50 becomes 50, and a height that is not a
    // number becomes 25.
    QTest::newRow("below the minimum and not a number") << "30"
                                                        << "abc" << QSize(50, 25);
    QTest::newRow("exactly the minimum") << "50"
                                         << "25" << QSize(50, 25);
    QTest::newRow("empty") << ""
                           << "" << QSize(50, 25);
    QTest::newRow("negative") << "-100"
                              << "-1" << QSize(50, 25);
    // Surrounding spaces are ignored when the text is read as a number.
    QTest::newRow("spaces around") << " 200 "
                                   << "80 " << QSize(200, 80);
    QTest::newRow("largest canvas side") << "3120"
                                         << "3120" << QSize(3120, 3120);
    // Sides above 3120 are cut to 3120.
    QTest::newRow("past the largest canvas side") << "100000"
                                                  << "5000" << QSize(3120, 3120);
    // A width too large for int is treated as unreadable and so becomes the minimum 50, not the
    // maximum 3120.
    QTest::newRow("past int") << "99999999999"
                              << "45" << QSize(50, 45);
}

void TestDialogRules::buttonSize()
{
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(QSize, size);
    QCOMPARE(controlButtonSize(width, height), size);
}

void TestDialogRules::picturePath_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("path");
    QTest::newRow("1") << 1 << ":/res/dialog/controlButtons/button-01.png";
    QTest::newRow("5") << 5 << ":/res/dialog/controlButtons/button-05.png";
    QTest::newRow("12") << 12 << ":/res/dialog/controlButtons/button-12.png";
    // Numbers outside 1 to 12 give an empty path.
    QTest::newRow("0") << 0 << "";
    QTest::newRow("13") << 13 << "";
    QTest::newRow("-1") << -1 << "";
}

void TestDialogRules::picturePath()
{
    QFETCH(int, number);
    QFETCH(QString, path);
    QCOMPARE(controlButtonPicturePath(number), path);
}

void TestDialogRules::everyButtonPictureIsCompiledIn()
{
    // Each path from 1 to ButtonPictureCount must load as an image from the compiled-in resources;
    // a null image names the missing path.
    for (int number = 1; number <= ButtonPictureCount; ++number) {
        const QString path = controlButtonPicturePath(number);
        QVERIFY2(!QImage(path).isNull(), qPrintable(path));
    }
}

void TestDialogRules::geometry_data()
{
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QRect>("fields"); // left, top, width, height
    // The corner form includes both corners, so the fields are 109 - 10 + 1 = 100 wide and 69 - 20
    // + 1 = 50 high.
    QTest::newRow("(10, 20) to (109, 69)")
        << QRect(QPoint(10, 20), QPoint(109, 69)) << QRect(10, 20, 100, 50);
    QTest::newRow("at the origin, one pixel") << QRect(0, 0, 1, 1) << QRect(0, 0, 1, 1);
    QTest::newRow("large") << QRect(100, 200, 3280, 1800) << QRect(100, 200, 3280, 1800);
}

void TestDialogRules::geometry()
{
    QFETCH(QRect, geometry);
    QFETCH(QRect, fields);
    const GeometryFields f = fieldsOf(geometry);
    QCOMPARE(QRect(f.left, f.top, f.width, f.height), fields);
    // geometryOf must undo fieldsOf exactly.
    QCOMPARE(geometryOf(f), geometry);
}

void TestDialogRules::refusedGeometry_data()
{
    QTest::addColumn<QRect>("fields");
    QTest::addColumn<GeometryField>("refused");
    QTest::newRow("sized") << QRect(10, 20, 100, 50) << GeometryField::None;
    QTest::newRow("one by one at the origin") << QRect(0, 0, 1, 1) << GeometryField::None;
    QTest::newRow("no width") << QRect(10, 20, 0, 50) << GeometryField::Width;
    QTest::newRow("no height") << QRect(10, 20, 100, 0) << GeometryField::Height;
    // When both sizes are zero, the width is the one reported.
    QTest::newRow("neither, width first") << QRect(10, 20, 0, 0) << GeometryField::Width;
}

void TestDialogRules::refusedGeometry()
{
    QFETCH(QRect, fields);
    QFETCH(GeometryField, refused);
    const GeometryFields f{fields.x(), fields.y(), fields.width(), fields.height()};
    QCOMPARE(refusedGeometryField(f), refused);
}

// No widget is created here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestDialogRules)
#include "tst_dialogrules.moc"
