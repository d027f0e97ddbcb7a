// Start to the first painted frame: the sign-in window beside a minimal Qt Widgets
// window built the same way, in one run. Two ratios of medians are printed at the
// end: the window alone (created, shown, painted once, in this process), and the
// whole start (a new process of this program up to its first painted frame).
#include "bench_support.h"
#include "core/widgets/startup.h"
#include "core/widgets/theme.h"
#include "screens/app/myapp.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <vector>

using BenchSupport::median;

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

// A new process of this program that shows one window and says "painted" on its
// first paint: the whole start (loading, application, fonts, theme, window).
int firstPaintChild(int argc, char **argv, bool signIn)
{
    QApplication app(argc, argv);
    QWidget *window = nullptr;
    if (signIn) {
        startUp(app);
        window = new MyApp;
    } else {
        window = minimalWindow();
    }
    PaintWatch watch;
    watch.window = window;
    app.installEventFilter(&watch);
    window->resize(1000, 800);
    window->show();
    while (!watch.painted)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::fputs("painted\n", stdout);
    std::fflush(stdout);
    std::_Exit(0); // the teardown is not part of the start
}

qint64 processStartNs(const QString &kind)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--first-paint-child=") + kind});
    while (!child.canReadLine() && child.state() != QProcess::NotRunning)
        child.waitForReadyRead(5000);
    const qint64 ns = timer.nsecsElapsed();
    child.waitForFinished(5000);
    return ns;
}

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg.startsWith("--first-paint-child="))
            return firstPaintChild(argc, argv, arg.endsWith("=signin"));
    }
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
    // From a process's start to its first painted frame, each in a new process.
    std::vector<qint64> minimalStart;
    std::vector<qint64> signInStart;
    for (int i = 0; i < 11; ++i) {
        minimalStart.push_back(processStartNs(QStringLiteral("minimal")));
        signInStart.push_back(processStartNs(QStringLiteral("signin")));
    }
    std::printf("start to first paint, sign-in window / minimal window: %.2fx (%.1f ms / %.1f ms)\n",
                double(median(signInStart)) / double(median(minimalStart)), median(signInStart) / 1e6,
                median(minimalStart) / 1e6);
    benchmark::Shutdown();
    return 0;
}
