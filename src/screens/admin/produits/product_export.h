#pragma once

#include "documents/product_sheet.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QPointer>
#include <QPushButton>
#include <functional>

class ApiProduitsService;

// One spreadsheet export of a product list: the feed that supplies the rows, the
// start of the suggested file name and the sheet's columns.
struct ProductExportVariant
{
    QString prefix;
    ProductSheet::Kind kind = ProductSheet::Kind::Products;
    QCoro::Task<QJsonArray> (ApiProduitsService::*feed)() = nullptr;
};

namespace ProductExports {
ProductExportVariant catalogue();  // produits-excel, "liste_produits_"
ProductExportVariant peremption(); // produits-peremption-excel, "liste_produits_peremption_"
ProductExportVariant perimes();    // produits-perimes-excel, "liste_produits_perimes_"
ProductExportVariant rupture();    // produits-rupture-excel, "liste_produits_rupture_"
ProductExportVariant vendus();     // produits-vendus-excel, "liste_produits_vendus_"

inline QString dialogTitle()
{
    return QStringLiteral("Enregistrer la liste des produits");
}
} // namespace ProductExports

// The "Exporter Excel" button of every product list and the export it starts.
// The export runs in an object of its own, not owned by the page: closing the
// page lets it finish (the dialog still opens and the file is still written) but
// it then shows no toast and leaves the page's flag alone.
class ProductExporter : public QPushButton
{
    Q_OBJECT
public:
    explicit ProductExporter(ProductExportVariant variant, QWidget *page);

    bool exporting() const { return m_exporting; }
    const ProductExportVariant &variant() const { return m_variant; }

    // `_exporterProduitsExcel`: starts an export unless one runs.
    void _exporterProduitsExcel();

    static QString idleText() { return QStringLiteral("Exporter Excel"); }
    static QString busyText() { return QStringLiteral("Exportation..."); }

private:
    friend class ProductExportJob;
    void setExporting(bool exporting);

    ProductExportVariant m_variant;
    bool m_exporting = false;
};
