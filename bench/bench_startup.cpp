// Start to the first painted frame: the sign-in window beside a minimal Qt Widgets
// window, in one run. Two ratios of medians are printed at the end: the window
// alone (created, shown, painted once, in this process), and the whole start (the
// client program itself beside the minimal window program built with it, each a
// new process up to its first painted frame, same platform plugin).
#include "bench_support.h"
#include "core/widgets/theme.h"
#include "screens/app/myapp.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

using BenchSupport::median;

// Process starts of each program, alternately: enough for a steady median on a
// machine doing other work.
constexpr int kStarts = 41;

namespace {

// Notes the first paint of the window or of anything inside it: a window whose
// children cover it gets no paint of its own.
class PaintWatch : public QObject
{
public:
    QWidget *window = nullptr;
    bool painted = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->window() == window)
            painted = true;
        return false;
    }
};

template <class Make> qint64 firstPaintNs(Make make)
{
    QElapsedTimer timer;
    timer.start();
    QWidget *window = make();
    const qint64 made = timer.nsecsElapsed();
    PaintWatch watch;
    watch.window = window;
    qApp->installEventFilter(&watch);
    window->resize(1000, 800);
    window->show();
    while (!watch.painted)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const qint64 ns = timer.nsecsElapsed();
    qApp->removeEventFilter(&watch);
    delete window;
    // What the window left behind (deferred deletions, its timers' last calls) is
    // not the next window's cost.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    if (qEnvironmentVariableIsSet("BENCH_SAMPLES"))
        std::fprintf(stderr, "%.2f ms (made in %.2f ms)\n", ns / 1e6, made / 1e6);
    return ns;
}

QWidget *minimalWindow()
{
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->addWidget(new QLabel(QStringLiteral("Connexion")));
    col->addWidget(new QPushButton(QStringLiteral("Connexion")));
    return w;
}

QWidget *signInWindow()
{
    return new MyApp;
}

void BM_MinimalWindowFirstPaint(benchmark::State &state)
{
    for (auto _ : state)
        state.SetIterationTime(double(firstPaintNs(minimalWindow)) / 1e9);
}
BENCHMARK(BM_MinimalWindowFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_SignInWindowFirstPaint(benchmark::State &state)
{
    for (auto _ : state)
        state.SetIterationTime(double(firstPaintNs(signInWindow)) / 1e9);
}
BENCHMARK(BM_SignInWindowFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The processor time a process has used so far, its live threads (Linux): for a
// program that does not say its own.
qint64 cpuNs(qint64 pid)
{
    qint64 total = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks.filePath(task + QStringLiteral("/schedstat")));
        if (stat.open(QIODevice::ReadOnly))
            total += stat.readAll().split(' ').value(0).toLongLong();
    }
    return total;
}

struct Start
{
    qint64 ns = 0;    // to the "first frame" line
    qint64 cpuNs = 0; // processor time used by then, all threads: steadier than the wall clock on a busy machine
    int libraries = 0;
};

// Starts `program` (the client, or the minimal window) up to its "first frame"
// line, with the shared libraries it had mapped then.
Start processStart(const QString &program, const QString &configHome, const QString &platform, const QString &display)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MIRVOLA_FIRST_FRAME"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    if (!display.isEmpty())
        env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    child.setProcessEnvironment(env);
    child.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    child.start(program, QStringList());
    while (!child.canReadLine() && child.state() != QProcess::NotRunning)
        child.waitForReadyRead(5000);
    Start start;
    start.ns = timer.nsecsElapsed();
    const bool framed = child.readLine().trimmed() == "first frame";
    // Its own count of processor time, sent right after: it holds the threads
    // that have already ended, which /proc no longer lists.
    while (framed && !child.canReadLine() && child.state() != QProcess::NotRunning)
        child.waitForReadyRead(5000);
    const QByteArray cpu = child.readLine().trimmed();
    start.cpuNs = cpu.startsWith("cpu ") ? cpu.mid(4).toLongLong() : cpuNs(child.processId());
    QFile maps(QStringLiteral("/proc/%1/maps").arg(child.processId()));
    QSet<QByteArray> objects;
    if (maps.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : maps.readAll().split('\n')) {
            const qsizetype slash = line.indexOf('/');
            if (slash >= 0 && line.contains(".so"))
                objects.insert(line.mid(slash));
        }
    }
    start.libraries = int(objects.size());
    child.kill();
    child.waitForFinished(5000);
    return start;
}

// The client and the minimal window started alternately, each to its first frame.
void compareStarts(const QString &configHome, const QString &platform, const QString &display)
{
    std::vector<qint64> minimalStart, clientStart, minimalCpu, clientCpu;
    Start minimalRun, clientRun;
    for (int i = 0; i < kStarts; ++i) {
        // Each goes first every other time: the second of a pair finds the libraries
        // they share warmer in the caches.
        if (i % 2 == 0) {
            minimalRun = processStart(QStringLiteral(MIRVOLA_MINIMAL_WINDOW), configHome, platform, display);
            clientRun = processStart(QStringLiteral(MIRVOLA_CLIENT), configHome, platform, display);
        } else {
            clientRun = processStart(QStringLiteral(MIRVOLA_CLIENT), configHome, platform, display);
            minimalRun = processStart(QStringLiteral(MIRVOLA_MINIMAL_WINDOW), configHome, platform, display);
        }
        minimalStart.push_back(minimalRun.ns);
        clientStart.push_back(clientRun.ns);
        minimalCpu.push_back(minimalRun.cpuNs);
        clientCpu.push_back(clientRun.cpuNs);
    }
    const QString where = display.isEmpty() ? platform : platform + QStringLiteral(" on Xvfb");
    std::printf("start to first paint, client sign-in / minimal window (median of %d, %s): %.2fx (%.1f ms / %.1f ms)\n",
                kStarts, qPrintable(where), double(median(clientStart)) / double(median(minimalStart)),
                median(clientStart) / 1e6, median(minimalStart) / 1e6);
    std::printf("processor time to first paint, client sign-in / minimal window (%s): %.2fx (%.1f ms / %.1f ms)\n",
                qPrintable(where), double(median(clientCpu)) / double(median(minimalCpu)), median(clientCpu) / 1e6,
                median(minimalCpu) / 1e6);
    std::printf("shared libraries mapped at the first frame (%s): client %d, minimal window %d\n", qPrintable(where),
                clientRun.libraries, minimalRun.libraries);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Theme::loadFonts();
    Theme::apply(app);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The ratio, from alternating runs so that both see the same machine load.
    std::vector<qint64> minimal;
    std::vector<qint64> signIn;
    for (int i = 0; i < 15; ++i) {
        minimal.push_back(firstPaintNs(minimalWindow));
        signIn.push_back(firstPaintNs(signInWindow));
    }
    std::printf("first paint, sign-in window / minimal window: %.2fx (%.1f ms / %.1f ms)\n",
                double(median(signIn)) / double(median(minimal)), median(signIn) / 1e6, median(minimal) / 1e6);
    // From a process's start to its first painted frame: the client and the
    // minimal window, alternately; on the platform of this run, then on a real X
    // server when the machine has Xvfb: what a desktop's user waits for.
    QTemporaryDir configHome;
    compareStarts(configHome.path(), qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen")), {});
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        std::printf("start to first paint on an X server: no Xvfb on this machine (scripts/setup installs it)\n");
    } else {
        QProcess server;
        server.setStandardErrorFile(QProcess::nullDevice());
        // -displayfd: the server picks a free display and writes its number once it listens.
        server.start(xvfb,
                     {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                      QStringLiteral("1920x1080x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        while (!server.canReadLine() && server.state() != QProcess::NotRunning)
            server.waitForReadyRead(5000);
        const QByteArray number = server.readLine().trimmed();
        if (number.isEmpty())
            std::printf("start to first paint on an X server: Xvfb did not start\n");
        else
            compareStarts(configHome.path(), QStringLiteral("xcb"), QStringLiteral(":") + QString::fromLatin1(number));
        server.terminate();
        server.waitForFinished(5000);
    }
    benchmark::Shutdown();
    return 0;
}
