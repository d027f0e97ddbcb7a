#pragma once

#include "core/widgets/kit/paged_list.h"
#include "screens/admin/produits/product_dialog.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <optional>

class ApiProduitsService;
class ProductExporter;
struct ProductExportVariant;

// The product lists (catalogue, expiring, expired, out of stock) as configurations
// of the one paged-list frame, and the row actions they share.
namespace ProductList {

using ListRequest = QCoro::Task<QJsonObject> (ApiProduitsService::*)(int, QString);

// What every product list has in common: its request through ApiProduitsService,
// paging under `meta`, loading bars kept through a failed load, the medicine
// search hint. Pages add their banner, columns and panels.
Kit::PagedListConfig baseConfig(ListRequest request);

// Cells, by column. `plain` cells are in the body style only.
// N°: the row's position on the page, grey or in the body style.
Kit::ListColumn numberColumn(bool grey);
Kit::ListColumn shelfColumn(bool pill, int width = 170);
Kit::ListColumn designationColumn(const QString &header, bool semiBold, int width = 0);
Kit::ListColumn quantiteColumn(int width = 80);
Kit::ListColumn prixPublicColumn(int width = 130);
Kit::ListColumn prixCessionColumn(bool semiBold, int width = 130);
Kit::ListColumn dateColumn(const QString &header, int width = 175);

// The delete confirmation's texts for a row.
QString deleteQuestion(const QJsonObject &row);
QString deleteDetail(const QJsonObject &row);

// The edit dialog's values for a row: prices and quantity as the text received.
ProductFormValues editValues(const QJsonObject &row);

} // namespace ProductList

// The row actions of a product list, and the shelves its dialogs offer: "Modifier"
// opens the edit dialog, "Supprimer" the delete confirmation; each change reloads
// page 1 with the search field's text. Owned by its page.
class ProductRowActions : public QObject
{
    Q_OBJECT
public:
    explicit ProductRowActions(QWidget *page);

    // The frame is made after the columns that call back here.
    void setFrame(Kit::PagedListFrame *frame) { m_frame = frame; }
    Kit::PagedListFrame *frame() const { return m_frame; }

    // The ACTIONS column: "Modifier" (blue) and "Supprimer" (red), 6 pixels apart.
    Kit::ListColumn actionsColumn(int width = 230);

    // `loadRayons`: a failure leaves the shelves unloaded.
    QCoro::Task<> loadRayons();
    const std::optional<QJsonArray> &shelves() const { return m_shelves; }

    // `_showEditModal` on a row's values.
    ProductDialog *_showEditModal(const QJsonObject &row);
    // `_confirmDelete` for a row; "Supprimer" runs `_deleteProduit`.
    void _confirmDelete(const QJsonObject &row);
    QCoro::Task<> _deleteProduit(qint64 id);

    // What a product dialog asks of the list: its loading bars and the reload of
    // page 1 with the search text, awaited.
    ProductDialogHost dialogHost();

private:
    static QCoro::Task<std::optional<QString>> reloadFirstPage(QPointer<Kit::PagedListFrame> frame);

    QWidget *m_page;
    QPointer<Kit::PagedListFrame> m_frame;
    std::optional<QJsonArray> m_shelves;
    QPointer<ProductDialog> m_dialog;
};

// A page made of one product list: the frame, its row actions and its export
// button after the search field. The page configures the frame, with the
// actions column from `actions()`, then mounts it.
class ProductListPage : public QWidget
{
    Q_OBJECT
public:
    Kit::PagedListFrame *list() const { return m_list; }
    ProductRowActions *actions() const { return m_actions; }
    ProductExporter *exporter() const { return m_exporter; }

protected:
    explicit ProductListPage(QWidget *parent = nullptr);
    // `beforeExport`: a toolbar button of the page's own, between the search and the export.
    void mount(Kit::PagedListConfig config, const ProductExportVariant &exportVariant, QWidget *beforeExport = nullptr);

private:
    ProductRowActions *m_actions;
    Kit::PagedListFrame *m_list = nullptr;
    ProductExporter *m_exporter = nullptr;
};
