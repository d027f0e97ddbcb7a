/*
 * Times turning a 200-line receipt into bytes; the cart is built once, before the loop, so only
 * toBytes is measured.
 */
#include "services/sale_receipt.h"

#include <benchmark/benchmark.h>

namespace {

SaleReceipt bigCart(int lines)
{
    SaleReceipt receipt;
    receipt.date = QStringLiteral("2024-05-14");
    for (int i = 0; i < lines; ++i) {
        // Long accented names wrap in their column, as the longest real names do.
        receipt.lines.append(SaleReceiptLine{QStringLiteral("Crème d’arnica %1 — tube 50 g, boîte de 2").arg(i),
                                             1250.0 + i, qint64(i % 7 + 1)});
    }
    receipt.remise = 5000;
    receipt.net = 1234567;
    return receipt;
}

void receiptBytes(benchmark::State &state)
{
    const SaleReceipt receipt = bigCart(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        QByteArray bytes = receipt.toBytes();
        benchmark::DoNotOptimize(bytes.data());
    }
    // Items are receipt lines, so the reported rate reads as lines per second, 200 per iteration
    // here.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(receiptBytes)->Arg(200);

BENCHMARK_MAIN();
