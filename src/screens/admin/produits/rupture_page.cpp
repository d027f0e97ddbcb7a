/*
 * Sets up the out-of-stock products page on the shared product list. It starts from
 * ProductList::baseConfig bound to listeProduitRupture, then changes the banner, table card, tint
 * and loading panel and picks its columns. mount receives the config and the rupture export.
 */
#include "screens/admin/produits/rupture_page.h"

#include "core/widgets/kit/containers.h"
#include "core/widgets/kit/paged_list.h"
#include "core/widgets/kit/shimmer.h"
#include "screens/admin/produits/product_export.h"
#include "screens/admin/produits/product_list.h"
#include "services/api_produits.h"

RupturePage::RupturePage(QWidget *parent)
    : ProductListPage(parent)
{
    setObjectName(QStringLiteral("rupturePage"));
    Kit::PagedListConfig config = ProductList::baseConfig(&ApiProduitsService::listeProduitRupture);
    config.icon = Icons::Icon::CartOff;
    config.title = QStringLiteral("Produits en rupture");
    config.bread = Kit::Banner::SolidBrand;
    config.separateTableCard = true;
    config.tint = std::nullopt;
    config.roundedTable = false;
    config.emptyShowsHeader = true;
    config.loadingPanel = [] { return Kit::_tableSkeletonLoader(55); };
    // No QTE column: the stock is shown in the exported sheet only.
    config.columns = {
        ProductList::numberColumn(false),
        ProductList::shelfColumn(false),
        ProductList::designationColumn(QStringLiteral("DESIGNATIONS"), false),
        ProductList::prixPublicColumn(),
        ProductList::prixCessionColumn(false),
        ProductList::dateColumn(QStringLiteral("DATE PEREMPTION")),
        actions()->actionsColumn(),
    };

    mount(std::move(config), ProductExports::rupture());

    // Both requests start here without being awaited: the row actions load their shelves and the
    // list loads its first page.
    actions()->loadRayons();
    list()->load();
}
