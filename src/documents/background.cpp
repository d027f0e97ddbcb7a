#include "documents/background.h"

#include "platform/pdf/pdf_layout.h"

#include <QCoroFuture>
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

namespace Documents {

namespace {
struct Gate
{
    QMutex mutex;
    QWaitCondition opened;
    bool held = false;
    int waiting = 0;
    std::atomic<int> finished{0};
};
Gate &gate()
{
    static Gate g;
    return g;
}

void passGate()
{
    Gate &g = gate();
    QMutexLocker lock(&g.mutex);
    if (!g.held)
        return;
    ++g.waiting;
    while (g.held)
        g.opened.wait(&g.mutex);
    --g.waiting;
}

struct Outcome
{
    QByteArray bytes;
    std::optional<std::string> error;
};
} // namespace

QCoro::Task<QByteArray> inBackground(std::function<QByteArray()> build)
{
    // Application fonts are added in the window's thread; the worker only resolves them.
    Pdf::fontFamily();
    auto promise = std::make_shared<QPromise<Outcome>>();
    QFuture<Outcome> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, build = std::move(build)] {
        passGate();
        Outcome result;
        try {
            result.bytes = build();
        } catch (const std::exception &e) {
            result.error = std::string(e.what());
        } catch (...) {
            result.error = std::string("Échec inconnu");
        }
        promise->addResult(std::move(result));
        promise->finish();
    });
    const Outcome outcome = co_await future;
    ++gate().finished;
    if (outcome.error)
        throw std::runtime_error(*outcome.error);
    co_return outcome.bytes;
}

void holdWorkers(bool hold)
{
    Gate &g = gate();
    QMutexLocker lock(&g.mutex);
    g.held = hold;
    if (!hold)
        g.opened.wakeAll();
}

int finished()
{
    return gate().finished.load();
}

int waiting()
{
    Gate &g = gate();
    QMutexLocker lock(&g.mutex);
    return g.waiting;
}

} // namespace Documents
