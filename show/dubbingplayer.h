#pragma once

#include <QObject>
#include <QString>

class QMediaPlayer;

// The voice-over of the shown page, looping until the page changes.
class DubbingPlayer : public QObject
{
    Q_OBJECT
public:
    explicit DubbingPlayer(QObject *parent = nullptr);
    ~DubbingPlayer() override;

    // Loops the file at path. An empty path (a stored name that would lead outside the
    // project folder) or a machine without an audio output stops instead.
    void play(const QString &path);
    // Makes the media player ahead of the first play, at a moment when nothing waits.
    void prepare();
    void stop();
    // Ctrl+P: pauses a playing dubbing, resumes a paused one.
    void pauseOrResume();
    // Stops and lets go of the media player (closing a project).
    void release();

    // The media player once prepared or played since the last release, or null.
    QMediaPlayer *mediaPlayer() const { return m_player; }

private:
    QMediaPlayer *m_player = nullptr;
};
