#pragma once

#include <QObject>
#include <QPointer>
#include <QProcess>

class ScreenCapture;
class QWidget;

// Records the screen into an MP4 file through ffmpeg: asks for the settings with the capture
// dialog, starts ffmpeg with the command line they give, and stops it by sending "q" (it then
// finishes the file). The dialog is kept between recordings so its settings stay.
class ScreenRecorder : public QObject
{
    Q_OBJECT
public:
    // dialogParent: the window the capture dialog and the messages belong to.
    explicit ScreenRecorder(QWidget *dialogParent);
    ~ScreenRecorder() override;

    bool isRecording() const { return m_process != nullptr; }
    // The running ffmpeg, or null.
    QProcess *process() const { return m_process.data(); }
    // The capture dialog, once it has been shown.
    ScreenCapture *captureDialog() const { return m_capture; }

    // How long a stop waits for ffmpeg to finish its file before ending it by force.
    static constexpr int FinishTimeoutMs = 30000;

public slots:
    void start();
    void stop();
    void toggle();

signals:
    void recordingChanged(bool recording);
    // Something the user must be told; the window shows it.
    void failed(const QString &text);

private slots:
    void onScreenRecorderProcessError(QProcess::ProcessError error);
    void onScreenRecorderProcessFinished(int exitCode, QProcess::ExitStatus exitStatus);

private:
    void forget(QProcess *process);

    QWidget *m_dialogParent;
    ScreenCapture *m_capture = nullptr;
    QPointer<QProcess> m_process;
};
