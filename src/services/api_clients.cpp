#include "services/api_clients.h"

#include "services/party_requests.h"

ApiClientsService::ApiClientsService(QObject *owner)
    : m_owner(owner)
{
}

QCoro::Task<QJsonObject> ApiClientsService::listeClients(int page, QString search)
{
    return PartyRequests::readPage(
        ApiRequest::get(PartyRequests::pagedPath(QStringLiteral("clients-v02"), page, search), HeaderSet::JsonToken)
            .withOwner(m_owner),
        false);
}

QCoro::Task<QJsonObject> ApiClientsService::CompteClients(int page, QString search)
{
    return PartyRequests::readPage(
        ApiRequest::postEmpty(PartyRequests::pagedPath(QStringLiteral("compte-clients-v02"), page, search),
                              HeaderSet::JsonToken)
            .withOwner(m_owner)
            .asRead(),
        false);
}
