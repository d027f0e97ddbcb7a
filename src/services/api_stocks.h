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

    // The text a 200 removal without `message` succeeds with.
    static QString deletePaniersDefault() { return QStringLiteral("Produit retiré du panier"); }

private:
    QPointer<QObject> m_owner;
};
