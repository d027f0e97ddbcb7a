// How long the window's event loop stops while a long document is made: a 5 ms timer
// ticks in the window's thread and the longest gap between two ticks is the stall.
// The documents go through the worker the pages use; the copy of the data each page
// makes first runs in the window's thread, as on the page, and the export starts from
// its feed's reply (50,000 products, read aside as the request layer reads it).
#include "bench_support.h"
#include "core/http.h"
#include "documents/background.h"
#include "documents/product_sheet.h"
#include "pdf/journal_vente_pdf.h"

#include <QApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using BenchSupport::median;

namespace {

std::vector<QJsonObject> journalRecords(int n)
{
    std::vector<QJsonObject> lines;
    lines.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        lines.push_back(QJsonObject{{QStringLiteral("designation"), QStringLiteral("PRODUIT NUMERO %1 500 mg").arg(i)},
                                    {QStringLiteral("prix_public"), 1500 + i},
                                    {QStringLiteral("quantite"), i % 11 == 0 ? -1 : i % 5 + 1}});
    return lines;
}

QJsonArray products(int n)
{
    const QStringList shelves{"ANTIBIOTIQUES", "ANTALGIQUES", "ANTIPALUDÉENS", "VITAMINES", "DERMATOLOGIE"};
    QJsonArray a;
    for (int i = 1; i <= n; ++i)
        a.append(QJsonObject{
            {"id", i},
            {"designation", QStringLiteral("PRODUIT PHARMACEUTIQUE N°%1 COMPRIMÉS").arg(i)},
            {"prix_public", 1000 + i % 9000},
            {"prix_cession", 700.5 + i % 5000},
            {"quantite", i % 400},
            {"date_peremption", QStringLiteral("2027-%1-15").arg(i % 12 + 1, 2, 10, QLatin1Char('0'))},
            {"rayon", QJsonObject{{"id", i % 5 + 1}, {"rayons", shelves[i % 5]}}},
        });
    return a;
}

// `step` runs in the window's thread once the timer ticks, as the page's step does,
// and sets `done` at its end.
qint64 longestStall(const std::function<QCoro::Task<>(bool &done)> &step)
{
    QElapsedTimer clock;
    qint64 last = 0, longest = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    bool done = false;
    QTimer::singleShot(20, [&] {
        QCoro::Task<> t = step(done);
        Q_UNUSED(t);
    });
    clock.start();
    tick.start();
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The step after the document (the page's toast, the dialog) comes with the next tick.
    const qint64 end = clock.nsecsElapsed() + 10'000'000;
    while (clock.nsecsElapsed() < end)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return longest;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::vector<QJsonObject> records = journalRecords(5000);
    ApiReply feed;
    feed.status = 200;
    feed.contentType = "application/json";
    feed.body = QJsonDocument(products(50000)).toJson(QJsonDocument::Compact);
    std::vector<qint64> journal, sheet;
    for (int run = 0; run < 5; ++run) {
        journal.push_back(longestStall([&records](bool &done) -> QCoro::Task<> {
            QJsonArray lines; // the page's copy of its lines
            for (const QJsonObject &l : records)
                lines.append(l);
            // Named, not a temporary of the awaited call (GCC 12 destroys those twice).
            std::function<QByteArray()> build = [lines] {
                return JournalVentePdf::build({QStringLiteral("Avenue"), QStringLiteral("2024-05-01"),
                                               QStringLiteral("2024-05-31"), QStringLiteral("Pharmacie"),
                                               QStringLiteral("622"), lines, 1000, 0, 1000});
            };
            co_await Documents::inBackground(std::move(build));
            done = true;
        }));
        // From the feed's reply as it arrives: its reading, the rows kept, the sheet.
        sheet.push_back(longestStall([&feed](bool &done) -> QCoro::Task<> {
            const QJsonValue value = co_await Http::decodeJsonAside(feed);
            // The records kept in the worker, as the export keeps them.
            const QJsonArray rows = value.toArray();
            std::function<QByteArray()> build = [rows] {
                return ProductSheet::build(ProductSheet::Kind::Products, rows);
            };
            co_await Documents::inBackground(std::move(build));
            done = true;
        }));
    }
    std::printf("longest stall while making the 5,000-line sales journal PDF: %lld ms\n",
                static_cast<long long>(median(journal) / 1'000'000));
    std::printf("longest stall while making the 50,000-product XLSX export: %lld ms\n",
                static_cast<long long>(median(sheet) / 1'000'000));
    return 0;
}
