/*
 * Builds what every product list shares: a paged-list configuration that fetches through
 * ApiProduitsService, column factories that read fields of each product record, and the texts and
 * form values for deleting and editing a row. ProductRowActions links the ACTIONS column to the
 * edit dialog and the delete confirmation. It keeps the shelves loaded for those dialogs and
 * reloads page 1 of its frame after a change. Its button callbacks, its confirmation callback and
 * its coroutines hold it through QPointer, so a click or reply that arrives after it is destroyed
 * does nothing. ProductListPage lays out the frame and export button, and hands the frame to the
 * actions once it exists.
 */
#include "screens/admin/produits/product_list.h"

#include "screens/admin/produits/product_export.h"

#include "core/api_error.h"
#include "core/format.h"
#include "core/widgets/kit/action_dialog.h"
#include "core/widgets/kit/ids.h"
#include "core/widgets/kit/request_step.h"
#include "core/widgets/notification.h"
#include "core/widgets/theme.h"
#include "models/product_pricing.h"
#include "models/readable.h"
#include "models/sales.h"
#include "screens/admin/produits/product_export.h"
#include "services/api_produits.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace ProductList {

namespace {

// The member-function pointer picks which list endpoint runs. The service is a local of this
// coroutine, built with the caller's owner, and lives until the awaited reply arrives. The
// QJsonObject reply comes back as a QJsonValue, the type the frame's fetch expects.
QCoro::Task<QJsonValue> fetchWith(ListRequest request, int page, QString search, QObject *owner)
{
    ApiProduitsService api(owner);
    co_return co_await (api.*request)(page, std::move(search));
}

} // namespace

Kit::PagedListConfig baseConfig(ListRequest request)
{
    Kit::PagedListConfig c;
    // The endpoint pointer is copied into the closure, so every page or search the frame asks for
    // goes to the same request.
    c.fetch = [request](int page, QString search, QObject *owner) {
        return fetchWith(request, page, std::move(search), owner);
    };
    c.envelope = Kit::Envelope::Meta;
    c.readable = Readable::keeper(&Readable::product);
    c.searchHint = QStringLiteral("Rechercher un médicament...");
    c.emptyTitle = QStringLiteral("Aucun produit trouvé");
    return c;
}

Kit::ListColumn numberColumn(bool grey)
{
    // The grey case keeps the kit's own number cell. The other case replaces the text builder with
    // a bare ListCell holding r.number, which carries no colour or weight and so takes the body
    // style.
    if (grey)
        return Kit::ListColumn::number();
    Kit::ListColumn c = Kit::ListColumn::number();
    c.text = [](const Kit::ListRow &r) { return Kit::ListCell(QString::number(r.number)); };
    return c;
}

Kit::ListColumn shelfColumn(bool pill, int width)
{
    // The pill variant draws the shelf name as a chip in dark green over the brand colour at 10%
    // opacity. The text variant is a plain cell built from Shelf::ofProduct on the same record.
    Kit::ListColumn c =
        pill ? Kit::ListColumn::cellColumn(QStringLiteral("RAYONS"), width,
                                           [](const Kit::ListRow &r) {
                                               Kit::ListCell pill = Kit::ListCell::chip(
                                                   Shelf::ofProduct(r.record), Theme::darkGreen,
                                                   Kit::withOpacity(Theme::brand, 0.10), 12, QFont::DemiBold, 13,
                                                   QMargins(14, 0, 14, 0), QStringLiteral("shelfPillLabel"));
                                               // The minimum keeps a very short or empty shelf name
                                               // from shrinking the chip below 28 by 26.
                                               pill.minimum = QSize(28, 26);
                                               return pill;
                                           })
             : Kit::ListColumn::textColumn(QStringLiteral("RAYONS"), width,
                                           [](const QJsonObject &p) { return Shelf::ofProduct(p); });
    // Short of room, the shelf goes smaller under the designation.
    c.folds = true;
    return c;
}

Kit::ListColumn designationColumn(const QString &header, bool semiBold, int width)
{
    Kit::ListColumn c;
    c.header = header;
    c.width = width;
    // The weight is fixed when the column is built. The cell's colour is left as an invalid
    // QColor.
    c.text = [semiBold](const Kit::ListRow &r) {
        return Kit::ListCell{Format::text(r.record.value(QLatin1String("designation"))), QColor(),
                             semiBold ? QFont::DemiBold : QFont::Normal};
    };
    return c;
}

Kit::ListColumn quantiteColumn(int width)
{
    // Shown as received, when it is a quantity at all.
    return Kit::ListColumn::textColumn(QStringLiteral("QTE"), width, [](const QJsonObject &p) {
        return Format::quantityText(p.value(QLatin1String("quantite")));
    });
}

Kit::ListColumn prixPublicColumn(int width)
{
    return Kit::ListColumn::money(QStringLiteral("PRIX PUBLIC"), width, [](const QJsonObject &p) {
        return Format::readAmount(p.value(QLatin1String("prix_public")));
    });
}

Kit::ListColumn prixCessionColumn(bool semiBold, int width)
{
    return Kit::ListColumn::money(
        QStringLiteral("PRIX CESSION"), width,
        [](const QJsonObject &p) { return Format::readAmount(p.value(QLatin1String("prix_cession"))); }, QColor(),
        semiBold ? QFont::DemiBold : QFont::Normal);
}

Kit::ListColumn dateColumn(const QString &header, int width)
{
    return Kit::ListColumn::textColumn(
        header, width, [](const QJsonObject &p) { return Format::text(p.value(QLatin1String("date_peremption"))); });
}

// For example, a designation "Sirop" gives "Supprimer Sirop ?".
QString deleteQuestion(const QJsonObject &row)
{
    return QStringLiteral("Supprimer ") + Format::text(row.value(QLatin1String("designation"))) + QStringLiteral(" ?");
}

QString deleteDetail(const QJsonObject &row)
{
    return QStringLiteral("Catégorie : ") + Shelf::ofProduct(row) + QStringLiteral(" — cette action est irréversible.");
}

ProductFormValues editValues(const QJsonObject &row)
{
    ProductFormValues v;
    v.designation = Format::text(row.value(QLatin1String("designation")));
    // Prices shown whole: the field holds digits only.
    const auto price = [&row](const char *key) {
        return ProductPricing::wholeText(Format::readAmount(row.value(QLatin1String(key))));
    };
    v.prixCession = price("prix_cession");
    v.prixPublic = price("prix_public");
    v.quantite = Format::quantityText(row.value(QLatin1String("quantite")));
    v.datePeremption = Format::text(row.value(QLatin1String("date_peremption")));
    v.qrcode = Format::text(row.value(QLatin1String("qrcode")));
    // The shelf id is read with readCount, in the same way as the row id elsewhere, so the edit
    // dialog can preselect the row's shelf.
    v.rayonId = Format::readCount(row.value(QLatin1String("rayon_id")));
    return v;
}

} // namespace ProductList

// The page is both the QObject parent, so the actions die with it, and the parent given to the
// dialogs and the confirmation.
ProductRowActions::ProductRowActions(QWidget *page)
    : QObject(page)
    , m_page(page)
{
}

Kit::ListColumn ProductRowActions::actionsColumn(int width)
{
    // The column's closures are kept by the frame's configuration and may run after this object is
    // gone. The QPointer turns such clicks into no-ops.
    QPointer<ProductRowActions> self(this);
    return Kit::ListColumn::actionsColumn(QStringLiteral("ACTIONS"), width, [self](const Kit::ListRow &r) {
        // The record is copied into each button, so Modifier and Supprimer act on the row as it
        // was when its cells were built.
        const QJsonObject record = r.record;
        return QList<Kit::RowAction>{
            Kit::RowAction::button(QStringLiteral("Modifier"), Theme::blue, QStringLiteral("modifierRowButton"),
                                   [self, record] {
                                       if (self)
                                           self->_showEditModal(record);
                                   }),
            Kit::RowAction::button(QStringLiteral("Supprimer"), Theme::danger, QStringLiteral("supprimerRowButton"),
                                   [self, record] {
                                       if (self)
                                           self->_confirmDelete(record);
                                   }),
        };
    });
}

QCoro::Task<> ProductRowActions::loadRayons()
{
    QPointer<ProductRowActions> self(this);
    try {
        // The temporary service lives until the awaited request completes. The self check comes
        // right after, because the page and this object may have been destroyed while the request
        // was in flight.
        const QJsonArray shelves = (co_await ApiProduitsService(this).listeRayon()).records;
        if (!self)
            co_return;
        m_shelves = shelves;
        // An edit dialog opened before the shelves arrived was given nothing, and it gets them
        // here. Only the latest edit dialog is tracked.
        if (m_dialog)
            m_dialog->setShelves(shelves);
    } catch (const std::exception &) {
        // The dialogs keep their spinner.
    }
}

ProductDialogHost ProductRowActions::dialogHost()
{
    ProductDialogHost host;
    // The frame is held weakly, so the dialog's callbacks do nothing once the list is gone.
    QPointer<Kit::PagedListFrame> frame(m_frame);
    host.setLoading = [frame](bool on) {
        if (frame)
            frame->setLoading(on);
    };
    // The reload is returned as a task, so the dialog can await it before it closes.
    host.reload = [frame]() { return reloadFirstPage(frame); };
    return host;
}

// Static, so the reload needs only the weak frame and never touches this object. Both paths yield
// nullopt, so the dialog never receives an error text from here.
QCoro::Task<std::optional<QString>> ProductRowActions::reloadFirstPage(QPointer<Kit::PagedListFrame> frame)
{
    if (!frame)
        co_return std::nullopt;
    // The list says itself when its reload fails (a toast over its rows, or its
    // failure state): nothing more for the dialog to say.
    co_await frame->reload(1);
    co_return std::nullopt;
}

ProductDialog *ProductRowActions::_showEditModal(const QJsonObject &row)
{
    // A row without a usable id opens nothing, and the caller gets nullptr.
    const std::optional<qint64> id = Kit::rowIdOrRefuse(row.value(QLatin1String("id")));
    if (!id)
        return nullptr;
    // m_shelves is passed as it stands, and it may still be unloaded. The dialog is parented to
    // the page, not to the list.
    auto *dialog = new ProductDialog(ProductDialog::Mode::Edit, *id, ProductList::editValues(row), m_shelves,
                                     dialogHost(), m_page);
    m_dialog = dialog;
    dialog->open();
    return dialog;
}

void ProductRowActions::_confirmDelete(const QJsonObject &row)
{
    const std::optional<qint64> id = Kit::rowIdOrRefuse(row.value(QLatin1String("id")));
    if (!id)
        return;
    QPointer<ProductRowActions> self(this);
    // The id is known to be set here and is copied into the callback, so confirming later still
    // deletes the right product.
    Kit::_confirmDelete(m_page, ProductList::deleteQuestion(row), ProductList::deleteDetail(row), [self, id] {
        if (self)
            self->_deleteProduit(*id);
    });
}

QCoro::Task<> ProductRowActions::_deleteProduit(qint64 id)
{
    QPointer<ProductRowActions> self(this);
    // Three outcomes follow the await. On a known failure only the toast is shown. On an unknown
    // outcome the toast is shown and page 1 is reloaded. On success the server's message is shown
    // and page 1 is reloaded.
    const Kit::Attempt<QString> done = co_await Kit::attempt(ApiProduitsService(this).deleteProduit(id));
    if (!self)
        co_return;
    if (!done.ok()) {
        showAppToast(ApiError::stripPrefix(done.failure), false);
        // The product may be deleted: the list the server holds is shown.
        if (done.unknown && m_frame) {
            // The reload goes back to page 1 and starts here without being awaited; the list
            // reports its own failure.
            QCoro::Task<> reload = m_frame->reload(1); // not waited for
            Q_UNUSED(reload);
        }
        co_return;
    }
    showAppToast(*done.value, true);
    if (m_frame) {
        QCoro::Task<> reload = m_frame->reload(1); // not waited for
        Q_UNUSED(reload);
    }
}

// The actions exist before mount, so a subclass can put actionsColumn() into its configuration
// before the frame is built.
ProductListPage::ProductListPage(QWidget *parent)
    : QWidget(parent)
    , m_actions(new ProductRowActions(this))
{
}

// Call mount once: it installs the page's only top-level layout. The frame is handed to the
// actions right after it is made. A page button is added before the exporter, so it sits between
// the search and the export.
void ProductListPage::mount(Kit::PagedListConfig config, const ProductExportVariant &exportVariant,
                            QWidget *beforeExport)
{
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    m_list = new Kit::PagedListFrame(std::move(config), this);
    col->addWidget(m_list);
    m_actions->setFrame(m_list);
    if (beforeExport)
        m_list->addToolbarWidget(beforeExport);
    m_exporter = new ProductExporter(exportVariant, this);
    m_list->addToolbarWidget(m_exporter);
}
