#pragma once

#include "dialogs/windowdrag.h"

#include <QPoint>
#include <QPointer>
#include <QWidget>

class QEventLoop;
class QLabel;
class QPushButton;

// The frame every dialog of both programs is built on: a frameless, translucent top-level
// window with a title bar "titleWgt" (dragged with the mouse) and a body "mainWgt", run
// application-modal in its own local event loop by exec().
//
// A dialog derived from it builds its form first (in code with createFrameWidgets() or from a
// .ui form that has "titleWgt" and "mainWgt"), then calls setupFrame() at the end of its
// constructor. onOk() and onCancel() are virtual so that a dialog can validate before it
// accepts, or give the close button its own answer code.
class FramelessDialog : public QWidget
{
    Q_OBJECT
public:
    static constexpr int TitleHeight = 35;

    explicit FramelessDialog(QWidget *parent = nullptr);
    ~FramelessDialog() override;

    // Shows the dialog application-modal and returns result() once a slot ends the run.
    // A recursive call returns at once with the current result.
    int exec();
    bool isRunning() const { return m_loop != nullptr; }

    int result() const { return m_result; }
    void setResult(int result) { m_result = result; }

    QLabel *titleLabel() const { return m_titleLabel; }
    QPushButton *closeButton() const { return m_closeButton; }
    QWidget *titleWidget() const { return m_titleWgt; }
    bool isDragging() const { return m_drag.isDragging(); }

    // The look shared by every dialog: white "Microsoft YaHei" 9 pt text, the title and body
    // pictures, the close button and plain field and button styles. Dialogs append their own.
    static QString commonStyleSheet();

public slots:
    // Accept: result 1. Dialogs that validate override this and return without done().
    virtual void onOk();
    // Cancel, also for the close button, Escape and a close request: result cancelResult().
    virtual void onCancel();

protected:
    // Builds an empty form of the given size in code: "titleWgt" across the top, TitleHeight
    // high, and "mainWgt" below it. Returns the body for the dialog's own widgets.
    QWidget *createFrameWidgets(const QSize &formSize);

    // Finishes the frame: title bar layout with the title label and "dialog-close-button",
    // window flags and attributes, the common style sheet, and the connections of okButton
    // (may be null) and cancelButton (may be null). An OK button is focused, made the default
    // button and bound to the Return key. Give the OK button its final text before this call:
    // QAbstractButton::setText() replaces the shortcut with the text's mnemonic.
    void setupFrame(const QString &title, QPushButton *okButton = nullptr,
                    QPushButton *cancelButton = nullptr);

    // Stores the result and ends the local event loop if one runs.
    void done(int result);

    // The answer for a run that ends without an answer of the user's: the close button,
    // Escape, a close request, or the dialog hidden or destroyed by the program.
    virtual int cancelResult() const { return 0; }

    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildTitleBar(const QString &title);
    void placeOnFirstShow();

    QPointer<QWidget> m_titleWgt;
    QLabel *m_titleLabel = nullptr;
    QPushButton *m_closeButton = nullptr;
    WindowDrag m_drag;
    QEventLoop *m_loop = nullptr;
    bool m_ending = false;
    int m_result = 0;
};
