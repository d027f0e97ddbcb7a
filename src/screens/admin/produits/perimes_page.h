#pragma once

#include <QCoroTask>
#include <QWidget>

class ProductExporter;
class ProductRowActions;
class QPushButton;
namespace Kit {
class PagedListFrame;
}

// Products whose expiry date has passed, page by page, and the withdrawal of every
// expired product from the stock.
class PerimesPage : public QWidget
{
    Q_OBJECT
public:
    explicit PerimesPage(QWidget *parent = nullptr);

    Kit::PagedListFrame *list() const { return m_list; }
    ProductRowActions *actions() const { return m_actions; }
    ProductExporter *exporter() const { return m_exporter; }
    QPushButton *retirerButton() const { return m_retirer; }

    // The confirmation says what the request does: it withdraws every expired
    // product, not only those the page shows.
    static QString retraitQuestion()
    {
        return QStringLiteral("Êtes-vous sûr de vouloir retirer du stock tous les produits périmés de la "
                              "pharmacie, y compris ceux qui ne sont pas affichés ?");
    }

    void _confirmRetrait();

private:
    QCoro::Task<> retirer();

    ProductRowActions *m_actions;
    Kit::PagedListFrame *m_list;
    ProductExporter *m_exporter;
    QPushButton *m_retirer;
};
