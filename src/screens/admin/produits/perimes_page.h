#pragma once

#include "screens/admin/produits/product_list.h"

#include <QCoroTask>
#include <QJsonObject>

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
    // product, not only those the page shows, and names each of them.
    static QString retraitQuestion(int count)
    {
        return count == 1 ? QStringLiteral("Êtes-vous sûr de vouloir retirer du stock le produit périmé suivant ?")
                          : QStringLiteral("Êtes-vous sûr de vouloir retirer du stock les %1 produits périmés "
                                           "suivants, y compris ceux qui ne sont pas affichés ?")
                                .arg(count);
    }
    // One line of the confirmation's list.
    static QString retraitLine(const QJsonObject &product);

    // Reads every expired product (the spreadsheet's list), then asks.
    void _confirmRetrait();
    bool isListing() const { return m_listing; }

private:
    QCoro::Task<> listerEtConfirmer();
    QCoro::Task<> retirer();

    QPushButton *m_retirer;
    bool m_listing = false;
};
