#include "documents/background.h"

#include "core/off_thread.h"
#include "platform/pdf/pdf_layout.h"

namespace Documents {

namespace {
OffThread::Gate &gate()
{
    static OffThread::Gate g;
    return g;
}
} // namespace

QCoro::Task<QByteArray> inBackground(std::function<QByteArray()> build)
{
    // Application fonts are added in the window's thread; the worker only resolves them.
    Pdf::fontFamily();
    co_return co_await OffThread::run(std::move(build), {.gate = &gate()});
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
