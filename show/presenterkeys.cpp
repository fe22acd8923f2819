/*
 * Turns a key press into a presenter command, maps a page command to the page it reaches, and
 * decides when the focused widget keeps a key for itself. PresenterKeyFilter calls
 * presenterCommand and focusKeepsKey for each key press in its window; presenterTargetPage turns a
 * page command and the current position into a page index.
 */
#include "show/presenterkeys.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

PresenterCommand presenterCommand(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat)
{
    // Numeric-keypad keys (arrows, Home, End, the page keys with Num Lock off) carry the
    // keypad flag; they are the same keys to the presenter.
    if ((modifiers & ~Qt::KeypadModifier) != Qt::NoModifier)
        return PresenterCommand::None;
    switch (key) {
    case Qt::Key_PageDown:
    case Qt::Key_Right:
        return PresenterCommand::NextPage;
    case Qt::Key_PageUp:
    case Qt::Key_Left:
        return PresenterCommand::PreviousPage;
    case Qt::Key_Home:
        return PresenterCommand::FirstPage;
    case Qt::Key_End:
        return PresenterCommand::LastPage;
    case Qt::Key_F11:
        // Only the two toggles drop auto-repeat; a held arrow or page key keeps paging.
        return autoRepeat ? PresenterCommand::None : PresenterCommand::ToggleFullScreen;
    case Qt::Key_B:
        return autoRepeat ? PresenterCommand::None : PresenterCommand::ToggleBlank;
    default:
        return PresenterCommand::None;
    }
}

int presenterTargetPage(PresenterCommand command, int current, int count)
{
    // With no pages there is no target for any command.
    if (count <= 0)
        return -1;
    int target = -1;
    // Example: NextPage at current 4 of count 5 gives 5, outside 0..4, so -1; FirstPage from page
    // 0 gives the current page, so also -1.
    switch (command) {
    case PresenterCommand::NextPage:
        target = current + 1;
        break;
    case PresenterCommand::PreviousPage:
        target = current - 1;
        break;
    case PresenterCommand::FirstPage:
        target = 0;
        break;
    case PresenterCommand::LastPage:
        target = count - 1;
        break;
    default:
        return -1;
    }
    // A clicker pressed once too often at either end stays on the end page.
    if (target < 0 || target >= count || target == current)
        return -1;
    return target;
}

bool focusKeepsKey(const QWidget *focus, int key)
{
    if (!focus)
        return false;
    // Editable text of the three kinds and any spin box keep every key, so B typed into a field
    // stays text; a read-only text field keeps none.
    const bool editable = (qobject_cast<const QLineEdit *>(focus) &&
                           !static_cast<const QLineEdit *>(focus)->isReadOnly()) ||
                          (qobject_cast<const QPlainTextEdit *>(focus) &&
                           !static_cast<const QPlainTextEdit *>(focus)->isReadOnly()) ||
                          (qobject_cast<const QTextEdit *>(focus) &&
                           !static_cast<const QTextEdit *>(focus)->isReadOnly()) ||
                          qobject_cast<const QAbstractSpinBox *>(focus);
    if (editable)
        return true;
    // A slider or combo box keeps only the six navigation keys below; B and F11 still reach the
    // presenter.
    const bool moves =
        qobject_cast<const QAbstractSlider *>(focus) || qobject_cast<const QComboBox *>(focus);
    if (!moves)
        return false;
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

QStringList presenterKeysHelp()
{
    // The lines follow the order of the commands in the enum.
    return {QStringLiteral("PageDown / →：下一页"), QStringLiteral("PageUp / ←：上一页"),
            QStringLiteral("Home：第一页"),         QStringLiteral("End：最后一页"),
            QStringLiteral("F11：全屏/退出全屏"),   QStringLiteral("B：黑屏/恢复")};
}
