// The product-list PDF beside its peers, each pair from the same run: libharu (native C,
// Liberation Sans embedded as we do) and Python reportlab at 5,000 rows, medians of
// interleaved runs; then the cost per row and the peak resident memory at 500, 5,000 and
// 50,000 rows, each size in a fresh process of its own, and the resident memory before
// and after the 50,000-row document.

#include "core/format.h"
#include "documents/liste_produits.h"
#ifdef MIRVOLA_HAVE_LIBHARU
#include "libharu_liste_produits.h"
#endif

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonObject>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <vector>

namespace {

// These are the same rows as the other PDF bench. A child process builds them itself, so each
// size's memory is counted in its own process.
QJsonArray products(int n)
{
    QJsonArray rows;
    for (int i = 1; i <= n; ++i)
        rows.append(QJsonObject{
            {QStringLiteral("rayon"), QJsonObject{{QStringLiteral("rayons"), QStringLiteral("RAYON %1").arg(i % 12)}}},
            {QStringLiteral("designation"), QStringLiteral("PRODUIT NUMERO %1 500 mg").arg(i)},
            {QStringLiteral("quantite"), i % 90},
            {QStringLiteral("prix_cession"), 1000 + i},
            {QStringLiteral("prix_public"), 1500 + i},
            {QStringLiteral("date_peremption"), QStringLiteral("2026-01-31")}});
    return rows;
}

const ListeProduits::Pharmacy kPharmacy{QStringLiteral("Pharmacie du Niger"),
                                        QStringLiteral("Avenue , Conakry , Guinée"),
                                        QStringLiteral("+224 622 00 11 22")};

// Our engine with the fixed header and date, so equal rows always give an equal document.
QByteArray mirvola(const QJsonArray &rows)
{
    return ListeProduits::build(rows, kPharmacy, QDate(2025, 3, 5));
}

#ifdef MIRVOLA_HAVE_LIBHARU
// The cells our document prints for each record, given to libharu ready made.
std::vector<LibharuListe::Row> cellTexts(const QJsonArray &records)
{
    std::vector<LibharuListe::Row> out;
    out.reserve(size_t(records.size()));
    int n = 0;
    for (const QJsonValue &v : records) {
        const QJsonObject r = v.toObject();
        // Format::text turns each JSON value into printable text, so libharu only lays out strings
        // and does no formatting of its own.
        const auto s = [](const QJsonValue &x) { return Format::text(x).toStdString(); };
        // The first cell is a running number from 1, counted here rather than read from the
        // record.
        out.push_back({std::to_string(++n),
                       s(r.value(QStringLiteral("rayon")).toObject().value(QStringLiteral("rayons"))),
                       s(r.value(QStringLiteral("designation"))), s(r.value(QStringLiteral("quantite"))),
                       s(r.value(QStringLiteral("prix_cession"))), s(r.value(QStringLiteral("prix_public"))),
                       s(r.value(QStringLiteral("date_peremption")))});
    }
    return out;
}

LibharuListe::Result libharu(const std::vector<LibharuListe::Row> &rows)
{
    // The fonts are read from files on every call. scaleChild takes a result with zero pages as
    // missing fonts and exits with 3.
    return LibharuListe::build(rows, MIRVOLA_BENCH_FONT_DIR "/LiberationSans-Regular.ttf",
                               MIRVOLA_BENCH_FONT_DIR "/LiberationSans-Bold.ttf");
}
#endif

// Resident and peak resident memory of this process, in MB.
double statusMb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // A matching line reads like "VmRSS:   123456 kB". After the field name comes a number in kB,
    // so 123456 / 1024 gives about 120.6 MB. If the field is absent or the file cannot be opened,
    // the result is 0.
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    // v is a copy, so sorting it leaves the caller's vector alone. For an even count this takes
    // the upper middle: with four values it returns the third.
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double cpuMs()
{
    timespec t{};
    // CLOCK_THREAD_CPUTIME_ID counts this thread's CPU time alone, so other threads and any wait
    // for a core are left out.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Wall time, and the CPU time of this thread (every engine here works on the calling thread
// alone): on a loaded machine the wall time mostly measures the wait for a core.
struct Times
{
    std::vector<double> wall, cpu;
    void add(const std::function<void()> &fn)
    {
        QElapsedTimer t;
        const double c = cpuMs();
        t.start();
        fn();
        wall.push_back(t.nsecsElapsed() / 1e6);
        cpu.push_back(cpuMs() - c);
    }
};

// Pages of one of our PDFs, read from its page tree.
int pageCount(const QByteArray &pdf)
{
    // Looks for the last page-tree node, then its "/Count " entry. It reads the next 12 bytes up
    // to a space or newline, so "/Count 250\n" gives 250. A missing node or count gives 0.
    const qsizetype at = pdf.lastIndexOf("/Type /Pages");
    const qsizetype count = at < 0 ? -1 : pdf.indexOf("/Count ", at);
    return count < 0 ? 0 : pdf.mid(count + 7, 12).split(' ').value(0).split('\n').value(0).toInt();
}

// Child mode: one size, one engine; prints "wall_ms peak_mb before_mb after_mb pages bytes warm_mb cpu_ms"
// (medians).
int scaleChild(const QString &engine, int n, int runs)
{
    // The rows are built before "before" is read, so the input is not part of the memory
    // differences.
    const QJsonArray rows = products(n);
    Times times;
    double before = 0, warm = 0, after = 0;
    int pages = 0;
    qsizetype bytes = 0;
    if (engine == QLatin1String("mirvola")) {
        before = statusMb("VmRSS:");
        mirvola(products(1)); // what the first document of a session loads once: fonts, the writer's tables
        // warm minus before is what that first one-row document added.
        warm = statusMb("VmRSS:");
        for (int i = 0; i < runs; ++i) {
            // Each run builds a fresh document; bytes and pages keep the last run's values.
            times.add([&] {
                const QByteArray pdf = mirvola(rows);
                bytes = pdf.size();
                pages = pageCount(pdf);
            });
        }
        // This is read after every run's document has gone out of scope, so after minus warm is
        // what the runs left resident.
        after = statusMb("VmRSS:");
    } else {
#ifdef MIRVOLA_HAVE_LIBHARU
        // The cells are prepared before "before" is read, as the rows are for our engine.
        const auto cells = cellTexts(rows);
        before = statusMb("VmRSS:");
        libharu(cellTexts(products(1))); // the same first one-row document as ours
        warm = statusMb("VmRSS:");
        for (int i = 0; i < runs; ++i) {
            times.add([&] {
                const LibharuListe::Result r = libharu(cells);
                bytes = qsizetype(r.pdf.size());
                pages = r.pages;
            });
        }
        after = statusMb("VmRSS:");
        if (pages == 0) {
            std::fprintf(stderr, "libharu made no page: are the fonts in " MIRVOLA_BENCH_FONT_DIR "?\n");
            return 3;
        }
#else
        // Exit code 2 marks a build without libharu. runChild treats any nonzero exit as a failed
        // child.
        return 2;
#endif
    }
    // VmHWM is the peak resident size over the process's life, so it includes the input and every
    // run. The printing order must match the indices runChild reads.
    std::printf("%.3f %.1f %.1f %.1f %d %lld %.1f %.3f\n", median(times.wall), statusMb("VmHWM:"), before, after, pages,
                static_cast<long long>(bytes), warm, median(times.cpu));
    return 0;
}

struct ChildFigures
{
    bool ok = false;
    double ms = 0, peak = 0, before = 0, after = 0, warm = 0, cpu = 0;
    int pages = 0;
};

ChildFigures runChild(const QString &engine, int n, int runs)
{
    QProcess p;
    // Runs this same executable with --scale, which main hands to scaleChild before any
    // comparison.
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--scale"), engine, QString::number(n), QString::number(runs)});
    ChildFigures f;
    // If the child runs past 600,000 ms or exits nonzero, ok stays false and every figure stays
    // zero.
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        return f;
    // The words are split on single spaces and read by position. Index 5, the byte count, is not
    // read.
    const QList<QByteArray> v = p.readAllStandardOutput().trimmed().split(' ');
    f.ok = v.size() >= 5;
    f.ms = v.value(0).toDouble();
    f.peak = v.value(1).toDouble();
    f.before = v.value(2).toDouble();
    f.after = v.value(3).toDouble();
    f.pages = v.value(4).toInt();
    f.warm = v.value(6).toDouble();
    f.cpu = v.value(7).toDouble();
    return f;
}

void compareAt5000()
{
    constexpr int kRows = 5000, kRounds = 7;
    const QJsonArray rows = products(kRows);
    mirvola(rows); // fonts loaded and caches warm, as for every later document of a session
    Times ours, harus;
    std::vector<double> labs;
    int ourPages = 0;
    qsizetype ourBytes = 0;
#ifdef MIRVOLA_HAVE_LIBHARU
    const auto cells = cellTexts(rows);
    int haruPages = 0;
    size_t haruBytes = 0;
#endif
    bool reportlab = true;
    const QString script = QStringLiteral(MIRVOLA_BENCH_DIR "/reportlab_liste_produits.py");
    QByteArray labBytes;
    // In each round every engine runs once, in turn, so a slow spell of the machine touches all of
    // them alike.
    for (int i = 0; i < kRounds; ++i) {
        ours.add([&] {
            const QByteArray pdf = mirvola(rows);
            ourBytes = pdf.size();
            ourPages = pageCount(pdf);
        });
#ifdef MIRVOLA_HAVE_LIBHARU
        harus.add([&] {
            const LibharuListe::Result r = libharu(cells);
            haruBytes = r.pdf.size();
            haruPages = r.pages;
        });
#endif
        // reportlab joins only the first 5 of the 7 rounds. Its first failure, whether a timeout
        // or a nonzero exit, turns it off for the rounds left.
        if (reportlab && i < 5) {
            QProcess py;
            // The script gets the row count and 1, and answers "seconds bytes". The seconds are
            // turned into milliseconds; the bytes are kept as text for the printout.
            py.start(QStringLiteral("/usr/bin/python3"), {script, QString::number(kRows), QStringLiteral("1")});
            if (!py.waitForFinished(600000) || py.exitCode() != 0) {
                reportlab = false;
                continue;
            }
            const QList<QByteArray> out = py.readAllStandardOutput().trimmed().split(' ');
            labs.push_back(out.value(0).toDouble() * 1000);
            labBytes = out.value(1);
        }
    }
    const double m = median(ours.wall), mc = median(ours.cpu);
    std::printf("product list %d rows, median of %d interleaved: Mirvola %.1f ms, CPU %.1f ms (%d pages, %lld bytes)\n",
                kRows, kRounds, m, mc, ourPages, static_cast<long long>(ourBytes));
#ifdef MIRVOLA_HAVE_LIBHARU
    // Divides the larger time by the smaller, so the factor is never below 1, and the word gives
    // the direction. Ours 40 ms against theirs 60 ms prints "1.50x faster".
    const auto ratio = [](double ours, double theirs) {
        return QByteArray::number(theirs >= ours ? theirs / ours : ours / theirs, 'f', 2) +
               (theirs >= ours ? "x faster" : "x slower");
    };
    const double h = median(harus.wall), hc = median(harus.cpu);
    std::printf("  libharu 2.3, Liberation Sans embedded: %.1f ms, CPU %.1f ms (%d pages, %zu bytes), Mirvola %s "
                "(CPU: %s)\n",
                h, hc, haruPages, haruBytes, ratio(m, h).constData(), ratio(mc, hc).constData());
#else
    std::printf("  libharu: not built (libhpdf-dev missing when configured), no peer line\n");
#endif
    if (reportlab && !labs.empty()) {
        const double r = median(labs);
        // r / m is how many times longer reportlab took. An m of 0 prints 0.0 instead of dividing
        // by zero.
        std::printf("  reportlab, median of %zu: %.1f ms (%s bytes), Mirvola %.1fx faster\n", labs.size(), r,
                    labBytes.constData(), m > 0 ? r / m : 0.0);
    } else {
        std::printf("  reportlab did not run\n");
    }
}

// At 5,000 rows each engine in fresh processes of its own, taken in turn, one document
// per process after a first one-row list (what a session loads once: for us the fonts).
void compareOwnProcesses()
{
#ifdef MIRVOLA_HAVE_LIBHARU
    constexpr int kRows = 5000, kRounds = 7;
    std::vector<double> ours, oursCpu, harus, harusCpu;
    // Each round starts one child per engine, ours first, each with one run, so every figure is a
    // single document after the one-row warm-up.
    for (int i = 0; i < kRounds; ++i) {
        const ChildFigures o = runChild(QStringLiteral("mirvola"), kRows, 1);
        const ChildFigures h = runChild(QStringLiteral("libharu"), kRows, 1);
        // One failed child abandons the whole comparison, not just that round.
        if (!o.ok || !h.ok) {
            std::printf("product list %d rows, own processes: a measuring process failed\n", kRows);
            return;
        }
        ours.push_back(o.ms);
        oursCpu.push_back(o.cpu);
        harus.push_back(h.ms);
        harusCpu.push_back(h.cpu);
    }
    // A ratio h / m above 1 means libharu took longer than we did.
    const double m = median(ours), mc = median(oursCpu), h = median(harus), hc = median(harusCpu);
    std::printf("product list %d rows, one document per process, median of %d interleaved: Mirvola %.1f ms (CPU %.1f), "
                "libharu %.1f ms (CPU %.1f): libharu / Mirvola %.2f (CPU %.2f)\n",
                kRows, kRounds, m, mc, h, hc, m > 0 ? h / m : 0.0, mc > 0 ? hc / mc : 0.0);
#endif
}

void scaling()
{
    constexpr int kRuns = 5;
    double perRow5000 = 0, cpuPerRow5000 = 0;
    // The sizes go in rising order, so the 5,000-row figures exist before the 50,000-row line
    // compares against them.
    for (int n : {500, 5000, 50000}) {
        const ChildFigures ours = runChild(QStringLiteral("mirvola"), n, kRuns);
#ifdef MIRVOLA_HAVE_LIBHARU
        const ChildFigures haru = runChild(QStringLiteral("libharu"), n, kRuns);
#else
        const ChildFigures haru;
#endif
        // A failure of our child skips the size entirely. A failure of the libharu child only
        // drops its part of the line.
        if (!ours.ok) {
            std::printf("product list %d rows: the measuring process failed\n", n);
            continue;
        }
        // Milliseconds times 1000 over the row count gives microseconds per row: 250 ms for 5,000
        // rows is 50 us/row.
        const double perRow = ours.ms * 1000 / n, cpuPerRow = ours.cpu * 1000 / n;
        if (n == 5000) {
            perRow5000 = perRow;
            cpuPerRow5000 = cpuPerRow;
        }
        std::printf("product list %d rows, own process, median of %d: Mirvola %.1f ms (%.2f us/row), CPU %.1f ms "
                    "(%.2f us/row",
                    n, kRuns, ours.ms, perRow, ours.cpu, cpuPerRow);
        // +10% here means each of the 50,000 rows cost a tenth more than a row at 5,000.
        if (n == 50000 && perRow5000 > 0 && cpuPerRow5000 > 0)
            std::printf("; per row %+.1f%% on 5,000, CPU %+.1f%%", (perRow / perRow5000 - 1) * 100,
                        (cpuPerRow / cpuPerRow5000 - 1) * 100);
        std::printf("), peak RSS %.0f MB, %d pages", ours.peak, ours.pages);
        if (haru.ok)
            std::printf("; libharu %.1f ms, CPU %.1f ms (%.2f us/row), peak RSS %.0f MB", haru.ms, haru.cpu,
                        haru.cpu * 1000 / n, haru.peak);
        std::printf("\n");
        // before, after and warm all come from our 50,000-row child, which made kRuns documents.
        if (n == 50000)
            std::printf("resident memory before PDF: %.0f MB, after: %.0f MB (%+.0f%%; %d documents of 50,000 rows; "
                        "%.0f MB once a first one-row list has loaded the fonts)\n",
                        ours.before, ours.after, ours.before > 0 ? (ours.after / ours.before - 1) * 100 : 0.0, kRuns,
                        ours.warm);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv); // fonts need a GUI application; the offscreen platform is enough
    const QStringList args = app.arguments();
    // Child mode needs --scale followed by the engine, the row count and the run count. Text that
    // is not a number reads as 0.
    if (args.size() >= 5 && args.at(1) == QLatin1String("--scale"))
        return scaleChild(args.at(2), args.at(3).toInt(), args.at(4).toInt());
    // "--own" or "--scaling" alone: that part only.
    const bool all = args.size() < 2;
    if (all)
        compareAt5000();
    if (all || args.contains(QLatin1String("--own")))
        compareOwnProcesses();
    if (all || args.contains(QLatin1String("--scaling")))
        scaling();
    return 0;
}
