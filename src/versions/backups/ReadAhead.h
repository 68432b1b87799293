#pragma once

#include <QtGlobal>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace Backups {

// Works through items 0 … count-1 on a few threads of its own, ahead of one
// consumer that takes the results in order: never more than `window` items
// ahead of it, nor more than `budget` of their weight waiting, so memory
// stays bounded however many items there are. With one thread or none the
// consumer does the work itself as it takes each item. A consumer that stops
// early just lets the object go: the threads end without the rest.
template <typename Result>
class ReadAhead {
public:
    using Work = std::function<Result(qsizetype index)>;
    using Weight = std::function<qint64(const Result&)>;

    ReadAhead(qsizetype count, int threads, Work work, Weight weight, qsizetype window = 256,
              qint64 budget = qint64(32) << 20)
        : m_count(count), m_window(window), m_budget(budget), m_work(std::move(work)), m_weight(std::move(weight)),
          m_slots(size_t(window))
    {
        if (threads < 2)
            return;
        m_threads.reserve(size_t(threads));
        for (int i = 0; i < threads; ++i)
            m_threads.emplace_back([this] { run(); });
    }

    ~ReadAhead()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_ended = true;
        }
        m_room.notify_all();
        for (std::thread& thread : m_threads)
            thread.join();
    }

    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The result of item `index`, the next one in order.
    Result take(qsizetype index)
    {
        Q_ASSERT(index == m_taken);
        if (m_threads.empty()) {
            ++m_taken;
            return m_work(index);
        }
        Slot& slot = m_slots[size_t(index % m_window)];
        std::unique_lock lock(m_mutex);
        m_waitingFor = index;
        m_ready.wait(lock, [&] { return slot.ready; });
        m_waitingFor = -1;
        Result result = std::move(*slot.result);
        slot.result.reset();
        slot.ready = false;
        m_waiting -= slot.weight;
        m_taken = index + 1;
        lock.unlock();
        m_room.notify_all();
        return result;
    }

private:
    struct Slot {
        std::optional<Result> result;
        qint64 weight = 0;
        bool ready = false;
    };

    void run()
    {
        for (;;) {
            qsizetype index = 0;
            {
                std::unique_lock lock(m_mutex);
                m_room.wait(lock, [&] {
                    return m_ended || m_next == m_count || (m_next < m_taken + m_window && m_waiting < m_budget);
                });
                if (m_ended || m_next == m_count)
                    return;
                index = m_next++;
            }
            Result result = m_work(index);
            const qint64 weight = m_weight(result);
            bool wake = false;
            {
                const std::lock_guard lock(m_mutex);
                Slot& slot = m_slots[size_t(index % m_window)];
                slot.result = std::move(result);
                slot.weight = weight;
                slot.ready = true;
                m_waiting += weight;
                wake = m_waitingFor == index;
            }
            if (wake)
                m_ready.notify_one();
        }
    }

    const qsizetype m_count;
    const qsizetype m_window;
    const qint64 m_budget;
    Work m_work;
    Weight m_weight;
    std::vector<Slot> m_slots;
    std::vector<std::thread> m_threads;

    std::mutex m_mutex;
    std::condition_variable m_ready;  // a result came in
    std::condition_variable m_room;   // the consumer took one
    qsizetype m_next = 0;             // the next item to work on
    qsizetype m_taken = 0;            // items the consumer has taken
    qsizetype m_waitingFor = -1;      // the item the consumer waits for
    qint64 m_waiting = 0;             // the weight of the results not yet taken
    bool m_ended = false;
};

}  // namespace Backups
