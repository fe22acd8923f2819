#include "creator/importprogress.h"

#include "scheme/appearscheme.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <QWidget>

namespace {

constexpr int ProgressSteps = 1000;
// Often enough for smooth painting and a prompt cancel; an import reports
// every chunk, far more often than that.
constexpr int EventIntervalMs = 15;

int progressStep(qint64 done, qint64 total)
{
    if (total <= 0)
        return ProgressSteps;
    return int(qBound<qint64>(0, done * ProgressSteps / total, ProgressSteps));
}

} // namespace

ImportProgress::ImportProgress(QWidget *window, AppearScheme *scheme)
    : m_window(window), m_scheme(scheme)
{
    if (m_scheme)
        m_scheme->setImportProgress(
            [this](qint64 done, qint64 total) { return report(done, total); });
}

ImportProgress::~ImportProgress()
{
    // The callback points at this object.
    if (m_scheme)
        m_scheme->setImportProgress({});
    delete m_dialog;
}

bool ImportProgress::report(qint64 done, qint64 total)
{
    if (done == 0 || !m_started.isValid())
        restart();
    if (m_cancelled)
        return false;
    // A finished import has nothing left to show.
    const bool finished = done >= total;
    if (!m_dialog && !finished && m_started.elapsed() >= ShowDelayMs)
        showDialog();
    if (m_dialog) {
        const int step = progressStep(done, total);
        if (step != m_shownValue) {
            m_shownValue = step;
            m_dialog->setValue(step);
        }
    }
    if (m_sinceEvents.elapsed() >= EventIntervalMs) {
        QCoreApplication::processEvents(m_dialog ? QEventLoop::AllEvents
                                                 : QEventLoop::ExcludeUserInputEvents);
        m_sinceEvents.start();
    }
    if (m_dialog && m_dialog->wasCanceled())
        m_cancelled = true;
    return !m_cancelled;
}

void ImportProgress::restart()
{
    m_started.start();
    m_sinceEvents.start();
    delete m_dialog;
    m_shownValue = -1;
    m_cancelled = false;
}

void ImportProgress::showDialog()
{
    m_dialog = new QProgressDialog(QStringLiteral("正在导入文件…"), QStringLiteral("取消"), 0,
                                   ProgressSteps, m_window);
    m_dialog->setObjectName(QLatin1String(DialogName));
    m_dialog->setWindowTitle(QStringLiteral("导入文件"));
    m_dialog->setWindowModality(Qt::WindowModal);
    // Shown now and kept until the import ends, whatever the value says.
    m_dialog->setMinimumDuration(0);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->show();
}
