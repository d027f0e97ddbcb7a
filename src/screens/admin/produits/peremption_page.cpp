#include "screens/admin/produits/peremption_page.h"

#include "core/widgets/kit/paged_list.h"
#include "screens/admin/produits/product_export.h"
#include "screens/admin/produits/product_list.h"
#include "services/api_produits.h"

#include <QVBoxLayout>

PeremptionPage::PeremptionPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("peremptionPage"));
    m_actions = new ProductRowActions(this);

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
        m_actions->actionsColumn(),
    };

    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    m_list = new Kit::PagedListFrame(std::move(config), this);
    col->addWidget(m_list);
    m_actions->setFrame(m_list);
    m_exporter = new ProductExporter(ProductExports::peremption(), this);
    m_list->addToolbarWidget(m_exporter);

    // Shelves and page 1 at once, waiting for neither.
    m_actions->loadRayons();
    m_list->loadProduits();
}
