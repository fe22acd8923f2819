/*
 * Loops one local file through a QMediaPlayer that is made on first need and kept with its
 * playlist between calls. prepare makes the player, and play refills the player's playlist, or
 * makes one, then starts it. stop and pauseOrResume do nothing until a player exists. release
 * stops the player and schedules deletion of both player and playlist, so the next play or prepare
 * makes fresh ones.
 */
#include "show/dubbingplayer.h"

#include "platform/audiodevices.h"

#include <QMediaPlayer>
#include <QMediaPlaylist>
#include <QUrl>

DubbingPlayer::DubbingPlayer(QObject *parent) : QObject(parent) {}

DubbingPlayer::~DubbingPlayer()
{
    release();
}

void DubbingPlayer::prepare()
{
    if (!m_player)
        m_player = new QMediaPlayer(this);
}

void DubbingPlayer::play(const QString &path)
{
    prepare();
    if (path.isEmpty() || !hasDefaultAudioOutput()) {
        m_player->stop();
        return;
    }
    // The playlist set by an earlier play is emptied and reused, so each play leaves exactly one
    // file in it.
    QMediaPlaylist *playlist = m_player->playlist();
    if (playlist)
        playlist->clear();
    else
        playlist = new QMediaPlaylist(m_player);
    playlist->addMedia(QUrl::fromLocalFile(path));
    playlist->setPlaybackMode(QMediaPlaylist::Loop);
    m_player->setPlaylist(playlist);
    m_player->play();
}

void DubbingPlayer::stop()
{
    if (m_player)
        m_player->stop();
}

void DubbingPlayer::pauseOrResume()
{
    if (!m_player)
        return;
    if (m_player->state() == QMediaPlayer::PlayingState)
        m_player->pause();
    else if (m_player->state() == QMediaPlayer::PausedState)
        m_player->play();
}

void DubbingPlayer::release()
{
    if (!m_player)
        return;
    if (m_player->state() != QMediaPlayer::StoppedState)
        m_player->stop();
    if (QMediaPlaylist *playlist = m_player->playlist()) {
        playlist->clear();
        // Detached before its deferred deletion, so the player no longer uses it in the moment
        // before both deletions run.
        m_player->setPlaylist(nullptr);
        playlist->deleteLater();
    }
    m_player->deleteLater();
    m_player = nullptr;
}
