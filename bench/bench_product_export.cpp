// Exporting a 50,000-product list to XLSX, beside the same rows written by Python's
// openpyxl (its fastest, write-only mode) and by libxlsxwriter (C, constant-memory
// mode) in the same run.
#include "bench_support.h"
#include "documents/product_sheet.h"
#if defined(MIRVOLA_HAVE_LIBXLSXWRITER)
#include "peer_libxlsxwriter.h"
#endif

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <optional>

namespace {

constexpr int kProducts = 50000;
double g_ours = 0;     // seconds per export
double g_openpyxl = 0; // seconds per export

QJsonArray products()
{
    static const QJsonArray rows = [] {
        const QStringList shelves{"ANTIBIOTIQUES", "ANTALGIQUES", "ANTIPALUDÉENS", "VITAMINES", "DERMATOLOGIE"};
        QJsonArray a;
        for (int i = 1; i <= kProducts; ++i) {
            a.append(QJsonObject{
                {"id", i},
                {"designation", QStringLiteral("PRODUIT PHARMACEUTIQUE N°%1 COMPRIMÉS").arg(i)},
                {"prix_public", 1000 + i % 9000},
                {"prix_cession", 700.5 + i % 5000},
                {"quantite", i % 11 == 0 ? QJsonValue(QStringLiteral("12.0")) : QJsonValue(i % 400)},
                {"date_peremption", QStringLiteral("2027-%1-15").arg(i % 12 + 1, 2, 10, QLatin1Char('0'))},
                {"rayon", i % 13 == 0 ? QJsonValue(QJsonValue::Null)
                                      : QJsonValue(QJsonObject{{"id", i % 5 + 1}, {"rayons", shelves[i % 5]}})},
            });
        }
        return a;
    }();
    return rows;
}

void xlsxExport(benchmark::State &state)
{
    const QJsonArray rows = products();
    QElapsedTimer t;
    t.start();
    for (auto _ : state) {
        QByteArray bytes = ProductSheet::build(ProductSheet::Kind::Products, rows);
        benchmark::DoNotOptimize(bytes.data());
    }
    g_ours = t.nsecsElapsed() / 1e9 / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * kProducts);
}

// The same rows and cell kinds through openpyxl; the script times its own
// workbook build and save, not the interpreter's start or the JSON read.
const char *kScript = R"(
import json, sys, time, openpyxl
rows = json.load(open(sys.argv[1], encoding='utf-8'))
def whole(v):
    try: return int(float(str(v).strip()))
    except Exception: return 0
def dec(v):
    try: return float(str(v).strip())
    except Exception: return 0.0
start = time.perf_counter()
wb = openpyxl.Workbook(write_only=True)
ws = wb.create_sheet('Produits')
ws.append(['N°', 'RAYONS', 'DÉSIGNATIONS', 'QTE', 'PRIX PUBLIC', 'PRIX CESSION', 'DATE PÉREMPTION'])
for n, p in enumerate(rows, 1):
    r = p.get('rayon')
    ws.append([n, (r or {}).get('rayons') or '', p.get('designation') or '', whole(p.get('quantite')),
               dec(p.get('prix_public')), dec(p.get('prix_cession')), p.get('date_peremption') or ''])
wb.save(sys.argv[2])
print(time.perf_counter() - start)
)";

void openpyxlExport(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("rows.json"));
    {
        QFile f(input);
        f.open(QIODevice::WriteOnly);
        f.write(QJsonDocument(products()).toJson(QJsonDocument::Compact));
    }
    double total = 0;
    for (auto _ : state) {
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"), QString::fromUtf8(kScript), input, dir.filePath(QStringLiteral("out.xlsx"))});
        if (!p.waitForFinished(600000) || p.exitCode() != 0) {
            state.SkipWithError(p.readAllStandardError().constData());
            return;
        }
        const double seconds = p.readAllStandardOutput().trimmed().toDouble();
        state.SetIterationTime(seconds);
        total += seconds;
    }
    g_openpyxl = total / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * kProducts);
}

// Ours and libxlsxwriter in turns, each ending with the workbook in a file: ours
// reads the rows from the feed's records as the export does, the peer gets them
// read beforehand. Medians of 7, in nanoseconds of wall time and of the process's
// CPU time (ours writes a long list on several cores, the peer in one thread: the
// wall time is what the user waits, the CPU time what the machine spends).
#if defined(MIRVOLA_HAVE_LIBXLSXWRITER)
struct Figures
{
    qint64 oursWall = 0, peerWall = 0, oursCpu = 0, peerCpu = 0;
};

qint64 cpuNow()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

std::optional<Figures> besideLibxlsxwriter()
{
    const QJsonArray rows = products();
    const std::vector<PeerXlsx::Row> prepared = PeerXlsx::prepare(rows);
    QTemporaryDir dir;
    const QString oursPath = dir.filePath(QStringLiteral("ours.xlsx"));
    const QString peerPath = dir.filePath(QStringLiteral("peer.xlsx"));
    std::vector<qint64> oursWall, peerWall, oursCpu, peerCpu;
    const auto runOurs = [&] {
        const qint64 cpu = cpuNow();
        QElapsedTimer t;
        t.start();
        const QByteArray bytes = ProductSheet::build(ProductSheet::Kind::Products, rows);
        QFile f(oursPath);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            return false;
        f.close();
        oursWall.push_back(t.nsecsElapsed());
        oursCpu.push_back(cpuNow() - cpu);
        return true;
    };
    const auto runPeer = [&] {
        const qint64 cpu = cpuNow();
        const double seconds = PeerXlsx::write(prepared, peerPath, dir.path());
        if (seconds < 0)
            return false;
        peerCpu.push_back(cpuNow() - cpu);
        peerWall.push_back(qint64(seconds * 1e9));
        return true;
    };
    for (int round = 0; round < 7; ++round) {
        // Each goes first every other round.
        const bool ok = round % 2 == 0 ? runOurs() && runPeer() : runPeer() && runOurs();
        if (!ok)
            return std::nullopt;
    }
    using BenchSupport::median;
    return Figures{median(oursWall), median(peerWall), median(oursCpu), median(peerCpu)};
}
#endif

} // namespace

BENCHMARK(xlsxExport)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(openpyxlExport)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_ours > 0 && g_openpyxl > 0)
        std::printf("XLSX export of %d products: ours %.3f s, openpyxl %.3f s, %.1fx faster\n", kProducts, g_ours,
                    g_openpyxl, g_openpyxl / g_ours);
#if defined(MIRVOLA_HAVE_LIBXLSXWRITER)
    if (const std::optional<Figures> f = besideLibxlsxwriter())
        std::printf("XLSX export of %d products to a file: ours %.3f s, libxlsxwriter (constant memory) %.3f s, "
                    "%.1fx faster; CPU time ours %.3f s, libxlsxwriter %.3f s, %.1fx (median of 7, interleaved)\n",
                    kProducts, f->oursWall / 1e9, f->peerWall / 1e9, double(f->peerWall) / double(f->oursWall),
                    f->oursCpu / 1e9, f->peerCpu / 1e9, double(f->peerCpu) / double(f->oursCpu));
    else
        std::printf("XLSX export of %d products beside libxlsxwriter: the peer failed to write its workbook\n",
                    kProducts);
#else
    std::printf("XLSX export beside libxlsxwriter: skipped (libxlsxwriter was not found when the bench was built)\n");
#endif
    return 0;
}
