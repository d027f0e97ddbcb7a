/*
 * Builds the two supplier reads from the shared paged query and hands each to
 * PartyRequests::readPage, which decodes the page envelope. The constructor only keeps the owner
 * whose going aborts the reply.
 */
#include "services/api_fournisseurs.h"

#include "core/query.h"
#include "services/endpoints.h"
#include "services/party_requests.h"

using Endpoints::Id;

ApiFournisseursService::ApiFournisseursService(QObject *owner)
    : m_owner(owner)
{
}

QCoro::Task<QJsonObject> ApiFournisseursService::listeFournisseurs(int page, QString search)
{
    return PartyRequests::readPage(
        ApiRequest::get(QueryBuilder::paged(Endpoints::path(Id::FournisseursV02), page, search), HeaderSet::JsonToken)
            .withOwner(m_owner),
        false);
}

QCoro::Task<QJsonObject> ApiFournisseursService::compteFournisseurs(int page, QString search)
{
    // The account read is a POST with no body, so asRead marks it as a read. The only other
    // difference from the list is the true flag it passes to readPage.
    return PartyRequests::readPage(
        ApiRequest::postEmpty(QueryBuilder::paged(Endpoints::path(Id::CompteFournisseursV02), page, search),
                              HeaderSet::JsonToken)
            .withOwner(m_owner)
            .asRead(),
        true);
}
