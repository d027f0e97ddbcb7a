// The list frame filling one page from a reply, as the unpaid sales list does:
// the envelope read, the cells computed, the table laid out and the whole page
// painted once (what the user waits for between the reply and the rows on screen).
// 50 rows is a page of results; 500 and 20,000 are the large lists (a page of
// everything, or a server that ignores the paging).
#include "core/widgets/kit/paged_list.h"
#include "models/readable.h"
#include "screens/admin/ventes/vente_non_regler.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLayout>
#include <QPixmap>
#include <QScrollArea>
#include <QTableView>
#include <benchmark/benchmark.h>

namespace {

QJsonObject reply(int rows)
{
    QJsonArray data;
    for (int i = 1; i <= rows; ++i) {
        data.append(QJsonObject{
            {"id", i},
            {"identifiant", QStringLiteral("FV-2026-%1").arg(i, 4, 10, QLatin1Char('0'))},
            {"date_facture", "2026-12-01"},
            {"montant_total", 10000 + 250 * i},
            {"remise", i % 3 == 0 ? QJsonValue(QStringLiteral("500")) : QJsonValue(0)},
            {"totalReglements", 1000 * (i % 5)},
            {"date_remboursement", i % 2 ? QJsonValue(QStringLiteral("2026-12-30")) : QJsonValue()},
            {"rembourse", i % 4 == 1},
            {"client", QJsonObject{{"prenom", "FATOUMATA"}, {"nom", "CAMARA"}, {"telephone", "+224 620 00 00 01"}}},
            {"ligne_vente", QJsonArray{QJsonObject{{"produits", QJsonObject{{"designation", "PARACÉTAMOL 500MG"}}},
                                                   {"quantite", 2},
                                                   {"prix_public", 5000}}}},
        });
    }
    return QJsonObject{{"data", data}, {"current_page", 1}, {"last_page", 4}};
}

// Posted work the fill leaves behind (layout requests, widgets made after a
// paint, deferred deletes) done now, as the event loop would before the frame.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// From the reply to the painted page: fill, lay out, paint the page as the
// window shows it (1280 × 860).
void BM_PagedListReplyToPainted(benchmark::State &state)
{
    // The page with no server behind it: its own loads fail at once and leave the frame alone.
    VenteNonRegler page;
    page.resize(1280, 860);
    page.show();
    settle();
    const QJsonObject r = reply(static_cast<int>(state.range(0)));
    // One fill first: the fonts, styles and caches warm, as after the first page a user sees.
    page.list()->applyReply(r);
    settle();
    (void)page.grab();
    for (auto _ : state) {
        page.list()->applyReply(r);
        settle();
        QPixmap shot = page.grab();
        benchmark::DoNotOptimize(shot);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PagedListReplyToPainted)->Arg(50)->Arg(500)->Arg(20000)->Unit(benchmark::kMillisecond);

// The paint alone of a page already filled: what the page costs besides its rows.
void BM_PagedListPaintOnly(benchmark::State &state)
{
    VenteNonRegler page;
    page.resize(1280, 860);
    page.show();
    settle();
    page.list()->applyReply(reply(static_cast<int>(state.range(0))));
    settle();
    (void)page.grab();
    for (auto _ : state) {
        QPixmap shot = page.grab();
        benchmark::DoNotOptimize(shot);
    }
}
BENCHMARK(BM_PagedListPaintOnly)->Arg(50)->Unit(benchmark::kMillisecond);

// The fill alone (no layout, no paint), the figure this bench printed before.
void BM_PagedListFillPage(benchmark::State &state)
{
    VenteNonRegler page;
    page.resize(1280, 860);
    const QJsonObject r = reply(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        page.list()->applyReply(r);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PagedListFillPage)->Arg(50)->Unit(benchmark::kMillisecond);

// The reading alone, by the rule the sale lists read their rows with.
void BM_PagedReplyRead(benchmark::State &state)
{
    const QJsonObject r = reply(static_cast<int>(state.range(0)));
    const Kit::PagedReply::Keep keep = Readable::keeper(&Readable::sale);
    for (auto _ : state) {
        auto page = Kit::PagedReply::read(r, Kit::Envelope::TopLevel, keep);
        benchmark::DoNotOptimize(page);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PagedReplyRead)->Arg(50)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
