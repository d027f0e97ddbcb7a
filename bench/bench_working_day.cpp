// Memory through a working day: the shell opens every page of its page table in turn,
// as a user switching pages does, ten rounds, against the stand-in server; the
// resident memory after the first round and after the tenth should stay within 5%.
#include "bench_support.h"
#include "core/config.h"
#include "core/store.h"
#include "core/widgets/navigation.h"
#include "core/widgets/startup.h"
#include "devserver.h"
#include "screens/admin/admin_layout.h"
#include "screens/admin/page_table.h"
#include "screens/app/myapp.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <cstdio>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// Lets the page's loads come back: runs the loop until the server has heard nothing
// for 150 ms (at most two seconds).
void settle(DevServer &server)
{
    QElapsedTimer clock, quiet;
    clock.start();
    quiet.start();
    qsizetype seen = server.requests().size();
    while (clock.elapsed() < 2000 && quiet.elapsed() < 150) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (server.requests().size() != seen) {
            seen = server.requests().size();
            quiet.restart();
        }
    }
}

double residentMb()
{
#if defined(__GLIBC__)
    malloc_trim(0); // what the allocator keeps free is not the pages' memory
#endif
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.value(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    startUp(app);
    QTemporaryDir dir;
    DevServer server;
    server.loadSeed();
    if (server.start() == 0) {
        std::printf("working day: the stand-in server could not listen\n");
        return 1;
    }
    BenchSupport::signIn(server, dir);
    if (const auto user = server.findById(QStringLiteral("users"), 1))
        LocalStore::instance().setUser(
            QString::fromUtf8(QJsonDocument(DevServer::publicUser(*user)).toJson(QJsonDocument::Compact)));

    MyApp window;
    window.resize(1366, 768);
    window.show();
    AppConfig::setBaseUrl(server.baseUrl());
    auto *shell = new AdminLayout;
    window.navigation()->push(shell);
    settle(server);

    const QList<PageTable::Entry> &pages = PageTable::entries();
    double afterFirst = 0, afterLast = 0;
    qsizetype answered = 0;
    constexpr int kRounds = 10;
    for (int round = 1; round <= kRounds; ++round) {
        for (const PageTable::Entry &entry : pages) {
            shell->onSubItemSelected(1, entry.label);
            settle(server);
        }
        answered += server.requests().size();
        server.clearRequests();
        settle(server);
        if (round == 1)
            afterFirst = residentMb();
        if (round == kRounds)
            afterLast = residentMb();
    }
    std::printf("working day: %lld pages a round, %d rounds, %lld requests answered\n",
                static_cast<long long>(pages.size()), kRounds, static_cast<long long>(answered));
    std::printf("resident memory after 1 round: %.0f MB, after %d: %.0f MB (%+.1f%%)\n", afterFirst, kRounds, afterLast,
                afterFirst > 0 ? (afterLast - afterFirst) * 100 / afterFirst : 0.0);
    return 0;
}
