#include "screens/admin/produits/rupture_page.h"

#include "core/widgets/kit/paged_list.h"
#include "screens/admin/produits/product_export.h"
#include "screens/admin/produits/product_list.h"
#include "services/api_produits.h"

#include <QVBoxLayout>

RupturePage::RupturePage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("rupturePage"));
    m_actions = new ProductRowActions(this);

    Kit::PagedListConfig config = ProductList::baseConfig(&ApiProduitsService::listeProduitRupture);
    config.icon = Icons::Icon::CartOff;
    config.title = QStringLiteral("Produits en rupture");
    config.bread = Kit::BreadVariant::D;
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
        m_actions->actionsColumn(),
    };

    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    m_list = new Kit::PagedListFrame(std::move(config), this);
    col->addWidget(m_list);
    m_actions->setFrame(m_list);
    m_exporter = new ProductExporter(ProductExports::rupture(), this);
    m_list->addToolbarWidget(m_exporter);

    m_actions->loadRayons();
    m_list->loadProduits();
}
