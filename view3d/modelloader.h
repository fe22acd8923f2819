#pragma once

#include "view3d/modeldata.h"

#include <QObject>
#include <QString>

#include <memory>

// Imports model files on worker threads, most urgent first, and hands each result to the
// GUI thread. A file is imported once however often it is asked for. An import that does not
// finish within the time limit (a reader caught in a loop) is reported as failed; its thread
// is left to end on its own and a fresh one takes over the queue, so one bad file never
// holds up the others.
class ModelLoader : public QObject
{
    Q_OBJECT
public:
    explicit ModelLoader(QObject *parent = nullptr);
    ~ModelLoader() override;

    // Asks for a file; a lower priority is served sooner. Asking again for a file still
    // waiting only changes its priority; a file already imported is reported again.
    void request(const QString &path, int priority);
    // Forgets every request and every result; imports under way finish unheard.
    void clear();

    void setTimeLimit(int ms);
    int timeLimit() const;

    static constexpr int DefaultTimeLimit = 120000;

signals:
    // data is null when the file could not be imported; error then says why.
    void loaded(const QString &path, std::shared_ptr<const ModelData> data, const QString &error);

private:
    struct Shared;
    void deliver(const QString &path, std::shared_ptr<const ModelData> data, const QString &error);
    void startWorkers();
    void checkOverdue();

    std::shared_ptr<Shared> m_shared;
};
