/*
 * Builds the two paged client reads and hands each to PartyRequests::readPage. Each request
 * carries the owning page, so its reply is aborted when the page goes. The accounts read is an
 * empty-body POST marked as a read.
 */
#include "services/api_clients.h"

#include "core/query.h"
#include "services/endpoints.h"
#include "services/party_requests.h"

using Endpoints::Id;

ApiClientsService::ApiClientsService(QObject *owner)
    : m_owner(owner)
{
}

QCoro::Task<QJsonObject> ApiClientsService::listeClients(int page, QString search)
{
    return PartyRequests::readPage(
        ApiRequest::get(QueryBuilder::paged(Endpoints::path(Id::ClientsV02), page, search), HeaderSet::JsonToken)
            .withOwner(m_owner),
        false);
}

QCoro::Task<QJsonObject> ApiClientsService::CompteClients(int page, QString search)
{
    return PartyRequests::readPage(
        ApiRequest::postEmpty(QueryBuilder::paged(Endpoints::path(Id::CompteClientsV02), page, search),
                              HeaderSet::JsonToken)
            .withOwner(m_owner)
            .asRead(),
        false);
}
