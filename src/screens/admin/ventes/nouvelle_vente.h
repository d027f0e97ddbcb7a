#pragma once

#include "core/http.h"
#include "core/widgets/kit/autocomplete_field.h"
#include "models/sales.h"
#include "screens/admin/ventes/sale_product_row.h"
#include "services/sale_receipt.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <QWidget>
#include <optional>

class PrintReceiptBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class SaleCartCard;

namespace Kit {
class RequiredDropdown;
}

// The handling of a product-search reply, apart from the network so that it can
// be measured and checked on its own.
namespace TillSearch {
// The reply of `produits-ventes-02`; throws ApiError when the status is not 200
// or the body has another shape.
ProductSearchReply read(const ApiReply &reply);
// One option per product, in order: the designation as text, the product as record.
QList<Kit::AutocompleteField::Option> options(const QList<QJsonObject> &produits);
// Reads the reply and fills the field's options with it; when it cannot be read
// the field offers nothing and the error is thrown on.
ProductSearchReply apply(const ApiReply &reply, Kit::AutocompleteField &field);
} // namespace TillSearch

// The counter sale ("Nouvelle vente"): products found from the keyboard go into
// the server-side cart, and the sale is validated in one request, optionally
// printing its receipt.
class NouvelleVentePage : public QWidget
{
    Q_OBJECT
public:
    explicit NouvelleVentePage(QWidget *parent = nullptr);
    ~NouvelleVentePage() override;

    static constexpr int kSearchDelayMs = 300;
    static constexpr int kFocusDelayMs = 100;

    bool isLoading() const { return m_loading; }
    QList<QJsonObject> results() const { return m_row->results(); }
    std::optional<qint64> selectedProduct() const { return m_row->selectedProduct(); }
    QStringList modeLabels() const { return m_modeLabels; }
    int modeNumber() const { return m_modeNumber; }
    SaleCartCard *cart() const { return m_cart; }

    QCoro::Task<> _chargerDonneesInitiales();
    QCoro::Task<> _chargerModesPaiement();
    void _onRechercheProduit(const QString &text);
    QCoro::Task<> _rechercherProduits(QString text);
    void _selectionnerProduit(const QJsonObject &product);
    QCoro::Task<> _ajouterAuPanier();
    void _calculerMontantNet();
    QCoro::Task<> submitVente();
    QCoro::Task<> _imprimerFacture();
    // The receipt of the lines shown, with the sale date, discount and net.
    SaleReceipt _genererRecu() const;

private:
    QWidget *buildContent();
    QWidget *buildProductCard();
    QWidget *buildValidationCard();
    void setModeLabels(const QStringList &labels);

    // State
    bool m_loading = true;
    QStringList m_modeLabels;
    int m_modeNumber = 1;
    bool m_modesLoading = false;
    QString m_saleType;
    bool m_submitting = false;

    QStackedWidget *m_stack = nullptr;
    SaleProductRow *m_row = nullptr;
    SaleCartCard *m_cart = nullptr;
    Kit::RequiredDropdown *m_type = nullptr;
    QLineEdit *m_remise = nullptr;
    QLineEdit *m_net = nullptr;
    QLineEdit *m_date = nullptr;
    QComboBox *m_mode = nullptr;
    QPushButton *m_valider = nullptr;
    PrintReceiptBox *m_imprimer = nullptr;
};
