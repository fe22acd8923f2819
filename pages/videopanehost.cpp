#include "pages/videopanehost.h"

#include "media/appearplayer.h"
#include "pages/pagefactory.h"
#include "pages/pageobjects.h"

#include <QCoreApplication>
#include <QLabel>

namespace {

// The pane is a native window (mpv draws into it). Qt makes the siblings of a native widget
// native too unless told otherwise, and then their ancestors and the ancestors' siblings: a
// pane placed once would turn every page of the show into X windows to be mapped, unmapped,
// exposed and flushed one by one on each page switch. The pane is raised above everything on
// its page, so nothing beside it needs a window of its own.
void reparentAlone(QWidget *pane, QWidget *parent)
{
    const Qt::ApplicationAttribute alone = Qt::AA_DontCreateNativeWidgetSiblings;
    const bool was = QCoreApplication::testAttribute(alone);
    QCoreApplication::setAttribute(alone, true);
    pane->setParent(parent);
    QCoreApplication::setAttribute(alone, was);
}

} // namespace

VideoPaneHost::VideoPaneHost(QWidget *parking, QObject *parent)
    : QObject(parent), m_parking(parking)
{
}

VideoPaneHost::~VideoPaneHost()
{
    destroy();
}

AppearPlayer *VideoPaneHost::ensurePane()
{
    if (!m_pane) {
        m_pane = new AppearPlayer(nullptr);
        m_pane->setObjectName(QLatin1String(PageObjects::AppearPlayer));
        reparentAlone(m_pane, m_parking);
        m_pane->setGeometry(-1, -1, 1, 1);
    }
    return m_pane;
}

bool VideoPaneHost::play(QWidget *designPage, const QString &path, bool popup)
{
    QLabel *marker = findDirectChild<QLabel>(designPage, PageObjects::DesignVideo);
    if (!marker)
        return false;
    AppearPlayer *pane = ensurePane();
    reparentAlone(pane, designPage);
    pane->resize(marker->size());
    pane->move(marker->pos());
    pane->show();
    pane->raise();
    designPage->window()->activateWindow();
    designPage->window()->repaint();
    return pane->playFile(path, popup);
}

void VideoPaneHost::stop()
{
    if (!m_pane)
        return;
    m_pane->stopAndWait();
    if (!m_pane->visibleRegion().isEmpty() || m_pane->isVisible()) {
        m_pane->hide();
        m_pane->setControlBarVisible(false);
        m_pane->setGeometry(-1, -1, 1, 1);
        m_pane->show();
    }
}

void VideoPaneHost::park()
{
    if (!m_pane || m_pane->parentWidget() == m_parking)
        return;
    m_pane->hide();
    reparentAlone(m_pane, m_parking);
    m_pane->setGeometry(-1, -1, 1, 1);
    m_pane->show();
}

void VideoPaneHost::destroy()
{
    if (!m_pane)
        return;
    m_pane->stopAndWait();
    delete m_pane.data();
}

void VideoPaneHost::onWindowMoved()
{
    if (m_pane)
        m_pane->onMoved();
}
