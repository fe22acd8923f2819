/*
 * Runs one external screen recorder at a time, from settings the user confirms in a capture dialog
 * that is created once and kept. start sizes the dialog from the primary screen, builds the
 * recorder's command line from the accepted choices and starts the process; stop asks it to finish
 * with "q" and ends it by force if it does not. m_process is the only recording state, and forget
 * is the one place that clears it and emits recordingChanged(false). forget is reached from stop,
 * from the finished slot, or from the error slot when the process failed to start.
 */
#include "show/screenrecorder.h"

#include "platform/audiodevices.h"
#include "platform/recordercommand.h"
#include "show/screencapture.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMetaEnum>
#include <QScreen>

ScreenRecorder::ScreenRecorder(QWidget *dialogParent)
    : QObject(dialogParent), m_dialogParent(dialogParent)
{
}

// Signals are blocked and the process disconnected first, so the stop at teardown sends no
// recordingChanged or failed, and a finished signal during its wait reaches no slot.
ScreenRecorder::~ScreenRecorder()
{
    // The window is going away: nobody is left to hear about the recording.
    blockSignals(true);
    if (m_process) {
        m_process->disconnect(this);
        stop();
    }
}

void ScreenRecorder::toggle()
{
    if (isRecording())
        stop();
    else
        start();
}

void ScreenRecorder::start()
{
    // Only one process at a time: a start while recording does nothing.
    if (m_process)
        return;
    QScreen *screen = QGuiApplication::primaryScreen();
    // Without a primary screen this falls back to 1280x720 at ratio 1. Otherwise the logical size
    // times the ratio gives device pixels: 1920x1080 at 1.5 gives 2880x1620.
    const QSize logical = screen ? screen->size() : QSize(1280, 720);
    const qreal dpr = screen ? screen->devicePixelRatio() : 1.0;
    const RecorderResolution res =
        defaultRecorderResolution(qRound(logical.width() * dpr), qRound(logical.height() * dpr));
    if (!m_capture)
        m_capture = new ScreenCapture(m_dialogParent);
    // The limits are set again from the current screen on every start, while the output path text
    // the user left is kept.
    m_capture->setResolution(res.maxWidth, res.maxHeight, res.ratioWidth, res.ratioHeight);
    if (m_capture->outputPathText().isEmpty())
        m_capture->setOutputPathText(QDir::homePath() + QStringLiteral("/capture.mp4"));
    // Only a result of 1 goes on to record; any other result leaves nothing started.
    if (m_capture->exec() != 1)
        return;

    const int option = m_capture->option();
    const int width = recorderEvenDown(m_capture->acceptedWidth());
    const int height = recorderEvenDown(m_capture->acceptedHeight());
    const QString path = m_capture->outputPath();

    // An existing file is removed before recording, and failed is emitted when it cannot be
    // removed or is still there afterwards.
    if (QFileInfo::exists(path)) {
        if (!QFile::remove(path) || QFileInfo::exists(path))
            emit failed(QStringLiteral("文件:%1\r\n拒绝访问！").arg(path));
    }

    QString microphone;
    // Only the two options that include the microphone name a device; value(0) gives an empty name
    // when there is no input device.
    if (option == RecordScreenAndMicrophone || option == RecordScreenSystemAndMicrophone)
        microphone = audioInputDeviceNames(QAudio::AudioInput).value(0);
    QStringList args = splitRecorderCommandLine(
        recorderCommandLine(option, width, height, path, microphone, recorderDisplay()));
    // The first element of the split command line is the program, and the rest are its arguments.
    const QString program = args.takeFirst();

    auto *process = new QProcess(this);
    // m_process is set before start, so the error slot can match and forget this process even when
    // the error is reported while it is starting.
    m_process = process;
    connect(process, &QProcess::errorOccurred, this, &ScreenRecorder::onScreenRecorderProcessError);
    connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            &ScreenRecorder::onScreenRecorderProcessFinished);
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->start(program, args, QIODevice::ReadWrite);
    // Waits up to 10 s for the process to run. A process that failed to start is forgotten by the
    // error slot, not here.
    if (process->waitForStarted(10000) && process->state() == QProcess::Running)
        emit recordingChanged(true);
    else
        emit failed(QStringLiteral("录制屏幕失败！"));
}

void ScreenRecorder::stop()
{
    // Without a process there is nothing to stop.
    if (!m_process)
        return;
    QProcess *process = m_process;
    if (process->state() == QProcess::Running) {
        // Writing "q" asks the recorder to finish its file, and the wait lasts up to
        // FinishTimeoutMs (30 s).
        process->write("q");
        if (!process->waitForFinished(FinishTimeoutMs)) {
            // An ffmpeg that ignores "q" would go on recording after the player forgot it.
            process->disconnect(this);
            process->terminate();
            if (!process->waitForFinished(3000)) {
                process->kill();
                process->waitForFinished(3000);
            }
            emit failed(QStringLiteral("录制屏幕异常！"));
        }
    }
    // Forgotten in every case, including a process that had already stopped running.
    forget(process);
}

void ScreenRecorder::forget(QProcess *process)
{
    // deleteLater, not delete, because forget may run inside one of the process's own signals.
    process->deleteLater();
    // Only the current process clears the state; an older sender is just deleted.
    if (process == m_process) {
        m_process = nullptr;
        emit recordingChanged(false);
    }
}

void ScreenRecorder::onScreenRecorderProcessFinished(int exitCode, QProcess::ExitStatus exitStatus)
{
    // A crash and a non-zero exit code give different messages; exit code 0 says nothing.
    if (exitStatus == QProcess::CrashExit)
        emit failed(QStringLiteral("录制屏幕异常！"));
    else if (exitCode != 0)
        emit failed(QStringLiteral("录制屏幕失败！"));
    if (auto *process = qobject_cast<QProcess *>(sender()))
        forget(process);
}

void ScreenRecorder::onScreenRecorderProcessError(QProcess::ProcessError error)
{
    // Every error is logged, but only FailedToStart leads to forget.
    qDebug() << "error:" << QMetaEnum::fromType<QProcess::ProcessError>().valueToKey(error);
    // A process that never started leaves no finished signal behind, so forget it here and
    // let the next click start afresh.
    if (error != QProcess::FailedToStart)
        return;
    if (auto *process = qobject_cast<QProcess *>(sender()))
        forget(process);
}
