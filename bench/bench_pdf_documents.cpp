// PDF documents: a 200-line sale invoice, the 5,000-line sales journal and the
// 5,000-row product list (its peers, libharu and reportlab, are in bench_pdf_peers).

#include "documents/liste_produits.h"
#include "pdf/journal_vente_pdf.h"
#include "pdf/vente_pdf.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QJsonObject>
#include <benchmark/benchmark.h>

namespace {

// Builds n invoice lines, each with a nested "produits" object holding the designation, a quantity
// cycling 1 to 7 (i % 7 + 1) and a unit price rising by one per line from 1250. The designation
// mixes accented letters, a typographic apostrophe and a dash with ASCII.
QJsonArray saleLines(int n)
{
    QJsonArray lines;
    for (int i = 0; i < n; ++i)
        lines.append(QJsonObject{
            {QStringLiteral("produits"),
             QJsonObject{{QStringLiteral("designation"), QStringLiteral("Crème d’arnica %1 — tube 50 g").arg(i)}}},
            {QStringLiteral("quantite"), i % 7 + 1},
            {QStringLiteral("prix_public"), 1250.0 + i}});
    return lines;
}

// Flat journal lines: every eleventh line (i = 0, 11, 22, …) has quantity -1, and the others cycle
// 1 to 5. For example, i = 3 gives 4 and i = 11 gives -1.
QJsonArray journalLines(int n)
{
    QJsonArray lines;
    for (int i = 0; i < n; ++i)
        lines.append(QJsonObject{{QStringLiteral("designation"), QStringLiteral("PRODUIT NUMERO %1 500 mg").arg(i)},
                                 {QStringLiteral("prix_public"), 1500 + i},
                                 {QStringLiteral("quantite"), i % 11 == 0 ? -1 : i % 5 + 1}});
    return lines;
}

// Rows start at id 1 and spread over twelve shelf names, "RAYON 0" to "RAYON 11". All of them
// share one expiry date.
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

void saleInvoice(benchmark::State &state)
{
    const QJsonArray lines = saleLines(int(state.range(0)));
    for (auto _ : state) {
        // Designated initializers must name the members in their declaration order (a C++20 rule),
        // so reordering the fields of the argument struct will break this call.
        QByteArray pdf = FactureVentePdf::build({.addressLine = QStringLiteral("Rue , Conakry , Guinée"),
                                                 .partyName = QStringLiteral("CLIENT"),
                                                 .partyTelephone = QStringLiteral("620"),
                                                 .invoiceDate = QStringLiteral("2024-05-01"),
                                                 .invoiceId = QStringLiteral("FV-1"),
                                                 .lines = lines,
                                                 .discount = 500,
                                                 .pharmacyName = QStringLiteral("Pharmacie"),
                                                 .pharmacyTelephone = QStringLiteral("622")});
        // Passing the data pointer to DoNotOptimize keeps the compiler from dropping a build whose
        // result is otherwise unused.
        benchmark::DoNotOptimize(pdf.data());
    }
    // Items are lines, so the reported rate is invoice lines per second over all iterations.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void salesJournal(benchmark::State &state)
{
    const QJsonArray lines = journalLines(int(state.range(0)));
    for (auto _ : state) {
        // The three numbers after the lines are positional, so they follow the argument struct's
        // member order.
        QByteArray pdf = JournalVentePdf::build({QStringLiteral("Avenue"), QStringLiteral("2024-05-01"),
                                                 QStringLiteral("2024-05-31"), QStringLiteral("Pharmacie"),
                                                 QStringLiteral("622"), lines, 1000, 0, 1000});
        benchmark::DoNotOptimize(pdf.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void productList(benchmark::State &state)
{
    const QJsonArray rows = products(int(state.range(0)));
    for (auto _ : state) {
        // A fixed date keeps the document the same from one run to the next, whatever day the
        // bench runs.
        QByteArray pdf = ListeProduits::build(rows, kPharmacy, QDate(2025, 3, 5));
        benchmark::DoNotOptimize(pdf.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

// Each Arg becomes state.range(0): 200 invoice lines, 5,000 journal lines and 5,000 products.
BENCHMARK(saleInvoice)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(salesJournal)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(productList)->Arg(5000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv); // fonts need a GUI application; the offscreen platform is enough
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
