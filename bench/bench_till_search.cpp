// The till's handling of a product-search reply: the reply read into products,
// the products turned into options and the options put into the search field;
// and the whole way from a keystroke in the search field to the painted options,
// against the stand-in server in this process.
#include "bench_support.h"
#include "core/config.h"
#include "core/http.h"
#include "core/store.h"
#include "core/widgets/kit/autocomplete_field.h"
#include "devserver.h"
#include "screens/admin/shared/product_rows.h"
#include "screens/admin/ventes/nouvelle_vente.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

using BenchSupport::median;

namespace {

// Builds a 200 JSON reply with `products` products and five payment modes; every seventh product
// gives quantite as the string "12" rather than a number, so reading meets both forms.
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
    // The compact body is what SetBytesProcessed counts, so the byte rate follows this encoding's
    // size.
    reply.body = QJsonDocument(QJsonObject{{"produits", produits}, {"mode", modes}}).toJson(QJsonDocument::Compact);
    return reply;
}

void BM_TillSearchReply(benchmark::State &state)
{
    const ApiReply reply = searchReply(static_cast<int>(state.range(0)));
    // The field is made once, outside the timed loop, with the product row painter the till uses,
    // so its construction is not timed.
    Kit::AutocompleteField field;
    field.setRowPainter(Shared::productRowPainter());
    for (auto _ : state) {
        // As the till reads a search: the body decoded, the products read, the options put in.
        const ProductSearchReply parsed = ProductSearchReply::read(Http::decodeJson(reply), false);
        TillSearch::fill(parsed, field);
        benchmark::DoNotOptimize(parsed);
        // With Arg(500), the field must hold exactly 500 options after the fill, or the run is
        // reported as an error.
        if (field.options().size() != state.range(0))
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
    // The same decode and read as above, with options built but never given to a field, so the gap
    // between the two benchmarks is the field's share.
    for (auto _ : state) {
        const ProductSearchReply parsed = ProductSearchReply::read(Http::decodeJson(reply), false);
        auto options = TillSearch::options(parsed.produits);
        benchmark::DoNotOptimize(options);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TillSearchRead)->Arg(500)->Unit(benchmark::kMicrosecond);

// Rows for the server's produits table: every quantite is a number and every product sits on rayon
// 1, with no nested rayon object.
QJsonArray catalogue(int products)
{
    QJsonArray rows;
    for (int i = 1; i <= products; ++i)
        rows.append(QJsonObject{
            {"id", i},
            {"designation", QStringLiteral("PRODUIT DE TEST N°%1 500MG COMPRIMÉS").arg(i)},
            {"prix_public", 1000 + 250 * (i % 40)},
            {"prix_cession", 700 + 200 * (i % 40)},
            {"quantite", i % 300},
            {"date_peremption", "2027-06-30"},
            {"rayon_id", 1},
            {"qrcode", QStringLiteral("MRV%1").arg(1000 + i)},
        });
    return rows;
}

// Notes the first paint of the option panel once it offers every product.
class PanelPaintWatch : public QObject
{
public:
    Kit::AutocompleteField *field = nullptr;
    int expected = 0;
    bool painted = false;

protected:
    // A paint counts only on an object named autocompletePopup and only once the field holds
    // `expected` options, so a paint before the reply's options are in does not end the timing;
    // returning false lets every event reach its target.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->objectName() == QLatin1String("autocompletePopup") && field &&
            field->options().size() == expected)
            painted = true;
        return false;
    }
};

struct KeystrokeFigures
{
    std::vector<qint64> total;   // keystroke to painted options
    // Holds -1 for an iteration in which no matching request arrived.
    std::vector<qint64> request; // keystroke to the request reaching the server (the search's debounce)
};

// Filled by the keystroke benchmark and read by main after every benchmark has run.
KeystrokeFigures g_figures;

// The till against the stand-in server with `products` products matching the search:
// each keystroke completes "PRODUIT", and the time runs until the panel is painted.
void BM_TillKeystrokeToPaintedOptions(benchmark::State &state)
{
    const int products = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    DevServer server;
    server.loadSeed();
    server.setTable(QStringLiteral("produits"), catalogue(products));
    // A port of 0 from start means the server is not listening.
    if (server.start() == 0) {
        state.SkipWithError("stand-in server could not listen");
        return;
    }
    // Signed in before the page is built, so the page's first loads already carry the token.
    BenchSupport::signIn(server, dir);

    QWidget window;
    window.resize(1280, 900);
    auto *col = new QVBoxLayout(&window);
    col->setContentsMargins(0, 0, 0, 0);
    auto *page = new NouvelleVentePage(&window);
    col->addWidget(page);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        state.SkipWithError("window not shown");
        return;
    }
    auto *field = page->findChild<Kit::AutocompleteField *>(QStringLiteral("searchEdit"));
    // Lets the requests the page makes on opening finish before any timing starts.
    QTest::qWait(500); // the page's own first loads
    field->setFocus();

    PanelPaintWatch watch;
    watch.field = field;
    watch.expected = products;
    qApp->installEventFilter(&watch);
    QElapsedTimer clock;
    qint64 requestAt = -1;
    // Only the first request to that path after the clock starts is kept, thanks to the requestAt
    // < 0 check; the loop resets it each iteration.
    QObject::connect(&server, &DevServer::requestReceived, &server, [&](const RecordedRequest &r) {
        if (r.path == QLatin1String("produits-ventes-02") && requestAt < 0)
            requestAt = clock.nsecsElapsed();
    });

    for (auto _ : state) {
        // Panel closed, options cleared and "PRODUI" typed, with its events processed, before the
        // clock starts, so the timed T alone completes "PRODUIT".
        field->closePopup();
        field->clearOptions();
        field->setText(QStringLiteral("PRODUI"));
        QCoreApplication::processEvents();
        watch.painted = false;
        requestAt = -1;
        clock.start();
        QTest::keyClick(field, Qt::Key_T);
        // Events are run in slices of at most 1 ms, so the paint is noticed soon after it happens.
        while (!watch.painted)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        const qint64 ns = clock.nsecsElapsed();
        state.SetIterationTime(double(ns) / 1e9);
        g_figures.total.push_back(ns);
        g_figures.request.push_back(requestAt);
    }
    qApp->removeEventFilter(&watch);
}
BENCHMARK(BM_TillKeystrokeToPaintedOptions)->Arg(500)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

} // namespace

int main(int argc, char **argv)
{
    // Offscreen unless a platform is already chosen; it must be set before QApplication is built,
    // since that picks the platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    if (!g_figures.total.empty()) {
        const qint64 total = median(g_figures.total);
        // Each median is taken separately: a median total of 320 ms and a median request of 300 ms
        // print 300 ms of debounce and 20 ms for the rest.
        const qint64 request = median(g_figures.request);
        // The 500 in the text matches the benchmark's only argument.
        std::printf("till keystroke to painted options, 500 products: %.1f ms (%.1f ms of it the search's "
                    "debounce, %.1f ms request, reply and painting)\n",
                    total / 1e6, request / 1e6, (total - request) / 1e6);
    }
    benchmark::Shutdown();
    return 0;
}
