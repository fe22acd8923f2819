/*
 * Tests FontDialog: its fixed form, the Chinese-only family filter, picking a font with the mouse
 * and keys, leaving without OK, and how setCurrentFont presets the lists, boxes and preview and
 * what OK then answers. The helpers read list rows, click rows and check boxes the way a user
 * would, and reduce a font to one comparable string. The tests rely on the two named families
 * being installed, the Latin one being hidden and the Chinese one offered by the filter. The last
 * test uses FontDialog::instanceFor to show that one dialog per window keeps its filter, choices
 * and effects between runs.
 */
#include "dialogs/fontdialog.h"
#include "dialogs/fontrules.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "dialogrun.h"

#include <functional>

namespace {

// Latin must be installed and absent from the Chinese-only list; Chinese must be installed and
// present in it.
const QString Latin = QStringLiteral("DejaVu Sans");
const QString Chinese = QStringLiteral("Noto Sans CJK SC");

QListWidget *list(FontDialog &dialog, const char *name)
{
    return dialogrun::child<QListWidget>(dialog, name);
}

QStringList texts(QListWidget *list)
{
    QStringList result;
    for (int row = 0; row < list->count(); ++row)
        result << list->item(row)->text();
    return result;
}

QString currentText(QListWidget *list)
{
    // With no current row the result is an empty string, so "nothing selected" compares equal to
    // QString().
    return list->currentItem() ? list->currentItem()->text() : QString();
}

// Clicks the first row showing text, as the user does, scrolled into view first.
bool clickRow(QListWidget *list, const QString &text)
{
    // Returns false when no row matches exactly, so callers can tell a missing family from a
    // click.
    const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
    if (found.isEmpty())
        return false;
    // Scrolling first keeps visualItemRect inside the viewport; an off-screen row would otherwise
    // be clicked outside the list.
    list->scrollToItem(found.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(found.first()).center());
    return true;
}

// On the box's indicator, which the box's text might not reach.
void clickBox(QCheckBox *box)
{
    // Eight pixels from the left lands on the indicator whatever the text's width.
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
}

QString describe(const QFont &font)
{
    // For example a bold italic 20 point font with strike-out and underline gives "<family> 20pt
    // w75 italic strikeout underline"; effects that are off add nothing.
    return QStringLiteral("%1 %2pt w%3%4%5%6")
        .arg(font.family())
        .arg(font.pointSize())
        .arg(font.weight())
        .arg(font.italic() ? QStringLiteral(" italic") : QString())
        .arg(font.strikeOut() ? QStringLiteral(" strikeout") : QString())
        .arg(font.underline() ? QStringLiteral(" underline") : QString());
}

} // namespace

class TestFontDialog : public QObject
{
    Q_OBJECT
private slots:
    void form();
    void chineseFamilyFilter();
    void pickedFontByMouseAndKeys();
    void leavingWithoutOk_data();
    void leavingWithoutOk();
    void okWithoutFamilyKeepsTheFont();
    void sizeOutsideTheListTakesEightPoints();
    void presetStyle_data();
    void presetStyle();
    void presetKeepsTheFontItWasGiven();
    void presetSetsTheEffectsBothWays();
    void presetFamilyNotOfferedKeepsItsFamily();
    void refilledFamiliesKeepTheCurrentFamily();
    void stateKeptBetweenRuns();
};

void TestFontDialog::form()
{
    FontDialog dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("FontDialog"));
    QCOMPARE(dialog.size(), QSize(549, 421));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("字体设置"));
    QCOMPARE(dialog.titleLabel()->text(), QStringLiteral("字体设置"));
    QCOMPARE(dialogrun::child<QPushButton>(dialog, "okBtn")->text(), QStringLiteral("确定"));
    QCOMPARE(dialogrun::child<QPushButton>(dialog, "cancelBtn")->text(), QStringLiteral("取消"));
    QVERIFY(dialogrun::child<QPushButton>(dialog, "okBtn")->isDefault());
    QCOMPARE(dialogrun::child<QPushButton>(dialog, "okBtn")->shortcut(),
             QKeySequence(Qt::Key_Return));
    QCOMPARE(dialogrun::child<QCheckBox>(dialog, "strikeoutCheckBox")->text(),
             QStringLiteral("删除线"));
    QCOMPARE(dialogrun::child<QCheckBox>(dialog, "underlineCheckBox")->text(),
             QStringLiteral("下划线"));
    QCOMPARE(dialogrun::child<QCheckBox>(dialog, "onlyChineseCheckBox")->text(),
             QStringLiteral("仅显示中文字体"));
    QVERIFY(dialogrun::child<QCheckBox>(dialog, "onlyChineseCheckBox")->isChecked());
    QVERIFY(dialog.onlyChinese());
    QCOMPARE(dialogrun::child<QLabel>(dialog, "previewLabel")->text(), QStringLiteral("AaBbYyZz"));
    QCOMPARE(
        dialogrun::child<QCheckBox>(dialog, "strikeoutCheckBox")->parentWidget()->property("title"),
        QVariant(QStringLiteral("效果")));
    QCOMPARE(dialogrun::child<QLabel>(dialog, "previewLabel")->parentWidget()->property("title"),
             QVariant(QStringLiteral("预览")));
    // Each list needs a label naming it whose buddy is that list.
    for (const auto &[name, label] : {std::pair<const char *, const char *>{"fontsListWgt", "字体"},
                                      {"fontStyleListWgt", "样式"},
                                      {"fontSizeListWgt", "大小"}}) {
        bool labelled = false;
        for (QLabel *text : dialog.findChildren<QLabel *>())
            labelled |=
                text->buddy() == list(dialog, name) && text->text() == QString::fromUtf8(label);
        QVERIFY2(labelled, name);
    }

    QListWidget *styles = list(dialog, "fontStyleListWgt");
    QCOMPARE(texts(styles), QStringList({QStringLiteral("正常"), QStringLiteral("斜体"),
                                         QStringLiteral("粗体"), QStringLiteral("粗斜体")}));
    for (int row = 0; row < 4; ++row)
        QCOMPARE(styles->item(row)->data(Qt::UserRole), QVariant(row));
    QListWidget *sizes = list(dialog, "fontSizeListWgt");
    QCOMPARE(sizes->count(), 16);
    for (int row = 0; row < sizes->count(); ++row) {
        // The sixteen size rows follow fontSizeTable in order, with the number as both text and
        // data.
        QCOMPARE(sizes->item(row)->text(), QString::number(fontSizeTable().at(row)));
        QCOMPARE(sizes->item(row)->data(Qt::UserRole), QVariant(fontSizeTable().at(row)));
    }
    // No size row is selected and the current font is the default QFont until a font is picked or
    // preset.
    QCOMPARE(sizes->currentItem(), nullptr);
    QListWidget *families = list(dialog, "fontsListWgt");
    for (int row = 0; row < families->count(); ++row)
        QCOMPARE(families->item(row)->data(Qt::UserRole), QVariant(families->item(row)->text()));
    QCOMPARE(dialog.currentFont(), QFont());
}

void TestFontDialog::chineseFamilyFilter()
{
    FontDialog dialog;
    QListWidget *families = list(dialog, "fontsListWgt");
    QCheckBox *onlyChinese = dialogrun::child<QCheckBox>(dialog, "onlyChineseCheckBox");
    QStringList atStart, cleared, checkedAgain;
    bool flagCleared = true;
    const int result = dialogrun::run(dialog, [&] {
        atStart = texts(families);
        // Unchecking the filter refills the list with fontFamilies(false); checking it again
        // brings back exactly the first list.
        clickBox(onlyChinese);
        cleared = texts(families);
        flagCleared = !dialog.onlyChinese();
        clickBox(onlyChinese);
        checkedAgain = texts(families);
        QTest::mouseClick(dialogrun::child<QPushButton>(dialog, "cancelBtn"), Qt::LeftButton);
    });
    QCOMPARE(result, 0);
    QCOMPARE(atStart, fontFamilies(true));
    QVERIFY(atStart.contains(Chinese));
    QVERIFY(!atStart.contains(Latin));
    QVERIFY(flagCleared);
    QCOMPARE(cleared, fontFamilies(false));
    QVERIFY(cleared.contains(Latin));
    QCOMPARE(checkedAgain, atStart);
    QVERIFY(dialog.onlyChinese());
}

void TestFontDialog::pickedFontByMouseAndKeys()
{
    FontDialog dialog;
    bool clicked = false, active = false;
    QString previewFont;
    const int result = dialogrun::run(dialog, [&] {
        active = QTest::qWaitForWindowActive(&dialog);
        // The && chain stops at the first row not found, so a missing family or size leaves
        // clicked false.
        clicked = clickRow(list(dialog, "fontsListWgt"), Chinese) &&
                  clickRow(list(dialog, "fontStyleListWgt"), QStringLiteral("粗斜体")) &&
                  clickRow(list(dialog, "fontSizeListWgt"), QStringLiteral("20"));
        clickBox(dialogrun::child<QCheckBox>(dialog, "strikeoutCheckBox"));
        clickBox(dialogrun::child<QCheckBox>(dialog, "underlineCheckBox"));
        previewFont = describe(dialogrun::child<QLabel>(dialog, "previewLabel")->font());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    QVERIFY(active);
    QVERIFY(clicked);
    QCOMPARE(result, 1);
    // The bold italic style row gives weight 75 and italic together.
    const QString expected = Chinese + QStringLiteral(" 20pt w75 italic strikeout underline");
    QCOMPARE(describe(dialog.currentFont()), expected);
    QCOMPARE(previewFont, expected);
    QVERIFY(!dialog.isVisible());
}

void TestFontDialog::leavingWithoutOk_data()
{
    dialogrun::addLeaveRows();
}

void TestFontDialog::leavingWithoutOk()
{
    QFETCH(dialogrun::Leave, leave);
    FontDialog dialog;
    const int result = dialogrun::run(dialog, [&] {
        clickRow(list(dialog, "fontsListWgt"), Chinese);
        dialogrun::leave(dialog, leave);
    });
    QCOMPARE(result, 0);
    QVERIFY(!dialog.isVisible());
}

void TestFontDialog::okWithoutFamilyKeepsTheFont()
{
    FontDialog fresh;
    QCOMPARE(dialogrun::run(fresh,
                            [&] {
                                QTest::mouseClick(dialogrun::child<QPushButton>(fresh, "okBtn"),
                                                  Qt::LeftButton);
                            }),
             1);
    QCOMPARE(fresh.currentFont(), QFont());

    FontDialog preset;
    // A family the list does not offer leaves no family row current, and OK then returns the
    // preset font unchanged, underline included.
    QFont font(QStringLiteral("Lumora No Such Family"), 14);
    font.setUnderline(true);
    preset.setCurrentFont(font);
    QCOMPARE(preset.findChild<QListWidget *>(QStringLiteral("fontsListWgt"))->currentItem(),
             nullptr);
    QCOMPARE(dialogrun::run(preset,
                            [&] {
                                QTest::mouseClick(dialogrun::child<QPushButton>(preset, "okBtn"),
                                                  Qt::LeftButton);
                            }),
             1);
    QCOMPARE(describe(preset.currentFont()), describe(font));
}

void TestFontDialog::sizeOutsideTheListTakesEightPoints()
{
    FontDialog dialog;
    // 13 points is not in the size table, so no size row is selected; with a family row current,
    // OK builds the font from the lists and the missing size becomes 8 points.
    dialog.setCurrentFont(QFont(Chinese, 13));
    QCOMPARE(currentText(list(dialog, "fontSizeListWgt")), QString());
    QCOMPARE(currentText(list(dialog, "fontsListWgt")), Chinese);
    const int result = dialogrun::run(dialog, [&] {
        QTest::mouseClick(dialogrun::child<QPushButton>(dialog, "okBtn"), Qt::LeftButton);
    });
    QCOMPARE(result, 1);
    QCOMPARE(describe(dialog.currentFont()), Chinese + QStringLiteral(" 8pt w50"));
}

void TestFontDialog::presetStyle_data()
{
    QTest::addColumn<int>("weight");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("sizeRow");

    // The preset weight picks the style row: 57 shows the normal row and 63 the bold row, and
    // italic picks the italic variant of either.
    QTest::newRow("weight 57 upright") << 57 << false << 12 << "正常"
                                       << "12";
    QTest::newRow("weight 63 upright") << 63 << false << 72 << "粗体"
                                       << "72";
    QTest::newRow("weight 63 italic") << 63 << true << 8 << "粗斜体"
                                      << "8";
    QTest::newRow("normal italic") << 50 << true << 36 << "斜体"
                                   << "36";
    // A size not in the table selects no size row, yet currentFont still returns the preset as
    // given.
    QTest::newRow("size not in the table") << 75 << false << 15 << "粗体"
                                           << "";
}

void TestFontDialog::presetStyle()
{
    QFETCH(int, weight);
    QFETCH(bool, italic);
    QFETCH(int, size);
    QFETCH(QString, style);
    QFETCH(QString, sizeRow);

    FontDialog dialog;
    QFont font(Chinese, size);
    font.setWeight(weight);
    font.setItalic(italic);
    dialog.setCurrentFont(font);
    QCOMPARE(currentText(list(dialog, "fontStyleListWgt")), style);
    QCOMPARE(currentText(list(dialog, "fontSizeListWgt")), sizeRow);
    QCOMPARE(currentText(list(dialog, "fontsListWgt")), Chinese);
    QCOMPARE(describe(dialogrun::child<QLabel>(dialog, "previewLabel")->font()), describe(font));
    QCOMPARE(describe(dialog.currentFont()), describe(font));
}

void TestFontDialog::presetKeepsTheFontItWasGiven()
{
    // The lists still show the previous choice while the preset checks its boxes: the
    // preset must not be rebuilt from them.
    FontDialog dialog;
    // This first run leaves a family and size 48 selected, so the lists differ from the preset
    // that follows.
    const int result = dialogrun::run(dialog, [&] {
        clickRow(list(dialog, "fontsListWgt"), Chinese);
        clickRow(list(dialog, "fontSizeListWgt"), QStringLiteral("48"));
        QTest::mouseClick(dialogrun::child<QPushButton>(dialog, "okBtn"), Qt::LeftButton);
    });
    QCOMPARE(result, 1);
    QCOMPARE(dialog.currentFont().pointSize(), 48);

    QFont font(Latin, 14);
    font.setStrikeOut(true);
    font.setUnderline(true);
    dialog.setCurrentFont(font);
    // Checking the effect boxes during the preset must not rebuild the font from the older list
    // choice.
    QCOMPARE(describe(dialog.currentFont()), describe(font));
    QVERIFY(dialogrun::child<QCheckBox>(dialog, "strikeoutCheckBox")->isChecked());
    QVERIFY(dialogrun::child<QCheckBox>(dialog, "underlineCheckBox")->isChecked());
    QCOMPARE(describe(dialogrun::child<QLabel>(dialog, "previewLabel")->font()), describe(font));
}

void TestFontDialog::presetSetsTheEffectsBothWays()
{
    FontDialog dialog;
    QFont underlined(Chinese, 12);
    underlined.setUnderline(true);
    dialog.setCurrentFont(underlined);
    QVERIFY(dialogrun::child<QCheckBox>(dialog, "underlineCheckBox")->isChecked());
    QVERIFY(!dialogrun::child<QCheckBox>(dialog, "strikeoutCheckBox")->isChecked());
    // A plain font after it: OK without a change answers the plain font.
    dialog.setCurrentFont(QFont(Chinese, 12));
    QVERIFY(!dialogrun::child<QCheckBox>(dialog, "underlineCheckBox")->isChecked());
    QCOMPARE(dialogrun::run(dialog,
                            [&] {
                                QTest::mouseClick(dialogrun::child<QPushButton>(dialog, "okBtn"),
                                                  Qt::LeftButton);
                            }),
             1);
    QCOMPARE(describe(dialog.currentFont()), Chinese + QStringLiteral(" 12pt w50"));
}

void TestFontDialog::presetFamilyNotOfferedKeepsItsFamily()
{
    // Used before with a family picked, then preset with a family the list does not offer
    // (projects keep "Microsoft YaHei", which this system may not have).
    FontDialog dialog;
    int result = dialogrun::run(dialog, [&] {
        clickRow(list(dialog, "fontsListWgt"), Chinese);
        QTest::mouseClick(dialogrun::child<QPushButton>(dialog, "okBtn"), Qt::LeftButton);
    });
    QCOMPARE(result, 1);
    QCOMPARE(dialog.currentFont().family(), Chinese);

    // A family the list does not offer is preset after a run in which a family row was picked.
    const QFont preset(QStringLiteral("Microsoft YaHei"), 12);
    dialog.setCurrentFont(preset);
    // The earlier family row must be cleared, or OK would take that family instead of the
    // preset's.
    QCOMPARE(list(dialog, "fontsListWgt")->currentItem(), nullptr);
    result = dialogrun::run(dialog, [&] {
        QTest::mouseClick(dialogrun::child<QPushButton>(dialog, "okBtn"), Qt::LeftButton);
    });
    QCOMPARE(result, 1);
    QCOMPARE(describe(dialog.currentFont()), describe(preset));
}

void TestFontDialog::refilledFamiliesKeepTheCurrentFamily()
{
    FontDialog dialog;
    dialog.setCurrentFont(QFont(Latin, 12));
    QCOMPARE(list(dialog, "fontsListWgt")->currentItem(), nullptr);
    QString current;
    const int result = dialogrun::run(dialog, [&] {
        // Unchecking the filter refills the list with all families, and the preset's Latin family
        // becomes the current row.
        clickBox(dialogrun::child<QCheckBox>(dialog, "onlyChineseCheckBox"));
        current = currentText(list(dialog, "fontsListWgt"));
        QTest::mouseClick(dialogrun::child<QPushButton>(dialog, "okBtn"), Qt::LeftButton);
    });
    QCOMPARE(result, 1);
    QCOMPARE(current, Latin);
    QCOMPARE(describe(dialog.currentFont()), Latin + QStringLiteral(" 12pt w50"));
}

void TestFontDialog::stateKeptBetweenRuns()
{
    QWidget window;
    // instanceFor gives a dialog parented to the window yet shown as its own window; a null window
    // gives null.
    FontDialog *dialog = FontDialog::instanceFor(&window);
    QVERIFY(dialog);
    QCOMPARE(dialog->parentWidget(), &window);
    QVERIFY(dialog->isWindow());
    QCOMPARE(FontDialog::instanceFor(nullptr), nullptr);

    int result = dialogrun::run(*dialog, [&] {
        clickBox(dialogrun::child<QCheckBox>(*dialog, "onlyChineseCheckBox"));
        clickRow(list(*dialog, "fontsListWgt"), Latin);
        clickRow(list(*dialog, "fontSizeListWgt"), QStringLiteral("26"));
        clickBox(dialogrun::child<QCheckBox>(*dialog, "underlineCheckBox"));
        QTest::mouseClick(dialogrun::child<QPushButton>(*dialog, "okBtn"), Qt::LeftButton);
    });
    QCOMPARE(result, 1);
    QCOMPARE(describe(dialog->currentFont()), Latin + QStringLiteral(" 26pt w50 underline"));

    FontDialog *again = FontDialog::instanceFor(&window);
    // A second call for the same window returns the same dialog, so the filter, family, size and
    // underline from the first run are still set.
    QCOMPARE(again, dialog);
    QStringList families;
    QString family, size;
    bool underline = false, onlyChinese = true;
    result = dialogrun::run(*again, [&] {
        families = texts(list(*again, "fontsListWgt"));
        family = currentText(list(*again, "fontsListWgt"));
        size = currentText(list(*again, "fontSizeListWgt"));
        underline = dialogrun::child<QCheckBox>(*again, "underlineCheckBox")->isChecked();
        onlyChinese = dialogrun::child<QCheckBox>(*again, "onlyChineseCheckBox")->isChecked();
        QTest::mouseClick(dialogrun::child<QPushButton>(*again, "cancelBtn"), Qt::LeftButton);
    });
    QCOMPARE(result, 0);
    QCOMPARE(families, fontFamilies(false));
    QCOMPARE(family, Latin);
    QCOMPARE(size, QStringLiteral("26"));
    QVERIFY(underline);
    QVERIFY(!onlyChinese);
    QVERIFY(!again->onlyChinese());
    // Only one FontDialog was created for the window.
    QCOMPARE(window.findChildren<FontDialog *>().size(), 1);
}

QTEST_MAIN(TestFontDialog)
#include "tst_fontdialog.moc"
