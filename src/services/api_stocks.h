#pragma once

#include "core/http.h"
#include "models/purchases.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QPointer>
#include <QString>

class QObject;

// The purchase request class. It holds no state but the page it works for: every
// reply is aborted when that page goes. A temporary instance is fine
// (`ApiStocksService(this).deletePaniersStocks(id)`).
class ApiStocksService
{
public:
    explicit ApiStocksService(QObject *owner = nullptr);

    // DELETE paniers-achats-delete/<lineId>: removes a purchase cart line; the
    // server's message. Fails with "Token non trouvé" (nothing sent), the reply's
    // `message` or "Erreur serveur".
    QCoro::Task<QString> deletePaniersStocks(qint64 lineId);

    // POST commandes-confirmer-v02/<id>, no body / DELETE commandes-delete-v02/<id>:
    // success on status 200 whatever the body. Fail with "Token non trouvé" (kind
    // Token, nothing sent), the reply's `message` on another status, or `failure`.
    QCoro::Task<> confirmerCommande(qint64 id, QString failure);
    QCoro::Task<> supprimerCommande(qint64 id, QString failure);

    // The text a 200 removal without `message` succeeds with.
    static QString deletePaniersDefault() { return QStringLiteral("Produit retiré du panier"); }

    // The order lists, GET <list>?page=&search= with Accept json and the token:
    // the page envelope. A refused status fails with "Erreur serveur <status>".
    QCoro::Task<QJsonObject> commandes(int page, QString search);           // commandes-v02
    QCoro::Task<QJsonObject> commandesReglees(int page, QString search);    // commandes-regler-v02
    QCoro::Task<QJsonObject> commandesAttente(int page, QString search);    // commandes-attentes-v02
    QCoro::Task<QJsonObject> commandesNonReglees(int page, QString search); // commandes-non-regler-v02
    // The new order: its cart, product search, suppliers and the order itself.
    // Reads throw ApiError with the request layer's text; writes return their
    // outcome (recorded or refused) and throw only when no reply came
    // (ApiError::isUnknownOutcome once sent).

    // GET paniers-achats: the user's purchase cart. An element that is not an
    // object makes the whole reply unreadable (type error).
    QCoro::Task<CartLines<PurchaseCartLine>> panierAchats();
    // POST paniers-achats-store {id, quantite, prix_public, prix_cession,
    // date_peremption}: "Produit ajouté au panier", else the server's `message` or "Erreur".
    QCoro::Task<WriteReply> ajouterAuPanierAchat(qint64 produitId, qint64 quantite, qint64 prixPublic,
                                                 qint64 prixCession, QString datePeremption);
    // PUT paniers-achats-update/<lineId> {quantite, produit_id, prix_public,
    // prix_cession, date_peremption}, the prices as decimals: the server's
    // `message` or "Quantité modifiée". A refusal says the server's `message`,
    // "Erreur serveur" without one, or "Erreur serveur: " and the body when the
    // body is no object or its `message` no text.
    QCoro::Task<WriteReply> modifierPanierAchat(qint64 lineId, qint64 quantite, qint64 produitId, double prixPublic,
                                                double prixCession, QString datePeremption);
    // GET produits-commandes-02 (the catalogue) and ?search=: the products, as
    // PurchaseProducts::read reads them.
    QCoro::Task<QList<QJsonObject>> produitsCommandes();
    QCoro::Task<QList<QJsonObject>> rechercherProduitsCommandes(QString term);
    // GET fournisseurs: the supplier records (those with an id).
    QCoro::Task<QList<QJsonObject>> fournisseurs();
    // POST achats-store: "Commande réussie avec succès", else the server's
    // `message` or "Erreur serveur".
    QCoro::Task<WriteReply> validerCommande(PurchaseOrderRequest request);

private:
    QPointer<QObject> m_owner;
};
