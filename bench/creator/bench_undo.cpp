// Undo and redo in the designer's real window on a 40-page project: the time of one move of a
// text box (Ctrl+Right, as the user presses it), of its undo and of its redo, each until the
// window has handled the key and drawn again; then the edit history's memory after 1 000 moves
// (bench_undo [moves] takes another number, to see that the memory stays bounded past the
// history's step limit).
#include "../procstatus.h"

#include "creator/edithistory.h"
#include "creator/mainwindow.h"
#include "pages/lumoraapplication.h"
#include "pages/pageobjects.h"
#include "scheme/appearscheme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

namespace {

const int PageCount = 40;
const int ButtonPages = 10; // pages whose button is on every page, as a menu
const int TextsPerPage = 3;
const int Runs = 25;

// A project as a user builds it: picture pages with a picture, three text boxes each, and a
// row of control buttons shown on every page.
QString writeProject(const QString &folder)
{
    const QString file = folder + QStringLiteral("/bench.lmra");
    const QString picture = folder + QStringLiteral("/picture.png");
    QImage image(800, 450, QImage::Format_RGB32);
    image.fill(QColor(40, 90, 160));
    image.save(picture);
    AppearScheme scheme(file);
    scheme.setCanvasBackgroundColor(Qt::white);
    scheme.setCanvasSize(1920, 1080, 16, 9);
    for (int p = 0; p < PageCount; ++p) {
        RenderPage *page =
            scheme.createPage(RenderPageKind::ImageText, QStringLiteral("页面%1").arg(p + 1));
        scheme.setPicture(page, QRect(384, 300, 1152, 648), picture);
        for (int t = 0; t < TextsPerPage; ++t) {
            PageText text;
            text.geometry = QRect(200 + 300 * t, 100, 260, 60);
            text.color = QColor(0, 0, 0, 200);
            text.font = QFont(QStringLiteral("微软雅黑"), 20);
            text.text = QStringLiteral("第%1页 文字%2").arg(p + 1).arg(t + 1);
            scheme.addText(page, text);
        }
        if (p < ButtonPages) {
            ControlButtonFace face{QRect(20 + 130 * p, 980, 120, 45), QColor(20, 160, 160, 200),
                                   QFont(QStringLiteral("微软雅黑"), 14), page->name};
            scheme.setControlButton(page, face, 1, QString(), QString());
        }
    }
    return scheme.save() ? file : QString();
}

// Sends the key as the keyboard does and waits until the window has drawn the result.
qint64 timedKey(QWidget *target, int key, Qt::KeyboardModifiers modifiers)
{
    QElapsedTimer timer;
    timer.start();
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(target, &release);
    QCoreApplication::processEvents();
    return timer.nsecsElapsed();
}

struct Figures
{
    qint64 median;
    qint64 worst;
};

Figures figuresOf(QVector<qint64> times)
{
    std::sort(times.begin(), times.end());
    return {times.at(times.size() / 2), times.last()};
}

QString ms(qint64 ns)
{
    return QString::number(ns / 1e6, 'f', 2) + QStringLiteral(" ms");
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    app.setStyleSheet(LumoraApplication::styleSheetText());
    QCoreApplication::setOrganizationName(QStringLiteral("Lumora Show Bench"));
    QTextStream out(stdout);
    QTemporaryDir folder;
    const QString file = writeProject(folder.path());
    if (file.isEmpty()) {
        out << "could not write the project\n";
        return 1;
    }

    MainWindow window;
    window.show();
    QElapsedTimer opening;
    opening.start();
    if (!window.loadProject(file)) {
        out << "could not open the project\n";
        return 1;
    }
    QCoreApplication::processEvents();
    out << "project: " << PageCount << " picture pages, " << TextsPerPage
        << " text boxes each, the buttons of " << ButtonPages << " pages on every page; opened in "
        << ms(opening.nsecsElapsed()) << "\n";

    // A text box in the middle of the project, selected as a click selects it.
    window.designPagesWidget()->setCurrentIndex(PageCount / 2);
    QCoreApplication::processEvents();
    QWidget *page = window.currentDesignPage();
    auto *box = page->findChild<QPlainTextEdit *>(QLatin1String(PageObjects::DesignText));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(box->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(box->viewport(), &release);
    QCoreApplication::processEvents();

    QVector<qint64> moves, undos, redos;
    for (int run = 0; run < Runs; ++run) {
        moves.append(timedKey(box, Qt::Key_Right, Qt::ControlModifier));
        undos.append(timedKey(page, Qt::Key_Z, Qt::ControlModifier));
        redos.append(timedKey(page, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier));
        // The undo made the page's boxes again; the next move takes the one now selected.
        box = page->findChild<QPlainTextEdit *>(QLatin1String(PageObjects::DesignText));
        QApplication::sendEvent(box->viewport(), &press);
        QApplication::sendEvent(box->viewport(), &release);
        QCoreApplication::processEvents();
    }
    const Figures move = figuresOf(moves);
    const Figures undo = figuresOf(undos);
    const Figures redo = figuresOf(redos);
    out << "over " << Runs << " runs, median (worst), each until the window has drawn again:\n";
    out << "  move (Ctrl+Right) " << ms(move.median) << " (" << ms(move.worst) << ")\n";
    out << "  undo (Ctrl+Z)     " << ms(undo.median) << " (" << ms(undo.worst) << ")\n";
    out << "  redo (Ctrl+Shift+Z) " << ms(redo.median) << " (" << ms(redo.worst) << ")\n";

    const int edits = argc > 1 ? qMax(1, QString::fromLocal8Bit(argv[1]).toInt()) : 1000;
    const long rssBefore = procstatus::statusKb("VmRSS:");
    const EditHistory &history = window.editHistory();
    for (int i = 0; i < edits; ++i) {
        timedKey(box, i % 2 ? Qt::Key_Down : Qt::Key_Right, Qt::ControlModifier);
        if ((i + 1) % 1000 == 0 && i + 1 < edits)
            out << "  resident memory after " << i + 1
                << " moves: " << procstatus::statusKb("VmRSS:") / 1024 << " MiB\n";
    }
    const long rssAfter = procstatus::statusKb("VmRSS:");
    const qint64 state = history.current().size();
    out << "after " << edits << " more moves: " << history.count() << " states held (step limit "
        << EditHistory::DefaultStepLimit << ", budget "
        << EditHistory::DefaultBudget / (1024 * 1024) << " MiB), "
        << QString::number(history.memoryUsed() / 1024.0, 'f', 1) << " KiB compressed + "
        << QString::number(state / 1024.0, 'f', 1) << " KiB for the state in use ("
        << QString::number(history.memoryUsed() / 1024.0 / history.count(), 'f', 2)
        << " KiB a state); resident memory " << rssBefore / 1024 << " MiB before, "
        << rssAfter / 1024 << " MiB after\n";
    window.closeProject();
    return 0;
}
