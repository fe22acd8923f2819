#include "view3d/modelloader.h"

#include "view3d/importguard.h"
#include "view3d/modelcache.h"
#include "view3d/modelimport.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const ModelCache &modelCache()
{
    // Never destroyed: workers are not joined, and one may still be writing an entry while
    // the program ends (a picture rendered before its model's entry is stored). The entry
    // is then left unfinished, which the cache clears away later.
    static const ModelCache *cache = new ModelCache;
    return *cache;
}

// What a worker does for one file: take the converted model from the cache when the file and
// everything its import read are unchanged (they passed the guard and the importer then),
// refuse what would hang or exhaust the importer, import it otherwise. *key is set when a
// fresh import should be stored in the cache (after it has been handed over).
std::shared_ptr<ModelData> produce(const QString &path, QString *error, ModelCache::Key *key)
{
    ModelCache::Key found = ModelCache::keyFor(path);
    if (found.isValid()) {
        if (std::shared_ptr<ModelData> cached = modelCache().find(found))
            return cached;
    }
    const QString problem = modelFileProblem(path);
    if (!problem.isEmpty()) {
        *error = problem;
        return nullptr;
    }
    std::shared_ptr<ModelData> data = importModelData(path, error);
    if (data && found.isValid()) {
        found.sources = ModelCache::sourceStates(data->sources);
        *key = std::move(found);
    }
    return data;
}

} // namespace

// Everything the workers share with the loader. Workers hold it too, so a loader deleted
// while an import runs leaves them nothing dangling: they finish, find no owner and end.
struct ModelLoader::Shared
{
    struct Job
    {
        QString path;
        int priority = 0;
        quint64 order = 0; // requests of equal priority are served first come
    };
    struct Active
    {
        QString path;
        Clock::time_point started;
        quint64 generation = 0;
        bool abandoned = false;
    };

    std::mutex mutex;
    std::condition_variable wake;
    std::vector<Job> queue;
    std::map<int, Active> active; // by worker
    quint64 generation = 0;       // clear() starts a new one; older results are dropped
    quint64 nextOrder = 0;
    int nextWorker = 0;
    int workers = 0; // running and not abandoned
    int timeLimit = ModelLoader::DefaultTimeLimit;
    bool stopping = false;
    ModelLoader *owner = nullptr; // read and written on the GUI thread only

    static void run(const std::shared_ptr<Shared> &self, int worker);
};

void ModelLoader::Shared::run(const std::shared_ptr<Shared> &self, int worker)
{
    Shared &s = *self;
    std::unique_lock<std::mutex> lock(s.mutex);
    for (;;) {
        s.wake.wait(lock, [&s] { return s.stopping || !s.queue.empty(); });
        if (s.stopping)
            break;
        auto next =
            std::min_element(s.queue.begin(), s.queue.end(), [](const Job &a, const Job &b) {
                return a.priority != b.priority ? a.priority < b.priority : a.order < b.order;
            });
        const QString path = next->path;
        s.queue.erase(next);
        const quint64 generationAtStart = s.generation;
        s.active[worker] = {path, Clock::now(), generationAtStart, false};
        lock.unlock();

        QString error;
        ModelCache::Key key;
        std::shared_ptr<const ModelData> data = produce(path, &error, &key);

        lock.lock();
        const bool abandoned = s.active[worker].abandoned;
        s.active.erase(worker);
        if (abandoned)
            break; // reported as failed already, and replaced
        if (generationAtStart != s.generation)
            continue;
        QCoreApplication *app = QCoreApplication::instance();
        if (!app)
            continue;
        QMetaObject::invokeMethod(
            app,
            [self, path, data, error, generationAtStart]() {
                if (!self->owner)
                    return;
                {
                    std::lock_guard<std::mutex> guard(self->mutex);
                    if (generationAtStart != self->generation)
                        return;
                }
                self->owner->deliver(path, data, error);
            },
            Qt::QueuedConnection);
        // Stored once the model is on its way: the next start reads it back instead.
        if (data && key.isValid()) {
            lock.unlock();
            modelCache().store(key, *data);
            data.reset();
            lock.lock();
        }
    }
}

ModelLoader::ModelLoader(QObject *parent) : QObject(parent), m_shared(std::make_shared<Shared>())
{
    m_shared->owner = this;
    auto *watchdog = new QTimer(this);
    watchdog->setInterval(1000);
    connect(watchdog, &QTimer::timeout, this, &ModelLoader::checkOverdue);
    watchdog->start();
}

ModelLoader::~ModelLoader()
{
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    m_shared->owner = nullptr;
    m_shared->stopping = true;
    m_shared->queue.clear();
    m_shared->wake.notify_all();
}

void ModelLoader::setTimeLimit(int ms)
{
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    m_shared->timeLimit = ms;
}

int ModelLoader::timeLimit() const
{
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    return m_shared->timeLimit;
}

void ModelLoader::request(const QString &path, int priority)
{
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        for (const auto &entry : m_shared->active)
            if (entry.second.path == path && !entry.second.abandoned &&
                entry.second.generation == m_shared->generation)
                return;
        auto queued = std::find_if(m_shared->queue.begin(), m_shared->queue.end(),
                                   [&path](const Shared::Job &job) { return job.path == path; });
        if (queued != m_shared->queue.end()) {
            queued->priority = priority;
            return;
        }
        m_shared->queue.push_back({path, priority, m_shared->nextOrder++});
        m_shared->wake.notify_one();
    }
    startWorkers();
}

void ModelLoader::clear()
{
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    m_shared->queue.clear();
    ++m_shared->generation;
}

void ModelLoader::startWorkers()
{
    // One core stays with the GUI thread, which uploads and draws what the workers make.
    const int wanted = qBound(1, QThread::idealThreadCount() - 1, 3);
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    while (m_shared->workers < wanted) {
        const int id = m_shared->nextWorker++;
        try {
            std::shared_ptr<Shared> shared = m_shared;
            std::thread([shared, id] { Shared::run(shared, id); }).detach();
        } catch (const std::system_error &) {
            break;
        }
        ++m_shared->workers;
    }
}

void ModelLoader::checkOverdue()
{
    QStringList overdue;
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        const auto limit = std::chrono::milliseconds(m_shared->timeLimit);
        const Clock::time_point now = Clock::now();
        for (auto &entry : m_shared->active) {
            Shared::Active &job = entry.second;
            if (job.abandoned || now - job.started < limit)
                continue;
            job.abandoned = true;
            --m_shared->workers;
            if (job.generation == m_shared->generation)
                overdue.append(job.path);
        }
    }
    if (overdue.isEmpty())
        return;
    startWorkers();
    QPointer<ModelLoader> alive(this);
    for (const QString &path : qAsConst(overdue)) {
        deliver(path, nullptr, QStringLiteral("the import did not finish in time"));
        if (!alive)
            return;
    }
}

void ModelLoader::deliver(const QString &path, std::shared_ptr<const ModelData> data,
                          const QString &error)
{
    emit loaded(path, std::move(data), error);
}
