#pragma once

#include "core/http.h"
#include "core/widgets/kit/autocomplete_field.h"
#include "models/sales.h"
#include "screens/admin/ventes/sale_form.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>

// The handling of a product-search reply, apart from the network so that it can
// be measured and checked on its own.
namespace TillSearch {
// One option per product, in order: the designation as text, the product as record.
QList<Kit::AutocompleteField::Option> options(const QList<QJsonObject> &produits);
// Fills the field's options with a reply read.
void fill(const ProductSearchReply &parsed, Kit::AutocompleteField &field);
} // namespace TillSearch

// The counter sale ("Nouvelle vente"): products found from the keyboard go into
// the server-side cart, and the sale is validated in one request, optionally
// printing its receipt.
class NouvelleVentePage : public SaleFormPage
{
    Q_OBJECT
public:
    explicit NouvelleVentePage(QWidget *parent = nullptr);
    ~NouvelleVentePage() override;

    static constexpr int kSearchDelayMs = 300;

    QCoro::Task<> _chargerDonneesInitiales();
    void _onRechercheProduit(const QString &text);
    QCoro::Task<> _rechercherProduits(QString text);
    void _calculerMontantNet() override;

protected:
    QWidget *buildValidationCard() override;
    QCoro::Task<QStringList> modesRequest() override;
    QList<QPair<const QLineEdit *, QString>> amountFields() const override;
    QCoro::Task<WriteReply> sendSale() override;
    void resetAmounts() override;
};
