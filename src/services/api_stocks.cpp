/*
 * Sends the purchase requests: cart lines, order confirmation and deletion, the paged order lists,
 * the catalogue and supplier reads, and the order itself. The reads go through Http::read with
 * Accept json and the token, and the order lists all share orderList. Most writes go through
 * Http::write and return its WriteReply as it is. Confirmation and deletion use statusWrite on
 * bodiless requests built field by field. modifierPanierAchat rebuilds its refusal text from the
 * raw reply.
 */
#include "services/api_stocks.h"

#include "core/format.h"
#include "core/http.h"
#include "core/query.h"
#include "models/readable.h"
#include "services/endpoints.h"

using Endpoints::Id;

namespace {

// A write whose success is its status alone; a refusal carries the reply's
// `message` when the body is an object holding one as text.
QCoro::Task<> statusWrite(ApiRequest request, QString failure)
{
    // Uses sendWrite rather than Http::write so that the outcome can be thrown as an error
    // carrying the caller's `failure` text.
    ApiReply reply;
    try {
        reply = co_await Http::sendWrite(request.asWrite());
    } catch (const ApiError &e) {
        // A missing token, and a sent request whose outcome is unknown, keep their own errors. Any
        // other send error is replaced by `failure` but keeps its kind.
        if (e.kind() == ApiError::Kind::Token || e.isUnknownOutcome())
            throw;
        throw ApiError(failure, e.kind());
    }
    // The success text is empty because only the refusal message is ever used: the reply's
    // `message`, or `failure` without one.
    const WriteReply outcome = Http::readWrite(reply, QString(), failure);
    if (!outcome.ok)
        throw ApiError(outcome.message, ApiError::Kind::Server, reply.status);
}

ApiRequest bodiless(QByteArray method, QString path, QObject *owner)
{
    // Built field by field because there is no body to pass to a factory. JsonAcceptToken is set
    // as the headers, and checkToken makes a missing token fail before sending.
    ApiRequest r;
    r.method = std::move(method);
    r.path = std::move(path);
    r.headers = HeaderSet::JsonAcceptToken;
    r.checkToken = true;
    r.owner = owner;
    return r;
}

} // namespace

ApiStocksService::ApiStocksService(QObject *owner)
    : m_owner(owner)
{
}

QCoro::Task<QString> ApiStocksService::deletePaniersStocks(qint64 lineId)
{
    // Unlike the other cart writes, this one checks the token first, and orThrow turns a refusal
    // into an ApiError.
    ApiRequest request = ApiRequest::del(Endpoints::path(Id::PaniersAchatsDelete, lineId), HeaderSet::JsonToken)
                             .withTokenCheck()
                             .withOwner(m_owner);
    const WriteReply outcome = co_await Http::write(std::move(request), deletePaniersDefault(), ErrorText::server());
    co_return outcome.orThrow().message;
}

QCoro::Task<> ApiStocksService::confirmerCommande(qint64 id, QString failure)
{
    return statusWrite(bodiless("POST", Endpoints::path(Id::CommandesConfirmerV02, id), m_owner), std::move(failure));
}

QCoro::Task<> ApiStocksService::supprimerCommande(qint64 id, QString failure)
{
    return statusWrite(bodiless("DELETE", Endpoints::path(Id::CommandesDeleteV02, id), m_owner), std::move(failure));
}

namespace {

QCoro::Task<QJsonObject> orderList(Endpoints::Id list, int page, QString search, QObject *owner)
{
    // AcceptToken headers and no token check. The query holds only page and search, as
    // QueryBuilder::paged writes them.
    return Http::read<QJsonObject>(
        ApiRequest::get(QueryBuilder::paged(Endpoints::path(list), page, search), HeaderSet::AcceptToken)
            .withOwner(owner));
}

} // namespace

QCoro::Task<QJsonObject> ApiStocksService::commandes(int page, QString search)
{
    return orderList(Endpoints::Id::CommandesV02, page, std::move(search), m_owner);
}

QCoro::Task<QJsonObject> ApiStocksService::commandesReglees(int page, QString search)
{
    return orderList(Endpoints::Id::CommandesReglerV02, page, std::move(search), m_owner);
}

QCoro::Task<QJsonObject> ApiStocksService::commandesAttente(int page, QString search)
{
    return orderList(Endpoints::Id::CommandesAttentesV02, page, std::move(search), m_owner);
}

QCoro::Task<QJsonObject> ApiStocksService::commandesNonReglees(int page, QString search)
{
    return orderList(Endpoints::Id::CommandesNonReglerV02, page, std::move(search), m_owner);
}

// ------------------------------------------------------------------ new order

QCoro::Task<CartLines<PurchaseCartLine>> ApiStocksService::panierAchats()
{
    // The typed read already fails on a reply that is not an array. PurchaseCartLine::fromReply
    // then turns the array into cart lines.
    co_return PurchaseCartLine::fromReply(co_await Http::read<QJsonArray>(
        ApiRequest::get(Endpoints::path(Id::PaniersAchats), HeaderSet::AcceptToken).withOwner(m_owner)));
}

QCoro::Task<WriteReply> ApiStocksService::ajouterAuPanierAchat(qint64 produitId, qint64 quantite, qint64 prixPublic,
                                                               qint64 prixCession, QString datePeremption)
{
    // The product goes under `id` rather than `produit_id`, and the prices are qint64 here,
    // whereas modifierPanierAchat passes them as doubles.
    const JsonWriter body = JsonWriter()
                                .add(QStringLiteral("id"), produitId)
                                .add(QStringLiteral("quantite"), quantite)
                                .add(QStringLiteral("prix_public"), prixPublic)
                                .add(QStringLiteral("prix_cession"), prixCession)
                                .add(QStringLiteral("date_peremption"), datePeremption);
    return Http::write(
        ApiRequest::post(Endpoints::path(Id::PaniersAchatsStore), HeaderSet::JsonToken, body).withOwner(m_owner),
        QStringLiteral("Produit ajouté au panier"), QStringLiteral("Erreur"));
}

QCoro::Task<WriteReply> ApiStocksService::modifierPanierAchat(qint64 lineId, qint64 quantite, qint64 produitId,
                                                              double prixPublic, double prixCession,
                                                              QString datePeremption)
{
    const JsonWriter body = JsonWriter()
                                .add(QStringLiteral("quantite"), quantite)
                                .add(QStringLiteral("produit_id"), produitId)
                                .add(QStringLiteral("prix_public"), prixPublic)
                                .add(QStringLiteral("prix_cession"), prixCession)
                                .add(QStringLiteral("date_peremption"), datePeremption);
    // sendWrite rather than write keeps the raw reply, so that the refusal text below can quote
    // its body.
    const ApiReply reply = co_await Http::sendWrite(
        ApiRequest::put(Endpoints::path(Id::PaniersAchatsUpdate, lineId), HeaderSet::JsonToken, body)
            .withOwner(m_owner));
    // An empty failure text leaves a refusal without a server message empty, so that the steps
    // below can fill it in.
    WriteReply outcome = Http::readWrite(reply, QStringLiteral("Quantité modifiée"), QString());
    // A recorded change, or an ended session, says so whatever the body holds.
    if (outcome.ok || outcome.message == ErrorText::sessionEnded())
        co_return outcome;
    // A body that was dropped, or that is larger than kWriteBodyBytes, is not quoted; the generic
    // server text is shown instead.
    if (reply.bodyDropped || reply.body.size() > Http::kWriteBodyBytes) {
        outcome.message = ErrorText::server();
        co_return outcome;
    }
    // A body the server did not write as its answer (an error page) is shown as it came.
    const QString raw = QStringLiteral("Erreur serveur: ") + QString::fromUtf8(reply.body);
    try {
        // decodeJson throws on a body that is not JSON, which falls through to the raw text.
        const QJsonValue value = Http::decodeJson(reply);
        const QJsonValue m = value.toObject().value(QStringLiteral("message"));
        // Examples: {"message":"Stock insuffisant"} gives that text, {"message":5} gives the raw
        // text, {"error":"x"} gives ErrorText::server() through messageOr's fallback, and an HTML
        // page gives "Erreur serveur: " followed by the page.
        if (!value.isObject() || (!m.isUndefined() && !m.isNull() && !m.isString()))
            outcome.message = raw;
        else
            outcome.message = Http::messageOr(value, ErrorText::server());
    } catch (const ApiError &) {
        outcome.message = raw;
    }
    co_return outcome;
}

QCoro::Task<QList<QJsonObject>> ApiStocksService::produitsCommandes()
{
    // An untyped read: PurchaseProducts::read does all of the shape checking, for both the
    // catalogue and the search.
    co_return PurchaseProducts::read(co_await Http::read(
        ApiRequest::get(Endpoints::path(Id::ProduitsCommandes02), HeaderSet::AcceptToken).withOwner(m_owner)));
}

QCoro::Task<QList<QJsonObject>> ApiStocksService::rechercherProduitsCommandes(QString term)
{
    const QString path =
        QueryBuilder().add(QStringLiteral("search"), term).appendTo(Endpoints::path(Id::ProduitsCommandes02));
    const QJsonValue value = co_await Http::read(ApiRequest::get(path, HeaderSet::AcceptToken).withOwner(m_owner));
    co_return PurchaseProducts::read(value);
}

QCoro::Task<QList<QJsonObject>> ApiStocksService::fournisseurs()
{
    const QJsonValue value = co_await Http::read(
        ApiRequest::get(Endpoints::path(Id::Fournisseurs), HeaderSet::AcceptToken).withOwner(m_owner));
    // requireArray refuses a reply that is not an array. Readable::supplier filters the records,
    // and objects() returns the kept records without the count that KeptRecords keeps.
    co_return Readable::keep(Http::requireArray(value), &Readable::supplier).objects();
}

QCoro::Task<WriteReply> ApiStocksService::validerCommande(PurchaseOrderRequest request)
{
    // The body comes from PurchaseOrderRequest::toJson. Unlike deletePaniersStocks, there is no
    // token check.
    return Http::write(
        ApiRequest::post(Endpoints::path(Id::AchatsStore), HeaderSet::JsonToken, request.toJson()).withOwner(m_owner),
        QStringLiteral("Commande réussie avec succès"), ErrorText::server());
}
