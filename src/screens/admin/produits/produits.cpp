/*
 * Builds the catalogue page: a paged product list with shelf pills, prices, expiry dates and row
 * actions, plus a toolbar holding "Nouveau produit" and the export button side by side. An event
 * filter on the search card watches its inner width and flips the toolbar between one row and a
 * stacked layout at kToolbarBreakpoint. The creation dialog opens with the values it last handed
 * back through host.keep. The shelves and page 1 start loading together in the constructor.
 */
#include "screens/admin/produits/produits.h"

#include "core/widgets/icons.h"
#include "core/widgets/kit/paged_list.h"
#include "core/widgets/theme.h"
#include "screens/admin/produits/product_export.h"
#include "screens/admin/produits/product_list.h"
#include "services/api_produits.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ProduitsPage::ProduitsPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("produitsPage"));
    // The actions must exist before the configuration, because their ACTIONS column is one of its
    // columns. The frame is given to them only once it is built.
    m_actions = new ProductRowActions(this);

    Kit::PagedListConfig config = ProductList::baseConfig(&ApiProduitsService::listeProduits);
    config.icon = Icons::Icon::Inventory;
    config.title = QStringLiteral("Gestion des produits");
    config.bread = Kit::Banner::BrandToDark;
    config.columns = {
        Kit::ListColumn::number(),
        ProductList::shelfColumn(true),
        ProductList::designationColumn(QStringLiteral("DÉSIGNATIONS"), true),
        ProductList::quantiteColumn(),
        ProductList::prixPublicColumn(),
        ProductList::prixCessionColumn(true),
        ProductList::dateColumn(QStringLiteral("DATE PÉREMPTION")),
        m_actions->actionsColumn(),
    };
    config.emptyPanel = [] {
        return Kit::_buildEmptyState(Icons::Icon::Inventory, QStringLiteral("Aucun produit trouvé"));
    };

    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    m_frame = new Kit::PagedListFrame(std::move(config), this);
    col->addWidget(m_frame);
    m_actions->setFrame(m_frame);

    m_buttons = new QWidget;
    m_buttons->setObjectName(QStringLiteral("toolbarButtons"));
    auto *row = new QHBoxLayout(m_buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    m_nouveau = new QPushButton(QStringLiteral("Nouveau produit"), m_buttons);
    m_nouveau->setObjectName(QStringLiteral("nouveauProduitButton"));
    m_nouveau->setCursor(Qt::PointingHandCursor);
    m_nouveau->setFixedHeight(48);
    m_nouveau->setFont(Theme::font(14.5, QFont::DemiBold));
    m_nouveau->setIcon(Icons::icon(Icons::Icon::Plus, Qt::white, 18));
    m_nouveau->setStyleSheet(QStringLiteral("QPushButton { color: white; border: none; border-radius: 10px;"
                                            " padding: 0 18px; background: qlineargradient(x1:0, y1:0, x2:1, y2:0,"
                                            " stop:0 %1, stop:1 %2); }")
                                 .arg(Theme::brand.name(), Theme::darkGreen.name()));
    // The clicked flag is ignored, and so is the dialog returned.
    connect(m_nouveau, &QPushButton::clicked, this, [this] { _showProduitModal(); });
    // Both buttons get stretch 1. This only takes effect once the toolbar is folded and the
    // group's size policy is Preferred.
    m_exporter = new ProductExporter(ProductExports::catalogue(), m_buttons);
    row->addWidget(m_nouveau, 1);
    row->addWidget(m_exporter, 1);
    m_frame->addToolbarWidget(m_buttons);

    // The card whose inner width decides the toolbar's fold.
    m_card = m_frame->searchEdit()->parentWidget();
    m_card->installEventFilter(this);
    // The initial call sets the direction and the size policy, so m_folded matches the layout
    // before the first resize arrives.
    foldToolbar(false);

    // Shelves and page 1 at once, waiting for neither.
    QCoro::Task<> shelves = m_actions->loadRayons();
    Q_UNUSED(shelves);
    QCoro::Task<> first = m_frame->load(1, QString());
    Q_UNUSED(first);
}

ProductDialog *ProduitsPage::_showProduitModal()
{
    ProductDialogHost host = m_actions->dialogHost();
    QPointer<ProduitsPage> self(this);
    // The kept values outlive the dialog, so the next "Nouveau produit" starts from them. The
    // guard stops a late call from writing to a destroyed page.
    host.keep = [self](const ProductFormValues &values) {
        if (self)
            self->m_creation = values;
    };
    // Id 0 is used for creation. The shelves may still be unloaded if loadRayons has not finished
    // or has failed.
    auto *dialog = new ProductDialog(ProductDialog::Mode::Create, 0, m_creation, m_actions->shelves(), host, this);
    dialog->open();
    return dialog;
}

void ProduitsPage::foldToolbar(bool fold)
{
    m_folded = fold;
    m_frame->toolbarLayout()->setDirection(fold ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    // Folded, the two buttons share their line in equal halves; on one row they
    // keep their own width beside the search box.
    m_buttons->setSizePolicy(fold ? QSizePolicy::Preferred : QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Example: a card 800 pixels wide with 16-pixel side margins has an inner width of 768, which is
// below 780, so the toolbar folds. A card with no layout counts zero margins. The fold is redone
// only when it changes, and the event always goes on to the base filter.
bool ProduitsPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_card && event->type() == QEvent::Resize) {
        const QMargins m = m_card->layout() ? m_card->layout()->contentsMargins() : QMargins();
        const int inner = m_card->width() - m.left() - m.right();
        const bool fold = inner < kToolbarBreakpoint;
        if (fold != m_folded)
            foldToolbar(fold);
    }
    return QWidget::eventFilter(watched, event);
}
