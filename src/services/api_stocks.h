#pragma once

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
    QCoro::Task<QJsonObject> commandes(int page, QString search);            // commandes-v02
    QCoro::Task<QJsonObject> commandesReglees(int page, QString search);     // commandes-regler-v02
    QCoro::Task<QJsonObject> commandesAttente(int page, QString search);     // commandes-attentes-v02
    QCoro::Task<QJsonObject> commandesNonReglees(int page, QString search);  // commandes-non-regler-v02

private:
    QPointer<QObject> m_owner;
};
