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

// The credit sale ("Ventes à Crédits"): the till's server-side cart sold to a
// named client, with the amount received, what remains and the repayment date,
// in one `ventes-store-credit` request.
class VenteCreditPage : public QWidget
{
    Q_OBJECT
public:
    explicit VenteCreditPage(QWidget *parent = nullptr);
    ~VenteCreditPage() override;

    static constexpr int kSearchDelayMs = 350;
    static constexpr int kFocusDelayMs = 100;
    static constexpr int kMinSearchLength = 2;

    bool isLoading() const { return m_loading; }
    bool isSearching() const { return m_row->isSearching(); }
    QList<QJsonObject> results() const { return m_row->results(); }
    std::optional<qint64> selectedProduct() const { return m_row->selectedProduct(); }
    std::optional<qint64> selectedClient() const { return m_selectedClient; }
    QList<QJsonObject> clients() const { return m_clients; }
    QStringList modeLabels() const { return m_modeLabels; }
    int modeNumber() const { return m_modeNumber; }
    SaleCartCard *cart() const { return m_cart; }

    QCoro::Task<> _chargerProduits();
    QCoro::Task<> fetchPaymentModes();
    QCoro::Task<> fetchClients();
    void _onRechercheProduit(const QString &text);
    void _selectionnerProduit(const QJsonObject &product);
    void _selectionnerClient(const QJsonObject &client);
    QCoro::Task<> _ajouterAuPanier();
    void _calculerMontantNet();
    void _calculerMontantRestant();
    QCoro::Task<> submitVente();
    SaleReceipt _genererRecu() const;

    // The text of a client option: prenom, a space, nom (a missing part counts empty).
    static QString clientText(const QJsonObject &client);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildContent();
    QWidget *buildProductCard();
    QWidget *buildValidationCard();
    QCoro::Task<> _rechercherProduits(quint64 serial, QString text);
    void applyResults(QList<QJsonObject> produits);
    void setModeLabels(const QStringList &labels);
    void finishLoading();

    // State
    bool m_loading = true;
    QList<QJsonObject> m_clients;
    std::optional<qint64> m_selectedClient;
    QStringList m_modeLabels;
    int m_modeNumber = 1;
    bool m_modesLoading = false;
    bool m_clientsLoading = false;
    bool m_clientsFailed = false;
    QString m_saleType;
    bool m_submitting = false;

    QStackedWidget *m_stack = nullptr;
    QWidget *m_content = nullptr;
    SaleProductRow *m_row = nullptr;
    SaleCartCard *m_cart = nullptr;
    Kit::AutocompleteField *m_client = nullptr;
    Kit::RequiredDropdown *m_type = nullptr;
    QLineEdit *m_remise = nullptr;
    QLineEdit *m_net = nullptr;
    QLineEdit *m_recu = nullptr;
    QLineEdit *m_restant = nullptr;
    QLineEdit *m_date = nullptr;
    QLineEdit *m_dateRemboursement = nullptr;
    QComboBox *m_mode = nullptr;
    QPushButton *m_valider = nullptr;
    PrintReceiptBox *m_imprimer = nullptr;
};
