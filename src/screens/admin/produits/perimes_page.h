#pragma once

#include "screens/admin/produits/product_list.h"

#include <QCoroTask>

class QPushButton;

// Products whose expiry date has passed, page by page, and the withdrawal of every
// expired product from the stock.
class PerimesPage : public ProductListPage
{
    Q_OBJECT
public:
    explicit PerimesPage(QWidget *parent = nullptr);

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

    QPushButton *m_retirer;
};
