#pragma once

// What the designer's window tests make their projects from: pictures, a model, audio and a
// video written at test time, and the window's action buttons and components found by name.

#include "modalanswer.h"

#include "creator/mainwindow.h"
#include "creator/masterlistview.h"

#include <QCursor>
#include <QDrag>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <QtTest>

#include <functional>

namespace designfixture {

inline bool writePicture(const QString &path, QSize size, QColor color = Qt::red)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image.save(path);
}

inline bool writeCube(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\nv 1 1 1\nv 0 1 1\n"
               "f 1 2 3 4\nf 5 6 7 8\nf 1 2 6 5\nf 2 3 7 6\nf 3 4 8 7\nf 4 1 5 8\n");
    return true;
}

inline bool runFfmpeg(const QStringList &arguments, int timeout)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), QStringList{"-v", "error", "-y"} + arguments);
    return ffmpeg.waitForFinished(timeout) && ffmpeg.exitCode() == 0;
}

inline bool writeWave(const QString &path)
{
    return runFfmpeg({"-f", "lavfi", "-i", "sine=frequency=440:duration=1", path}, 30000);
}

inline bool writeVideo(const QString &path)
{
    return runFfmpeg({"-f", "lavfi", "-i", "testsrc=size=320x180:rate=25:duration=3", "-pix_fmt",
                      "yuv420p", path},
                     60000);
}

inline QToolButton *actionButton(MainWindow &w, const QString &text)
{
    for (QToolButton *b : w.actionPanel()->findChildren<QToolButton *>())
        if (b->text() == text && b->isVisibleTo(&w))
            return b;
    qWarning("action %s is not shown", qPrintable(text));
    return nullptr;
}

template <class T = QWidget> QList<T *> componentsOf(QWidget *page, const char *name)
{
    return page->findChildren<T *>(QLatin1String(name), Qt::FindDirectChildrenOnly);
}

// Drags a rubber band on the page; the moves carry the held button as a real drag does.
inline void dragBand(QWidget *page, QPoint from, QPoint to)
{
    QTest::mousePress(page, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(page->mapToGlobal(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(page, &move);
    QTest::mouseRelease(page, Qt::LeftButton, {}, to);
}

// A picture page (or video page) through the "添加功能" group and the page dialog; its design
// widget, or null.
// Drags a component by its body: a press at grip in its viewport and a move past the drag
// distance start the drag, whose own loop then gets a drop at dropAt (in the component's page)
// and an Escape. duringDrag runs inside that loop, before the drop. True when the page took
// the drop.
inline bool dragBody(QWidget *viewport, QWidget *component, QPoint grip, QPoint dropAt,
                     const std::function<void()> &duringDrag = {})
{
    QWidget *page = component->parentWidget();
    // The display's pointer stands where the press is, as a user's would: the drag follows
    // the real pointer, and one left elsewhere by an earlier test ends it at once.
    const QPoint pointer = viewport->mapToGlobal(grip);
    QCursor::setPos(pointer);
    if (!QTest::qWaitFor([pointer] { return QCursor::pos() == pointer; }, 2000))
        qWarning("the pointer did not move");
    QTest::mousePress(viewport, Qt::LeftButton, {}, grip);
    bool dropped = false;
    // A timer of this scope: should no drag start, it must not fire in a later case.
    QTimer dropper;
    dropper.setSingleShot(true);
    QObject::connect(&dropper, &QTimer::timeout, page, [&] {
        auto *drag = page->findChild<QDrag *>();
        if (!drag) {
            qWarning("no drag in progress");
            return;
        }
        if (duringDrag)
            duringDrag();
        QDropEvent drop(QPointF(dropAt), Qt::MoveAction, drag->mimeData(), Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(page, &drop);
        dropped = drop.isAccepted();
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(page, &escape);
    });
    dropper.start(100);
    const QPoint further = grip + QPoint(QApplication::startDragDistance() + 5, 0);
    QMouseEvent move(QEvent::MouseMove, QPointF(further), QPointF(viewport->mapToGlobal(further)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    return dropped;
}

inline QWidget *addPage(MainWindow &w, bool video, const QString &name)
{
    const int before = w.designPagesWidget()->count();
    modalanswer::acceptDialog([video, name](QWidget *dialog) {
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("nameEdit"));
        edit->setText(name);
        if (video)
            dialog->findChild<QRadioButton *>(QStringLiteral("videoRadioButton"))->setChecked(true);
    });
    if (w.catalog().isCurrentGroup(5)) {
        // A click on the current "添加功能" row adds another page once the row listens.
        QTest::qWait(300);
        const QModelIndex row = w.masterList()->currentIndex();
        const QRect rect = w.masterList()->visualRect(row);
        QTest::mouseClick(w.masterList()->viewport(), Qt::LeftButton, {}, rect.center());
    } else {
        w.masterList()->selectKey(5);
    }
    if (!QTest::qWaitFor([&] { return w.designPagesWidget()->count() == before + 1; }, 20000))
        return nullptr;
    return w.currentDesignPage();
}

} // namespace designfixture
