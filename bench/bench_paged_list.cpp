// The list frame filling one page from a reply: the envelope read, the text cells
// computed and the widget cells (invoice link, chips, row buttons) built, as the
// unpaid sales list does for a page of 50 rows.
#include "core/widgets/kit/paged_list.h"
#include "screens/admin/ventes/vente_non_regler.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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

void BM_PagedListFillPage(benchmark::State &state)
{
    // The page with no server behind it: its own loads fail at once and leave the frame alone.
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

// The reading alone.
void BM_PagedReplyRead(benchmark::State &state)
{
    const QJsonObject r = reply(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto page = Kit::PagedReply::read(r, Kit::Envelope::TopLevel);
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
