/*
 * Tests the cursor CustomPlainTextEdit draws itself, with its proxy style reporting a zero
 * text-cursor width and one child timer blinking it at half the platform flash time. Each visual
 * test builds a Page, activates it, clicks past the text to focus the box, waits for the cursor's
 * on phase and grabs the window. It then compares the rows painted in the cursor colour in one
 * viewport column with the rows expected from cursorRect. Failing tests write that grab as a PNG
 * into the working directory.
 */
#include "pages/customplaintextedit.h"
#include "pages/customplaintexteditproxystyle.h"
#include "pages/pagefactory.h"
#include "scheme/pagetext.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QStyleHints>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Used for both text and cursor, so the tests measure in columns clear of any glyph.
const QColor TextColour(20, 40, 230);
const QColor Background(Qt::white);

// Each channel must lie within 8 of the colour to allow small rendering differences; alpha is
// ignored.
bool near(QRgb pixel, const QColor &colour)
{
    return qAbs(qRed(pixel) - colour.red()) <= 8 && qAbs(qGreen(pixel) - colour.green()) <= 8 &&
           qAbs(qBlue(pixel) - colour.blue()) <= 8;
}

// A white page holding one text box styled as the designer styles it, and a line edit
// elsewhere to take the focus away.
struct Page
{
    QWidget host;
    // Both widgets are children of host and are deleted with it.
    CustomPlainTextEdit *edit = nullptr;
    QLineEdit *other = nullptr;

    explicit Page(const QString &text)
    {
        host.setAutoFillBackground(true);
        QPalette palette = host.palette();
        palette.setColor(QPalette::Window, Background);
        host.setPalette(palette);
        host.resize(420, 200);
        edit = new CustomPlainTextEdit(&host);
        PageText pageText;
        pageText.color = TextColour;
        pageText.text = text;
        QFont font = host.font();
        font.setPixelSize(28);
        PageFactory::setupTextBox(edit, pageText, font, false);
        edit->setCursorColor(TextColour);
        // At 10,10 and 400 wide, clicks at x = 380 in the viewport land well past the end of the
        // short text.
        edit->setGeometry(10, 10, 400, 120);
        other = new QLineEdit(&host);
        other->setGeometry(10, 150, 100, 26);
        host.show();
    }

    // Key input needs the window active; the test display has no window manager to do it.
    bool activate()
    {
        if (!QTest::qWaitForWindowExposed(&host))
            return false;
        QApplication::setActiveWindow(&host);
        host.activateWindow();
        return QTest::qWaitForWindowActive(&host);
    }

    // The page as it looks now, grabbed at a moment the blinking cursor is on (no event can
    // toggle it between the wait and the grab); a null picture if it never came on.
    QImage grabWithCursorOn()
    {
        // Returns a null image if the cursor never turned on within 5 seconds, which callers
        // check.
        if (!QTest::qWaitFor([this] { return edit->isCursorVisible(); }, 5000))
            return QImage();
        return host.grab().toImage();
    }

    // Rows of the viewport in column x (viewport coordinates) painted in colour.
    QList<int> rowsPainted(const QImage &image, int x, const QColor &colour) const
    {
        QList<int> rows;
        // The grab is of host, so each viewport point is mapped into host coordinates before
        // sampling.
        for (int y = 0; y < edit->viewport()->height(); ++y) {
            const QPoint p = edit->viewport()->mapTo(&host, QPoint(x, y));
            if (near(image.pixel(p), colour))
                rows << y;
        }
        return rows;
    }

    // The rows the cursor must cover at the current position.
    QList<int> expectedRows() const
    {
        const QRect r = edit->cursorRect();
        QList<int> rows;
        // Two rows in from each end: a rect from top 4 to bottom 35 gives rows 6 to 33.
        for (int y = r.top() + 2; y <= r.bottom() - 2; ++y)
            rows << y;
        return rows;
    }

    int cursorX() const
    {
        const QRect r = edit->cursorRect();
        // Middle column of the cursor rect: left 100 and right 101 give 100.
        return (r.left() + r.right()) / 2;
    }
};

void saveOnFailure(const QImage &image, const char *name)
{
    // Writes the picture only if the current test is already marked failed.
    if (QTest::currentTestFailed())
        image.save(QDir::current().filePath(QLatin1String(name) + QLatin1String(".png")));
}

} // namespace

class TestCustomPlainTextEdit : public QObject
{
    Q_OBJECT
private slots:
    void construction();
    void cursorDrawnWithFocus();
    void noCursorWithoutFocus();
    void cursorBlinks();
    void cursorFollowsKeysAndMouse();
    void cursorColour();
    void steadyCursorWithoutFlashTime();
};

void TestCustomPlainTextEdit::construction()
{
    CustomPlainTextEdit edit;
    auto *style = qobject_cast<CustomPlainTextEditProxyStyle *>(edit.style());
    QVERIFY(style);
    // A zero text-cursor width, while other metrics match the application style, checked on two
    // samples.
    QCOMPARE(style->pixelMetric(QStyle::PM_TextCursorWidth), 0);
    QCOMPARE(style->pixelMetric(QStyle::PM_ButtonMargin),
             QApplication::style()->pixelMetric(QStyle::PM_ButtonMargin));
    QCOMPARE(style->pixelMetric(QStyle::PM_ScrollBarExtent),
             QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    QCOMPARE(edit.cursorWidth(), 0);
    QCOMPARE(edit.cursorColor(), QColor(0, 0, 0, 255));
    QVERIFY(edit.isCursorVisible());
    const QList<QTimer *> timers =
        edit.findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly);
    // Exactly one direct child timer, running at half the flash time so one blink period is on
    // then off.
    QCOMPARE(timers.size(), 1);
    QVERIFY(timers.first()->isActive());
    QCOMPARE(timers.first()->interval(), QGuiApplication::styleHints()->cursorFlashTime() / 2);
}

void TestCustomPlainTextEdit::cursorDrawnWithFocus()
{
    // Trailing spaces put the end position clear of the glyphs, which share the cursor's colour,
    // so the measured column holds only cursor pixels.
    Page page(QStringLiteral("Hello    "));
    QVERIFY(page.activate());
    // A click past the text puts the cursor at its end, after the spaces.
    QTest::mouseClick(page.edit->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(380, 20));
    QTRY_VERIFY(page.edit->hasFocus());
    // Position 9 is the end of "Hello" plus four spaces.
    QCOMPARE(page.edit->textCursor().position(), 9);
    const QImage image = page.grabWithCursorOn();
    QVERIFY(!image.isNull());
    const int x = page.cursorX();
    // One pixel wide, two pixels short of the line at the top and at the bottom.
    QCOMPARE(page.rowsPainted(image, x, TextColour), page.expectedRows());
    // Empty neighbouring columns prove the cursor is exactly one pixel wide.
    QVERIFY(page.rowsPainted(image, x - 1, TextColour).isEmpty());
    QVERIFY(page.rowsPainted(image, x + 1, TextColour).isEmpty());
    // At least 20 rows, so an empty or tiny cursorRect cannot pass by matching an equally empty
    // paint.
    QVERIFY(page.expectedRows().size() >= 20);
    saveOnFailure(image, "cursorDrawnWithFocus");
}

void TestCustomPlainTextEdit::noCursorWithoutFocus()
{
    Page page(QStringLiteral("Hello    "));
    QVERIFY(page.activate());
    QTest::mouseClick(page.edit->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(380, 20));
    QTRY_VERIFY(page.edit->hasFocus());
    // Taken while focused, before the click below moves focus away.
    const int x = page.cursorX();
    QTest::mouseClick(page.other, Qt::LeftButton);
    QTRY_VERIFY(page.other->hasFocus());
    // Waiting for the on phase makes the empty column a result of lost focus, not of the blink.
    const QImage image = page.grabWithCursorOn();
    QVERIFY(!image.isNull());
    QVERIFY(page.rowsPainted(image, x, TextColour).isEmpty());
    saveOnFailure(image, "noCursorWithoutFocus");
}

void TestCustomPlainTextEdit::cursorBlinks()
{
    Page page(QStringLiteral("Hello    "));
    QVERIFY(page.activate());
    QTest::mouseClick(page.edit->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(380, 20));
    QTRY_VERIFY(page.edit->hasFocus());
    const int x = page.cursorX();
    const QImage on = page.grabWithCursorOn();
    QVERIFY(!on.isNull());
    QCOMPARE(page.rowsPainted(on, x, TextColour), page.expectedRows());
    // Waits for the off phase, then grabs at once.
    QTRY_VERIFY_WITH_TIMEOUT(!page.edit->isCursorVisible(), 5000);
    const QImage off = page.host.grab().toImage();
    QVERIFY(page.rowsPainted(off, x, TextColour).isEmpty());
    saveOnFailure(off, "cursorBlinks-off");
    // And on again.
    const QImage again = page.grabWithCursorOn();
    QVERIFY(!again.isNull());
    QCOMPARE(page.rowsPainted(again, x, TextColour), page.expectedRows());
}

void TestCustomPlainTextEdit::cursorFollowsKeysAndMouse()
{
    Page page(QStringLiteral("Hello    "));
    QVERIFY(page.activate());
    QTest::mouseClick(page.edit->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(380, 20));
    QTRY_VERIFY(page.edit->hasFocus());
    const int end = page.cursorX();

    QTest::keyClick(page.edit, Qt::Key_Home);
    QCOMPARE(page.edit->textCursor().position(), 0);
    const int home = page.cursorX();
    QVERIFY(home < end);
    QImage image = page.grabWithCursorOn();
    QVERIFY(!image.isNull());
    QCOMPARE(page.rowsPainted(image, home, TextColour), page.expectedRows());
    // The old place is wiped.
    QVERIFY(page.rowsPainted(image, end, TextColour).isEmpty());

    // Typing moves it on, behind the typed text.
    QTest::keyClicks(page.edit, QStringLiteral("Oh "));
    QCOMPARE(page.edit->toPlainText(), QStringLiteral("Oh Hello    "));
    QVERIFY(page.cursorX() > home);
    image = page.grabWithCursorOn();
    QVERIFY(!image.isNull());
    QCOMPARE(page.rowsPainted(image, page.cursorX(), TextColour), page.expectedRows());

    // A click in the next line's empty space, after a new line.
    QTest::keyClick(page.edit, Qt::Key_End);
    QTest::keyClick(page.edit, Qt::Key_Return);
    QTest::keyClicks(page.edit, QStringLiteral("ab      "));
    // A cursor at the document start gives the first line's rect, used for the click's height.
    const QRect firstLine = page.edit->cursorRect(QTextCursor(page.edit->document()));
    QTest::mouseClick(page.edit->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(380, firstLine.center().y()));
    // The click in the first line's empty space must move the cursor back to block 0, away from
    // the newly typed line.
    QCOMPARE(page.edit->textCursor().blockNumber(), 0);
    image = page.grabWithCursorOn();
    QVERIFY(!image.isNull());
    QCOMPARE(page.rowsPainted(image, page.cursorX(), TextColour), page.expectedRows());
    saveOnFailure(image, "cursorFollowsKeysAndMouse");
}

void TestCustomPlainTextEdit::cursorColour()
{
    Page page(QStringLiteral("Hello    "));
    const QColor green(10, 200, 30);
    page.edit->setCursorColor(green);
    QCOMPARE(page.edit->cursorColor(), green);
    QVERIFY(page.activate());
    QTest::mouseClick(page.edit->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(380, 20));
    QTRY_VERIFY(page.edit->hasFocus());
    const QImage image = page.grabWithCursorOn();
    QVERIFY(!image.isNull());
    QCOMPARE(page.rowsPainted(image, page.cursorX(), green), page.expectedRows());
    // No pixel in the old text colour proves the set colour replaced it rather than being painted
    // beside it.
    QVERIFY(page.rowsPainted(image, page.cursorX(), TextColour).isEmpty());
    saveOnFailure(image, "cursorColour");
}

void TestCustomPlainTextEdit::steadyCursorWithoutFlashTime()
{
    QStyleHints *hints = QGuiApplication::styleHints();
    const int flashTime = hints->cursorFlashTime();
    // Flash time is 0 only while the Page is built and is restored at once so other tests keep
    // blinking; the test expects the edit to read it on construction.
    hints->setCursorFlashTime(0);
    Page page(QStringLiteral("Hello    "));
    hints->setCursorFlashTime(flashTime);
    QVERIFY(page.activate());
    QTest::mouseClick(page.edit->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(380, 20));
    QTRY_VERIFY(page.edit->hasFocus());
    const QTimer *timer = page.edit->findChild<QTimer *>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(timer);
    // With no flash time the timer stays stopped after focus is gained.
    QVERIFY(!timer->isActive());
    // Events keep flowing, and the cursor stays on through them.
    QTest::keyClicks(page.edit, QStringLiteral("ab"));
    QTest::qWait(100);
    // Typing and a short wait still leave the cursor on, so nothing toggled it off.
    QVERIFY(page.edit->isCursorVisible());
    const QImage image = page.host.grab().toImage();
    QCOMPARE(page.rowsPainted(image, page.cursorX(), TextColour), page.expectedRows());
}

QTEST_MAIN(TestCustomPlainTextEdit)
#include "tst_customplaintextedit.moc"
