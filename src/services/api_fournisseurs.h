#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QPointer>
#include <QString>

class QObject;

// The supplier request class, the twin of ApiClientsService under the path stem
// `fournisseurs`. The account read writes a refused status alone on the console
// before it fails.
class ApiFournisseursService
{
public:
    explicit ApiFournisseursService(QObject *owner = nullptr);

    // GET fournisseurs-v02?page=&search=: the page envelope of supplier records.
    QCoro::Task<QJsonObject> listeFournisseurs(int page, QString search);
    // POST compte-fournisseurs-v02?page=&search= without a body: the page envelope of accounts.
    QCoro::Task<QJsonObject> compteFournisseurs(int page, QString search);

private:
    QPointer<QObject> m_owner;
};
