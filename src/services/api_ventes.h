#pragma once

#include "core/http.h"
#include "models/retour_produit.h"
#include "models/sales.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>

class QObject;

// The sales request class: sale lists, validation and deletion of pending sales,
// deletion of a cart line, the journal, the day closing and product returns.
// It holds no state but the page it works for: every reply is aborted when that
// page goes. A temporary instance is fine (`ApiVenteService(this).factureAttente(...)`):
// each method builds its request before its first suspension.
//
// Failures are ApiError with the French message pages show:
// reads: "Erreur serveur <status>"; writes: the reply's `message` or "Erreur serveur";
// the three writes that check the token fail with "Token non trouvé" and send nothing.
class ApiVenteService
{
public:
    explicit ApiVenteService(QObject *owner = nullptr);

    // GET ventes-en-attente-v02 ?page&search: the page envelope of pending sales.
    QCoro::Task<QJsonObject> factureAttente(int page, QString search);
    // GET ventes-regler-v02 ?page&search: paid sales.
    QCoro::Task<QJsonObject> factureRegler(int page, QString search);
    // GET ventes-non-regler-02 ?page&search: unpaid sales.
    QCoro::Task<QJsonObject> factureNonRegler(int page, QString search);

    // GET ventes-en-attente/<id>: validates a pending sale; the server's message.
    QCoro::Task<QString> confirmeFacture(qint64 id);
    // GET ventes-supprime/<id>: deletes a sale; the server's message.
    QCoro::Task<QString> deleteFacture(qint64 id);
    // DELETE paniers-delete/<lineId>: removes a cart line; the server's message.
    QCoro::Task<QString> deletePaniers(qint64 lineId);

    // GET ventes-historic ?page&search&date_debut&date_fin: the journal object.
    QCoro::Task<QJsonObject> journalVente(QString dateDebut, QString dateFin, int page, QString search);
    // GET cloturer: closes the day; the server's message.
    QCoro::Task<QString> cloturerVente();

    // The returns of a period that read whole, and how many elements were left out.
    struct Retours
    {
        QList<RetourProduit> list;
        qsizetype unreadable = 0;
    };
    // POST ventes-retourner (form date_debut, date_fin): the returns of the period,
    // each read by RetourProduit::fromJson; of a mixed list only the returns that
    // read whole, a list of none of them a type error. Any status but 200 is logged
    // (status, then body) and fails with "Erreur de chargement".
    QCoro::Task<Retours> listeRetours(QString dateDebut, QString dateFin);
    // POST ventes-annuler (form id, quantite, dateEnreg): records a return; the decoded reply.
    QCoro::Task<QJsonObject> retournerProduit(QString dateEnreg, qint64 id, qint64 quantite);

    // The texts a 200 write without `message` succeeds with.
    static QString confirmeDefault() { return QStringLiteral("Vente validée avec succès"); }
    static QString deleteFactureDefault() { return QStringLiteral("Vente supprimée avec succès"); }
    static QString deletePaniersDefault() { return QStringLiteral("Produit retiré du panier"); }
    static QString cloturerDefault() { return QStringLiteral("Ventes clôturées avec succès"); }

    // GET produits with Accept json and the token: the products a return may name,
    // each an object. A refused status fails with "Erreur serveur <status>".
    QCoro::Task<QJsonArray> produitsRetournables();
    // The till and the credit sale: their cart, product search, choices and the sale.
    // Reads throw ApiError with the request layer's text; writes return their
    // outcome (recorded or refused) and throw only when no reply came
    // (ApiError::isUnknownOutcome once sent).

    // GET paniers: the user's cart lines. "Erreur serveur <status>" with the
    // server's `message`; a reply that is not an array is a type error.
    QCoro::Task<CartLines<CartLine>> panier();
    // POST paniers-store {id, quantite}: "Produit ajouté au panier", else the
    // server's `message` or "Erreur".
    QCoro::Task<WriteReply> ajouterAuPanier(qint64 produitId, qint64 quantite);
    // PUT paniers-update/<lineId> {quantite, produit_id}: "Quantité modifiée"
    // whatever the server says, else its `message` or "Erreur".
    QCoro::Task<WriteReply> modifierPanier(qint64 lineId, qint64 quantite, qint64 produitId);

    // GET produits-ventes-02 ?search=: the products found and, when the reply has
    // them, the payment modes. `bareArray` also takes a bare array of products.
    QCoro::Task<ProductSearchReply> rechercherProduits(QString text, bool bareArray);
    // GET produits-ventes-02: the credit sale's first product list ("Erreur serveur <status>").
    QCoro::Task<QList<QJsonObject>> produitsVentes();
    // GET produits-ventes-02 ?search= (empty): the labels of its `mode` list.
    QCoro::Task<QStringList> modesPaiementVente();
    // GET clients: the client records (those with an id).
    QCoro::Task<QList<QJsonObject>> clients();

    // POST ventes-store / ventes-store-credit: "Vente réussie avec succès", else
    // the server's `message` or "Erreur serveur".
    QCoro::Task<WriteReply> validerVente(CounterSaleRequest request);
    QCoro::Task<WriteReply> validerVenteCredit(CreditSaleRequest request);

    static QString venteDefault() { return QStringLiteral("Vente réussie avec succès"); }

private:
    QPointer<QObject> m_owner;
};
