// The till's handling of a product-search reply: the reply read into products,
// the products turned into options and the options put into the search field.
#include "core/http.h"
#include "core/widgets/kit/autocomplete_field.h"
#include "screens/admin/ventes/nouvelle_vente.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <benchmark/benchmark.h>

namespace {

ApiReply searchReply(int products)
{
    QJsonArray produits;
    for (int i = 1; i <= products; ++i) {
        produits.append(QJsonObject{
            {"id", i},
            {"designation", QStringLiteral("PRODUIT DE TEST N°%1 500MG COMPRIMÉS").arg(i)},
            {"prix_public", 1000 + 250 * (i % 40)},
            {"prix_cession", 700 + 200 * (i % 40)},
            {"quantite", i % 7 == 0 ? QJsonValue(QStringLiteral("12")) : QJsonValue(i % 300)},
            {"date_peremption", "2027-06-30"},
            {"rayon_id", 1 + i % 7},
            {"rayon",
             QJsonObject{{"id", 1 + i % 7}, {"rayons", "ANTALGIQUES"}, {"created_at", "2026-01-10T09:30:00.000000Z"}}},
            {"qrcode", QStringLiteral("MRV%1").arg(1000 + i)},
        });
    }
    QJsonArray modes;
    for (const char *m : {"Espèces", "Orange Money", "MTN Mobile Money", "Chèque", "Virement"})
        modes.append(QJsonObject{{"mode_paiements", QString::fromUtf8(m)}});
    ApiReply reply;
    reply.status = 200;
    reply.contentType = "application/json";
    reply.body = QJsonDocument(QJsonObject{{"produits", produits}, {"mode", modes}}).toJson(QJsonDocument::Compact);
    return reply;
}

void BM_TillSearchReply(benchmark::State &state)
{
    const ApiReply reply = searchReply(static_cast<int>(state.range(0)));
    Kit::AutocompleteField field;
    field.setRowPainter(Kit::AutocompleteField::productRowPainter());
    for (auto _ : state) {
        auto parsed = TillSearch::apply(reply, field);
        benchmark::DoNotOptimize(parsed);
        if (!parsed || field.options().size() != state.range(0))
            state.SkipWithError("reply not applied");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * reply.body.size());
}
BENCHMARK(BM_TillSearchReply)->Arg(500)->Unit(benchmark::kMicrosecond);

// The reading alone, without the field.
void BM_TillSearchRead(benchmark::State &state)
{
    const ApiReply reply = searchReply(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto parsed = TillSearch::read(reply);
        auto options = TillSearch::options(parsed ? parsed->produits : QList<QJsonObject>());
        benchmark::DoNotOptimize(options);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TillSearchRead)->Arg(500)->Unit(benchmark::kMicrosecond);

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
