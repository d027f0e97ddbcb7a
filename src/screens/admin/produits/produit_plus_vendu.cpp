/*
 * Shows the best-selling products in a paged list with a spreadsheet export button in its toolbar.
 * The rows come from the top level of the server reply and carry no id, so they offer no row
 * actions. The configuration is a static function and can be built without a page. The constructor
 * builds the frame from it, adds the exporter and starts loading straight away.
 */
#include "screens/admin/produits/produit_plus_vendu.h"

#include "core/format.h"
#include "core/widgets/kit/containers.h"
#include "core/widgets/kit/labels.h"
#include "core/widgets/kit/paged_list.h"
#include "core/widgets/kit/shimmer.h"
#include "core/widgets/theme.h"
#include "models/readable.h"
#include "screens/admin/produits/product_export.h"
#include "screens/admin/produits/product_list.h"
#include "services/api_produits.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// The service is a temporary built with the frame's owner, and it stays alive until the awaited
// request finishes.
QCoro::Task<QJsonValue> fetchBestSellers(int page, QString search, QObject *owner)
{
    co_return co_await ApiProduitsService(owner).listeProduitPlusVendu(page, std::move(search));
}

QString textOf(const QJsonObject &row, const char *key)
{
    return Format::text(row.value(QLatin1String(key)));
}

} // namespace

Kit::PagedListConfig ProduitPlusVendu::config()
{
    Kit::PagedListConfig c;
    c.icon = Icons::Icon::TrendUp;
    c.title = QStringLiteral("Produits plus vendus");
    c.bread = Kit::Banner::SolidBrand;
    // fetchBestSellers captures nothing, so a plain function pointer fills the fetch slot.
    c.fetch = &fetchBestSellers;
    c.envelope = Kit::Envelope::TopLevel;
    // A best seller is a product's totals, without an id of its own.
    c.readable = Readable::keeper(&Readable::bestSeller);
    // A failed load ends the loading state: the previous rows, or the empty line.
    c.searchHint = QStringLiteral("Rechercher un médicament...");
    c.separateTableCard = true;
    c.tint = std::nullopt;
    c.loadingPanel = [] { return Kit::_tableSkeletonLoader(55); };
    // A new panel is built each time the frame asks for one. Its line uses the same emptyText()
    // the class exposes.
    c.emptyPanel = [] {
        auto *panel = new QWidget;
        auto *col = new QVBoxLayout(panel);
        QLabel *line = Kit::plainLabel(emptyText(), Theme::font(14), Theme::textGrey, panel);
        line->setObjectName(QStringLiteral("emptyLineLabel"));
        line->setAlignment(Qt::AlignCenter);
        line->setMinimumHeight(80);
        col->addWidget(line);
        return panel;
    };
    // The shelf comes from the row's own "rayons" text rather than Shelf::ofProduct, and the
    // amount from "montant_total": a best-seller row holds totals, not a product record. The
    // number column uses the body style, not grey.
    c.columns = {
        ProductList::numberColumn(false),
        Kit::ListColumn::textColumn(QStringLiteral("RAYONS"), 200,
                                    [](const QJsonObject &r) { return textOf(r, "rayons"); }),
        Kit::ListColumn::textColumn(QStringLiteral("DESIGNATIONS"), 0,
                                    [](const QJsonObject &r) { return textOf(r, "designation"); }),
        Kit::ListColumn::textColumn(
            QStringLiteral("QTE"), 120,
            [](const QJsonObject &r) { return Format::quantityText(r.value(QStringLiteral("quantite"))); }),
        Kit::ListColumn::money(
            QStringLiteral("MONTANT"), 180,
            [](const QJsonObject &r) { return Format::readAmount(r.value(QStringLiteral("montant_total"))); }),
    };
    return c;
}

ProduitPlusVendu::ProduitPlusVendu(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("produitPlusVenduPage"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    m_list = new Kit::PagedListFrame(config(), this);
    col->addWidget(m_list);
    m_exporter = new ProductExporter(ProductExports::vendus(), this);
    m_list->addToolbarWidget(m_exporter);
    // The first load starts only after the exporter is in the toolbar, so the page is complete
    // when rows arrive.
    m_list->load();
}
