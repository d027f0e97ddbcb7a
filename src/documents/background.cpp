#include "documents/background.h"

#include "core/off_thread.h"
#include "platform/pdf/pdf_layout.h"

#include <QCoreApplication>
#include <QThreadPool>

namespace Documents {

namespace {
OffThread::Gate &gate()
{
    static OffThread::Gate g;
    return g;
}

// A pool of their own: Qt's raster painting splits its work over the global pool
// and waits for it, so a document in that pool would hold the window's paints back
// (and on one core, a paint waiting behind a held document would never end).
QThreadPool *pool()
{
    static QThreadPool *const p = [] {
        auto *made = new QThreadPool(QCoreApplication::instance());
        made->setMaxThreadCount(2);
        return made;
    }();
    return p;
}
} // namespace

QCoro::Task<QByteArray> inBackground(std::function<QByteArray()> build)
{
    // Application fonts are added in the window's thread; the worker only resolves them.
    Pdf::fontFamily();
    co_return co_await OffThread::run(std::move(build), {.pool = pool(), .gate = &gate()});
}

void holdWorkers(bool hold)
{
    gate().hold(hold);
}

int finished()
{
    return gate().finished();
}

int waiting()
{
    return gate().waiting();
}

} // namespace Documents
