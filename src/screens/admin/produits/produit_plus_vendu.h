#pragma once

#include <QWidget>

class ProductExporter;
namespace Kit {
class PagedListFrame;
struct PagedListConfig;
} // namespace Kit

// The best sellers as the server ranks them, page by page, with their spreadsheet
// export. Rows carry no actions.
class ProduitPlusVendu : public QWidget
{
    Q_OBJECT
public:
    explicit ProduitPlusVendu(QWidget *parent = nullptr);

    Kit::PagedListFrame *list() const { return m_list; }
    ProductExporter *exporter() const { return m_exporter; }
    static Kit::PagedListConfig config();
    static QString emptyText() { return QStringLiteral("Aucun produit trouvé"); }

private:
    Kit::PagedListFrame *m_list;
    ProductExporter *m_exporter;
};
