/*
 * Runs the client and supplier requests on one code path. endpointsOf maps the PartyKind to five
 * endpoint ids, and each method builds its request from them, sets the owner and passes it to
 * Http::read or Http::write. Reads filter the records through the Readable check that fits the
 * kind. Writes return the WriteReply unchanged. readPage only forwards a request with its logging
 * choice.
 */
#include "services/party_requests.h"

#include "models/readable.h"
#include "services/endpoints.h"

#include <QDebug>

namespace PartyRequests {

QCoro::Task<QJsonObject> readPage(ApiRequest request, bool logStatus)
{
    return Http::read<QJsonObject>(std::move(request), {.logStatus = logStatus});
}

} // namespace PartyRequests

namespace {

using Endpoints::Id;

// The five endpoints one kind of party uses, each in a fixed role.
struct PartyEndpoints
{
    Id parties, factures, store, update, remove;
};

PartyEndpoints endpointsOf(PartyKind kind)
{
    // Any kind but Clients falls through to the supplier ids.
    if (kind == PartyKind::Clients)
        return {Id::Clients, Id::FactureClients, Id::ClientsStore, Id::ClientsUpdate, Id::ClientsDelete};
    return {Id::Fournisseurs, Id::FactureFournisseurs, Id::FournisseursStore, Id::FournisseursUpdate,
            Id::FournisseursDelete};
}

} // namespace

ApiPartiesService::ApiPartiesService(PartyKind kind, QObject *owner)
    : m_kind(kind)
    , m_owner(owner)
{
}

QCoro::Task<QJsonArray> ApiPartiesService::parties()
{
    ApiRequest request = ApiRequest::get(Endpoints::path(endpointsOf(m_kind).parties), HeaderSet::AcceptToken);
    request.withOwner(m_owner);
    // A party without its id or its name can be neither picked nor asked for its invoices.
    const auto readable = m_kind == PartyKind::Clients ? &Readable::client : &Readable::supplier;
    const QJsonValue value = co_await Http::read(std::move(request));
    // requireArray rejects a reply that is not an array. Only the kept records are returned; the
    // count of dropped ones is lost.
    co_return Readable::keep(Http::requireArray(value), readable).records;
}

QCoro::Task<Format::KeptRecords> ApiPartiesService::factures(qint64 partyId, bool logRefusedBody)
{
    ApiRequest request =
        ApiRequest::get(Endpoints::path(endpointsOf(m_kind).factures, partyId), HeaderSet::AcceptToken);
    request.withOwner(m_owner);
    // A client's invoices are sales, a supplier's are purchase orders.
    const auto readable = m_kind == PartyKind::Clients ? &Readable::sale : &Readable::order;
    // Here the typed read rejects a reply that is not an array. The whole KeptRecords, with its
    // unreadable count, goes back to the caller.
    const QJsonArray list = co_await Http::read<QJsonArray>(std::move(request), {.logBody = logRefusedBody});
    co_return Readable::keep(list, readable);
}

QCoro::Task<WriteReply> ApiPartiesService::store(QString prenom, QString nom, QString telephone, QString success,
                                                 QString failure)
{
    // store sends JSON with JsonAcceptToken headers, while update sends a form with AcceptToken
    // headers and its fields in another order.
    ApiRequest request = ApiRequest::post(Endpoints::path(endpointsOf(m_kind).store), HeaderSet::JsonAcceptToken,
                                          JsonWriter()
                                              .add(QStringLiteral("prenom"), prenom)
                                              .add(QStringLiteral("nom"), nom)
                                              .add(QStringLiteral("telephone"), telephone));
    request.withOwner(m_owner);
    co_return co_await Http::write(std::move(request), success, failure);
}

QCoro::Task<WriteReply> ApiPartiesService::update(qint64 id, QString prenom, QString nom, QString telephone,
                                                  QString success, QString failure)
{
    ApiRequest request = ApiRequest::putForm(Endpoints::path(endpointsOf(m_kind).update, id), HeaderSet::AcceptToken,
                                             FormBody()
                                                 .add(QStringLiteral("nom"), nom)
                                                 .add(QStringLiteral("telephone"), telephone)
                                                 .add(QStringLiteral("prenom"), prenom));
    request.withOwner(m_owner);
    co_return co_await Http::write(std::move(request), success, failure);
}

QCoro::Task<WriteReply> ApiPartiesService::remove(qint64 id, QString success, QString failure)
{
    // The id fills the {id} slot of the kind's delete pattern. The failure text comes from the
    // caller.
    ApiRequest request = ApiRequest::del(Endpoints::path(endpointsOf(m_kind).remove, id), HeaderSet::AcceptToken);
    request.withOwner(m_owner);
    co_return co_await Http::write(std::move(request), success, failure);
}
