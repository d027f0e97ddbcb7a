#pragma once

#include "models/purchases.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <optional>

class CartCard;
class CartValidation;
struct WriteReply;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTimer;

namespace Kit {
class FailureState;
class AutocompleteField;
class RequiredDropdown;
} // namespace Kit

// The new purchase order ("Nouvelle commande"): products found on the server go
// into the purchase cart that the server keeps for the user, with their prices
// and expiry date; the order's supplier, type, invoice number and date are then
// chosen and "Valider la commande" turns the cart into a pending order.
class NouvelleCommandePage : public QWidget
{
    Q_OBJECT
public:
    explicit NouvelleCommandePage(QWidget *parent = nullptr);
    ~NouvelleCommandePage() override;

    static constexpr int kSearchDelayMs = 350;
    static constexpr int kFocusDelayMs = 100;
    static constexpr int kMinTermLength = 2;

    bool isLoading() const { return m_chargement; }
    bool isSearching() const { return m_rechercheEnCours; }
    std::optional<qint64> produitId() const { return m_produitId; }
    std::optional<qint64> fournisseurId() const;
    QList<QJsonObject> produitsTrouves() const { return m_produitsTrouves; }
    QList<QJsonObject> fournisseurs() const { return m_listeFournisseurs; }
    QList<PurchaseCartLine> panier() const;
    double totalGeneral() const;

    QCoro::Task<> fetchFournisseurs();
    QCoro::Task<> _chargerProduits();
    void _onRechercheProduit(const QString &text);
    QCoro::Task<> _rechercherProduits(QString term, quint64 seq);
    void _selectionnerProduit(const QJsonObject &product);
    QCoro::Task<> _chargerPanier();
    QCoro::Task<> _ajouterAuPanier();
    // "Valider la commande": the page's checks, then the cart's validation step.
    QCoro::Task<> submitCommande();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildContent();
    QWidget *buildProductCard();
    QWidget *buildDetailsCard();
    void viderProduit();
    void refreshSearchDecoration();
    void setProductOptions();
    void openExpiryPicker();
    QCoro::Task<WriteReply> sendCommande();

    // State
    bool m_chargement = true;
    QList<QJsonObject> m_listeFournisseurs;
    bool m_fournisseursLoading = false;
    bool m_fournisseursFailed = false;
    QString m_statuts = QStringLiteral("0");
    std::optional<qint64> m_produitId;
    QList<QJsonObject> m_produitsTrouves;
    quint64 m_rechercheSeq = 0;
    bool m_rechercheEnCours = false;
    bool m_adding = false;
    CartValidation *m_validation = nullptr;

    // Timers, children of the page: nothing fires once it is gone.
    QTimer *m_debounce = nullptr;
    QTimer *m_quantiteFocus = nullptr;
    QTimer *m_produitFocus = nullptr;

    QStackedWidget *m_stack = nullptr;
    Kit::FailureState *m_failure = nullptr; // in the product entry row's place
    QWidget *m_entryRow = nullptr;
    Kit::AutocompleteField *m_produit = nullptr;
    QAction *m_produitClear = nullptr;
    QLineEdit *m_quantite = nullptr;
    QLineEdit *m_prixPublic = nullptr;
    QLineEdit *m_prixCession = nullptr;
    QLineEdit *m_datePeremption = nullptr;
    QPushButton *m_ajouter = nullptr;
    CartCard *m_cart = nullptr;
    Kit::AutocompleteField *m_fournisseur = nullptr;
    QAction *m_fournisseurClear = nullptr;
    Kit::RequiredDropdown *m_type = nullptr;
    QLineEdit *m_numFacture = nullptr;
    QLineEdit *m_dateAchat = nullptr;
    QPushButton *m_valider = nullptr;
};
