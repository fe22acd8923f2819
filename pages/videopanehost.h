#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "media/appearplayer.h"
class QWidget;

// The one video pane of a window, moved to whichever page plays a video. Between videos it
// is parked on a widget that outlives the pages (one pixel, out of sight), so deleting a page
// never deletes the pane with it.
class VideoPaneHost : public QObject
{
    Q_OBJECT
public:
    // parking: where the pane waits between videos; it must outlive every page.
    explicit VideoPaneHost(QWidget *parking, QObject *parent = nullptr);
    ~VideoPaneHost() override;

    AppearPlayer *pane() const { return m_pane.data(); }
    // Creates the pane on first use, parked.
    AppearPlayer *ensurePane();

    // Puts the pane over the page's video marker and plays path there.
    // popup: the control bar floats over the pane (the designer), else it stays inside.
    bool play(QWidget *designPage, const QString &path, bool popup = false);
    // Stops playback (waiting for the engine) and hides the pane out of sight.
    void stop();
    // Back onto the parking widget, before the page it sits on goes away.
    void park();
    // Stops and deletes the pane; ensurePane makes a new one.
    void destroy();

public slots:
    // The window moved: the pane's floating control bar follows.
    void onWindowMoved();

private:
    QWidget *m_parking;
    QPointer<AppearPlayer> m_pane;
};
