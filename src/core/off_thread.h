#pragma once

// Work that would hold the window's thread (decoding a large reply, drawing a long
// document) runs in a worker, and the caller resumes in its own thread with the value.
// The function gets copies of what it needs: implicitly shared Qt values are safe to
// copy; it touches no widget and no object of the caller's thread.

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <QMutex>
#include <QPromise>
#include <QThreadPool>
#include <QWaitCondition>
#include <atomic>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

namespace OffThread {

// Test seam: while held, the work that passes this gate waits in its worker before it
// starts, so a test sees the caller's busy state and can close the caller meanwhile.
// `waiting()` counts the workers held now; `finished()` the results handed back so far.
class Gate
{
public:
    void hold(bool hold);
    int waiting() const;
    int finished() const { return m_finished.load(); }

    void pass();
    void handedBack() { ++m_finished; }

private:
    mutable QMutex m_mutex;
    QWaitCondition m_opened;
    bool m_held = false;
    int m_waiting = 0;
    std::atomic<int> m_finished{0};
};

struct Options
{
    QThreadPool *pool = nullptr; // the global pool when null
    Gate *gate = nullptr;
};

// Runs fn() in a worker and resumes the caller in its own thread with its value. An
// exception thrown by fn comes back as std::runtime_error with its text. Give fn as a
// named value moved in, never a temporary: GCC 12 destroys a temporary handed to a
// coroutine twice.
template <typename Fn> auto run(Fn fn, Options options = {}) -> QCoro::Task<std::invoke_result_t<Fn &>>
{
    using T = std::invoke_result_t<Fn &>;
    struct Outcome
    {
        std::optional<T> value;
        std::optional<std::string> error;
    };
    // Shared with the worker: a caller gone meanwhile leaves it to the worker to free.
    auto outcome = std::make_shared<Outcome>();
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> future = promise->future();
    promise->start();
    QThreadPool *pool = options.pool ? options.pool : QThreadPool::globalInstance();
    pool->start([promise, outcome, gate = options.gate, fn = std::move(fn)]() mutable {
        if (gate)
            gate->pass();
        try {
            outcome->value.emplace(fn());
        } catch (const std::exception &e) {
            outcome->error = std::string(e.what());
        } catch (...) {
            outcome->error = std::string("Échec inconnu");
        }
        promise->finish();
    });
    co_await future;
    if (options.gate)
        options.gate->handedBack();
    if (outcome->error)
        throw std::runtime_error(*outcome->error);
    co_return std::move(*outcome->value);
}

} // namespace OffThread
