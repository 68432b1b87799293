#pragma once

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <functional>
#include <optional>
#include <utility>

// Builds results on a worker thread, one at a time, for a window that shows
// only the newest of its requests. A request made while a build runs waits;
// a newer one replaces it. A build that finds a request waiting when it is
// done is out of date: it is reported as such and the waiting one starts.
// The build works on its own copies (the request and what it captured), so
// a build still running when its owner goes finishes unseen.
template <typename Request, typename Result>
class NewestBuild {
public:
    // Runs on the worker.
    using Build = std::function<Result(const Request&)>;
    // Runs on the owner's thread for every result, with whether it is the
    // newest request's.
    using Finished = std::function<void(const Request&, const Result&, bool newest)>;
    // Runs on the owner's thread as a request is about to be built: a result
    // to use instead of building, when one is at hand.
    using Ready = std::function<std::optional<Result>(const Request&)>;

    NewestBuild(Build build, Finished finished, Ready ready = {})
        : m_build(std::move(build)), m_finished(std::move(finished)), m_ready(std::move(ready))
    {
        QObject::connect(&m_watcher, &QFutureWatcherBase::finished, &m_watcher, [this] { done(); });
    }
    NewestBuild(const NewestBuild&) = delete;
    NewestBuild& operator=(const NewestBuild&) = delete;

    void request(Request request)
    {
        m_waiting = std::move(request);
        startNext();
    }

    // Whether a build runs on the worker or a request waits for one.
    bool isBusy() const { return m_building || m_waiting; }

private:
    void startNext()
    {
        while (!m_building && m_waiting) {
            Request next = *std::exchange(m_waiting, std::nullopt);
            if (m_ready) {
                if (std::optional<Result> result = m_ready(next)) {
                    m_finished(next, *result, !m_waiting);
                    continue;
                }
            }
            m_watcher.setFuture(QtConcurrent::run([build = m_build, next] { return build(next); }));
            m_building = std::move(next);
        }
    }

    void done()
    {
        const Request built = *std::exchange(m_building, std::nullopt);
        m_finished(built, m_watcher.result(), !m_waiting);
        startNext();
    }

    const Build m_build;
    const Finished m_finished;
    const Ready m_ready;
    std::optional<Request> m_waiting;
    std::optional<Request> m_building;
    QFutureWatcher<Result> m_watcher;
};
