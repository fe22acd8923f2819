#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QtGlobal>

class AppearScheme;
class QProgressDialog;
class QWidget;

// Keeps the designer alive while the document copies a large asset: lives
// on the stack around one import call (setVideo, setPicture, ...), installs
// itself as the document's import progress and takes it away again when it
// goes, together with its dialog.
//
// Between chunks it lets the event loop run so the window keeps painting.
// An import that outlasts ShowDelayMs gets a window-modal progress dialog
// whose cancel button ends the import; the document then reports
// lastImportCancelled(). Until that dialog blocks the window, user input
// stays queued: a command started from inside the import could replace or
// change the very document being imported into.
class ImportProgress
{
public:
    static constexpr int ShowDelayMs = 400;
    static constexpr char DialogName[] = "importProgressDialog";

    ImportProgress(QWidget *window, AppearScheme *scheme);
    ~ImportProgress();
    ImportProgress(const ImportProgress &) = delete;
    ImportProgress &operator=(const ImportProgress &) = delete;

    // Told by the document how far the import has got (done = 0 starts an
    // import afresh); false once the user has cancelled.
    bool report(qint64 done, qint64 total);
    bool wasCancelled() const { return m_cancelled; }

private:
    void restart();
    void showDialog();

    QWidget *m_window;
    AppearScheme *m_scheme;
    QElapsedTimer m_started;
    QElapsedTimer m_sinceEvents;
    // Guarded: the window that parents it may go first.
    QPointer<QProgressDialog> m_dialog;
    int m_shownValue = -1;
    bool m_cancelled = false;
};
