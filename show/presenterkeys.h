#pragma once

#include <Qt>

#include <QStringList>

class QWidget;

// What a presenter's key asks of the player. Presentation clickers send these keys.
enum class PresenterCommand
{
    None,
    NextPage,
    PreviousPage,
    FirstPage,
    LastPage,
    ToggleFullScreen,
    ToggleBlank,
};

// The command of a key press; None for every key that means something else or nothing.
// Only unmodified keys count (the keypad's own flag aside), so the Ctrl shortcuts, the
// camera's keys and Escape never turn into presenter commands. A held toggle key repeats
// nothing: full screen and the blank screen would flicker in and out.
PresenterCommand presenterCommand(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat);

// The page a page command leads to from current among count pages, or -1 when it leads
// nowhere (already at that end, no pages, or not a page command).
int presenterTargetPage(PresenterCommand command, int current, int count);

// True when the focused widget needs key for itself: a slider, a spin box, a combo box or
// editable text moves with the arrows, Home, End and the page keys, and takes letters as
// input. Such a widget keeps the key; a push button's arrow-key focus moves do not count.
bool focusKeepsKey(const QWidget *focus, int key);

// The lines of the shortcut help that name the presenter keys.
QStringList presenterKeysHelp();
