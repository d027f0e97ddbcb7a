#include "platform/parallel_ranges.h"

#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

namespace ParallelRanges {

namespace {

// Threads kept between lists: starting a thread costs a good part of a range's work.
// Never destroyed, so that no thread is waited for while the program ends.
QThreadPool &pool()
{
    static QThreadPool *const p = [] {
        auto *made = new QThreadPool;
        made->setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
        return made;
    }();
    return *p;
}

// What a late pool task may still look at once the call is over: whoever takes a
// range first writes it, the others leave it.
struct Shared
{
    explicit Shared(qint64 n)
        : taken(size_t(n))
        , failures(size_t(n))
    {
    }
    std::vector<char> taken;
    std::vector<std::exception_ptr> failures;
    std::mutex mutex;
    std::condition_variable done;
    qint64 running = 0;
};

} // namespace

qint64 count(qint64 items, qint64 minimum)
{
    // The threads this process may use: a CPU set given by the system (taskset, a
    // container's limit) counts, not the machine's cores.
    const qint64 threads = QThread::idealThreadCount();
    return std::clamp<qint64>(items / std::max<qint64>(minimum, 1), 1, std::max<qint64>(threads, 1));
}

qint64 first(qint64 items, qint64 n, qint64 k)
{
    return k * (items / n) + std::min(k, items % n);
}

void run(qint64 n, const std::function<void(qint64 k)> &work)
{
    if (n <= 0)
        return;
    const auto shared = std::make_shared<Shared>(n);
    // Runs range k unless someone already has.
    const auto attempt = [](Shared &s, qint64 k, const std::function<void(qint64)> &w) {
        {
            // Taken and counted at once: the call waits for every range taken.
            const std::lock_guard lock(s.mutex);
            if (s.taken[size_t(k)])
                return;
            s.taken[size_t(k)] = true;
            ++s.running;
        }
        try {
            w(k);
        } catch (...) {
            s.failures[size_t(k)] = std::current_exception();
        }
        const std::lock_guard lock(s.mutex);
        if (--s.running == 0)
            s.done.notify_all();
    };
    for (qint64 k = 1; k < n; ++k) {
        // A task that starts after the call has taken every range touches only `shared`.
        pool().start([shared, k, &work, attempt] { attempt(*shared, k, work); });
    }
    // Here too: range 0, then any the pool has not started (it may be busy with
    // another list).
    for (qint64 k = 0; k < n; ++k)
        attempt(*shared, k, work);
    {
        std::unique_lock lock(shared->mutex);
        shared->done.wait(lock, [&] { return shared->running == 0; });
    }
    for (const std::exception_ptr &failure : shared->failures)
        if (failure)
            std::rethrow_exception(failure);
}

} // namespace ParallelRanges
