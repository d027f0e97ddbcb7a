/*
 * Configures the shared product list for products nearing expiry: the expiring-products service
 * call, a clock icon and title, a separate table card, and columns ending with the row actions.
 * After mounting the config with the expiry exporter, it starts loading the shelf options, then
 * the list.
 */
#include "screens/admin/produits/peremption_page.h"

#include "core/widgets/kit/paged_list.h"
#include "screens/admin/produits/product_export.h"
#include "screens/admin/produits/product_list.h"
#include "services/api_produits.h"

PeremptionPage::PeremptionPage(QWidget *parent)
    : ProductListPage(parent)
{
    setObjectName(QStringLiteral("peremptionPage"));
    // Unlike the expired-products page, no count chip, subtitle or custom empty panel is set, so
    // the base config's defaults apply.
    Kit::PagedListConfig config = ProductList::baseConfig(&ApiProduitsService::listeProduitPeremption);
    config.icon = Icons::Icon::Clock;
    config.title = QStringLiteral("Produits en cours de péremption");
    config.separateTableCard = true;
    // Plain cells in one style, square white rows, and the heading row alone when empty.
    config.tint = std::nullopt;
    config.roundedTable = false;
    config.emptyShowsHeader = true;
    config.columns = {
        ProductList::numberColumn(false),
        ProductList::shelfColumn(false),
        ProductList::designationColumn(QStringLiteral("DESIGNATIONS"), false),
        ProductList::quantiteColumn(),
        ProductList::prixPublicColumn(),
        ProductList::prixCessionColumn(false),
        ProductList::dateColumn(QStringLiteral("DATE PEREMPTION")),
        actions()->actionsColumn(),
    };

    mount(std::move(config), ProductExports::peremption());

    actions()->loadRayons();
    list()->load();
}
