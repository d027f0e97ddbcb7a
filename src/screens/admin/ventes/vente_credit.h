#pragma once

#include "core/http.h"
#include "core/widgets/kit/autocomplete_field.h"
#include "models/sales.h"
#include "screens/admin/ventes/sale_form.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <optional>

class QLineEdit;

// The credit sale ("Ventes à Crédits"): the till's server-side cart sold to a
// named client, with the amount received, what remains and the repayment date,
// in one `ventes-store-credit` request.
class VenteCreditPage : public SaleFormPage
{
    Q_OBJECT
public:
    explicit VenteCreditPage(QWidget *parent = nullptr);
    ~VenteCreditPage() override;

    static constexpr int kSearchDelayMs = 350;
    static constexpr int kMinSearchLength = 2;

    bool isSearching() const { return m_row->isSearching(); }
    std::optional<qint64> selectedClient() const { return m_selectedClient; }
    QList<QJsonObject> clients() const { return m_clients; }

    QCoro::Task<> _chargerProduits();
    QCoro::Task<> fetchPaymentModes() { return _chargerModesPaiement(); }
    QCoro::Task<> fetchClients();
    void _onRechercheProduit(const QString &text);
    void _selectionnerClient(const QJsonObject &client);
    void _calculerMontantNet() override;
    void _calculerMontantRestant();
    static QString recuAboveTotalText() { return QStringLiteral("Le montant reçu dépasse le total"); }

    // The text of a client option: prenom, a space, nom (a missing part counts empty).
    static QString clientText(const QJsonObject &client);

protected:
    void resizeEvent(QResizeEvent *event) override;
    QWidget *buildValidationCard() override;
    QCoro::Task<QStringList> modesRequest() override;
    QList<QPair<const QLineEdit *, QString>> amountFields() const override;
    std::optional<QString> saleRefusal() const override;
    QCoro::Task<WriteReply> sendSale() override;
    void resetAmounts() override;

private:
    QCoro::Task<> _rechercherProduits(quint64 serial, QString text);
    void applyResults(QList<QJsonObject> produits);
    // What is due, in the whole francs the sale sends: the cart's total less the discount.
    qint64 dueSent() const;
    // "Montant Réçu" outlined red while it is above what is due.
    void showRecuAboveTotal();

    QList<QJsonObject> m_clients;
    std::optional<qint64> m_selectedClient;
    bool m_clientsLoading = false;
    bool m_clientsFailed = false;

    Kit::AutocompleteField *m_client = nullptr;
    QLineEdit *m_recu = nullptr;
    QLineEdit *m_restant = nullptr;
    QLineEdit *m_dateRemboursement = nullptr;
};
