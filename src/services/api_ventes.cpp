/*
 * Builds each sales request from an Endpoints path, a header set and the owner, then hands it to
 * Http::read or Http::write and shapes the reply. Reads return the decoded JSON, or the records
 * that pass a Readable check. The QString writes unwrap their WriteReply with orThrow and return
 * its message. The till's writes return the WriteReply itself, for the page to judge. Paths with
 * an id use the two-argument Endpoints::path; list paths get their query from QueryBuilder.
 */
#include "services/api_ventes.h"

#include "core/format.h"
#include "core/http.h"
#include "core/query.h"
#include "models/readable.h"
#include "services/endpoints.h"

#include <QDebug>
#include <QJsonArray>

using Endpoints::Id;

namespace {

} // namespace

// The owner is kept in a QPointer, which reads null once that object is destroyed.
ApiVenteService::ApiVenteService(QObject *owner)
    : m_owner(owner)
{
}

QCoro::Task<QJsonObject> ApiVenteService::factureAttente(int page, QString search)
{
    // No coroutine here: the request is built and the task from Http::read is returned as it is,
    // so the path and the owner are read at the call. QueryBuilder::paged adds the page and the
    // search to the list path.
    return Http::read<QJsonObject>(
        ApiRequest::get(QueryBuilder::paged(Endpoints::path(Id::VentesEnAttenteV02), page, search),
                        HeaderSet::JsonToken)
            .withOwner(m_owner));
}

QCoro::Task<QJsonObject> ApiVenteService::factureRegler(int page, QString search)
{
    return Http::read<QJsonObject>(
        ApiRequest::get(QueryBuilder::paged(Endpoints::path(Id::VentesReglerV02), page, search), HeaderSet::JsonToken)
            .withOwner(m_owner));
}

QCoro::Task<QJsonObject> ApiVenteService::factureNonRegler(int page, QString search)
{
    return Http::read<QJsonObject>(
        ApiRequest::get(QueryBuilder::paged(Endpoints::path(Id::VentesNonRegler02), page, search), HeaderSet::JsonToken)
            .withOwner(m_owner));
}

// The id fills the {id} slot of ventes-en-attente/{id}. This GET records, so kAll marks it W.
QCoro::Task<QString> ApiVenteService::confirmeFacture(qint64 id)
{
    // withTokenCheck fails the write before sending when no token is held. confirmeDefault is the
    // text of a 200 reply without message. ErrorText::server is the text of a refusal without
    // message.
    const WriteReply outcome =
        co_await Http::write(ApiRequest::get(Endpoints::path(Id::VentesEnAttente, id), HeaderSet::JsonToken)
                                 .withTokenCheck()
                                 .withOwner(m_owner),
                             confirmeDefault(), ErrorText::server());
    // orThrow turns a refused outcome into an ApiError, so the caller gets a message only from a
    // recorded write.
    co_return outcome.orThrow().message;
}

QCoro::Task<QString> ApiVenteService::deleteFacture(qint64 id)
{
    // A deletion sent as a GET. It is sent once, as a write, because its row in kAll is marked W.
    const WriteReply outcome =
        co_await Http::write(ApiRequest::get(Endpoints::path(Id::VentesSupprime, id), HeaderSet::JsonToken)
                                 .withTokenCheck()
                                 .withOwner(m_owner),
                             deleteFactureDefault(), ErrorText::server());
    co_return outcome.orThrow().message;
}

QCoro::Task<QString> ApiVenteService::deletePaniers(qint64 lineId)
{
    // lineId is the cart line's own id, not the product's. It is sent with the DELETE verb, as its
    // row in kAll says.
    const WriteReply outcome =
        co_await Http::write(ApiRequest::del(Endpoints::path(Id::PaniersDelete, lineId), HeaderSet::JsonToken)
                                 .withTokenCheck()
                                 .withOwner(m_owner),
                             deletePaniersDefault(), ErrorText::server());
    co_return outcome.orThrow().message;
}

QCoro::Task<QJsonObject> ApiVenteService::journalVente(QString dateDebut, QString dateFin, int page, QString search)
{
    // The dates go into the query as given, with no check of their format.
    const QString path = QueryBuilder()
                             .add(QStringLiteral("page"), page)
                             .add(QStringLiteral("search"), search)
                             .add(QStringLiteral("date_debut"), dateDebut)
                             .add(QStringLiteral("date_fin"), dateFin)
                             .appendTo(Endpoints::path(Id::VentesHistoric));
    return Http::read<QJsonObject>(ApiRequest::get(path, HeaderSet::JsonToken).withOwner(m_owner));
}

QCoro::Task<QString> ApiVenteService::cloturerVente()
{
    // Unlike the other QString writes, this one has no withTokenCheck. It uses AcceptToken headers
    // rather than JsonToken.
    const WriteReply outcome =
        co_await Http::write(ApiRequest::get(Endpoints::path(Id::Cloturer), HeaderSet::AcceptToken).withOwner(m_owner),
                             cloturerDefault(), ErrorText::server());
    co_return outcome.orThrow().message;
}

QCoro::Task<ApiVenteService::Retours> ApiVenteService::listeRetours(QString dateDebut, QString dateFin)
{
    // The period travels as a form body, although the endpoint only reads.
    ApiRequest request = ApiRequest::postForm(
        Endpoints::path(Id::VentesRetourner), HeaderSet::AcceptToken,
        FormBody().add(QStringLiteral("date_debut"), dateDebut).add(QStringLiteral("date_fin"), dateFin));
    request.withOwner(m_owner).asRead(); // a read, though a POST
    const QJsonArray list = co_await Http::read<QJsonArray>(
        std::move(request),
        {.text = [](int) { return QStringLiteral("Erreur de chargement"); }, .logStatus = true, .logBody = true});
    // Of a mixed list only the returns that read whole; none of them is a failed load.
    Retours out;
    // With IfNone::Empty an empty reply gives an empty result rather than an error.
    // kept.unreadable counts the elements that Readable::productReturn rejected.
    const Format::KeptRecords kept = Readable::keep(list, &Readable::productReturn, Readable::IfNone::Empty);
    out.unreadable = kept.unreadable;
    for (const QJsonObject &record : kept.objects()) {
        // A record that passed productReturn can still fail RetourProduit::fromJson. It is then
        // counted as unreadable rather than failing the whole list.
        try {
            out.list.append(RetourProduit::fromJson(record));
        } catch (const ApiError &) {
            ++out.unreadable;
        }
    }
    // Only a non-empty reply of which nothing read whole is refused. For example, 3 elements, 1
    // rejected by productReturn and 2 failing fromJson leave list empty and unreadable at 3, so
    // refuse fails as a type error. An empty reply returns an empty Retours.
    if (out.list.isEmpty() && !list.isEmpty())
        Readable::refuse();
    co_return out;
}

QCoro::Task<QJsonObject> ApiVenteService::retournerProduit(QString dateEnreg, qint64 id, qint64 quantite)
{
    // id and quantite are sent as decimal text in the form.
    ApiRequest request = ApiRequest::postForm(Endpoints::path(Id::VentesAnnuler), HeaderSet::AcceptToken,
                                              FormBody()
                                                  .add(QStringLiteral("id"), QString::number(id))
                                                  .add(QStringLiteral("quantite"), QString::number(quantite))
                                                  .add(QStringLiteral("dateEnreg"), dateEnreg));
    request.withOwner(m_owner);
    const WriteReply outcome = co_await Http::write(std::move(request), QString(), ErrorText::server());
    // A reply value that is not an object gives an empty QJsonObject, by QJsonValue::toObject.
    co_return outcome.orThrow().value.toObject();
}

QCoro::Task<QJsonArray> ApiVenteService::produitsRetournables()
{
    const QJsonArray list = co_await Http::read<QJsonArray>(
        ApiRequest::get(Endpoints::path(Id::Produits), HeaderSet::AcceptToken).withOwner(m_owner));
    // Records that Readable::product rejects are dropped without a count.
    co_return Readable::keep(list, &Readable::product).records;
}

// ---------------------------------------------------------- till and credit sale

QCoro::Task<CartLines<CartLine>> ApiVenteService::panier()
{
    // A reply that is not an array already fails in the typed read, before CartLine::fromReply
    // shapes the lines.
    co_return CartLine::fromReply(co_await Http::read<QJsonArray>(
        ApiRequest::get(Endpoints::path(Id::Paniers), HeaderSet::AcceptToken).withOwner(m_owner)));
}

QCoro::Task<WriteReply> ApiVenteService::ajouterAuPanier(qint64 produitId, qint64 quantite)
{
    // The product goes as "id" here, but as "produit_id" in modifierPanier.
    const JsonWriter body = JsonWriter().add(QStringLiteral("id"), produitId).add(QStringLiteral("quantite"), quantite);
    // The WriteReply is returned unchecked, so a refusal is left to the page.
    return Http::write(
        ApiRequest::post(Endpoints::path(Id::PaniersStore), HeaderSet::JsonToken, body).withOwner(m_owner),
        QStringLiteral("Produit ajouté au panier"), QStringLiteral("Erreur"));
}

QCoro::Task<WriteReply> ApiVenteService::modifierPanier(qint64 lineId, qint64 quantite, qint64 produitId)
{
    const JsonWriter body =
        JsonWriter().add(QStringLiteral("quantite"), quantite).add(QStringLiteral("produit_id"), produitId);
    ApiRequest request =
        ApiRequest::put(Endpoints::path(Id::PaniersUpdate, lineId), HeaderSet::JsonToken, body).withOwner(m_owner);
    WriteReply outcome = co_await Http::write(std::move(request), QString(), QStringLiteral("Erreur"));
    // The fixed text replaces the server's words only on success. A refusal keeps its message or
    // "Erreur".
    if (outcome.ok)
        outcome.message = QStringLiteral("Quantité modifiée");
    co_return outcome;
}

QCoro::Task<ProductSearchReply> ApiVenteService::rechercherProduits(QString text, bool bareArray)
{
    const QString path =
        QueryBuilder().add(QStringLiteral("search"), text).appendTo(Endpoints::path(Id::ProduitsVentes02));
    // The value is read untyped, since the reply may be an object or, with bareArray, a bare
    // array.
    const QJsonValue value = co_await Http::read(ApiRequest::get(path, HeaderSet::AcceptToken).withOwner(m_owner));
    co_return ProductSearchReply::read(value, bareArray);
}

QCoro::Task<QList<QJsonObject>> ApiVenteService::produitsVentes()
{
    const QJsonValue value = co_await Http::read(
        ApiRequest::get(Endpoints::path(Id::ProduitsVentes02), HeaderSet::AcceptToken).withOwner(m_owner));
    // It always reads with bareArray true and keeps only the products, dropping any payment modes.
    co_return ProductSearchReply::read(value, true).produits;
}

QCoro::Task<QStringList> ApiVenteService::modesPaiementVente()
{
    // The query carries search with an empty value, unlike produitsVentes, which sends no query.
    const QString path =
        QueryBuilder().add(QStringLiteral("search"), QString()).appendTo(Endpoints::path(Id::ProduitsVentes02));
    const QJsonObject reply =
        co_await Http::read<QJsonObject>(ApiRequest::get(path, HeaderSet::AcceptToken).withOwner(m_owner));
    // The reply must be an object and its mode value an array, else requireArray fails.
    // PaymentMode::labels turns the array into texts.
    co_return PaymentMode::labels(Http::requireArray(reply.value(QStringLiteral("mode"))));
}

QCoro::Task<QList<QJsonObject>> ApiVenteService::clients()
{
    const QJsonValue value =
        co_await Http::read(ApiRequest::get(Endpoints::path(Id::Clients), HeaderSet::AcceptToken).withOwner(m_owner));
    // requireArray rejects a reply that is not an array. objects() keeps only the records that
    // Readable::client accepted.
    co_return Readable::keep(Http::requireArray(value), &Readable::client).objects();
}

QCoro::Task<WriteReply> ApiVenteService::validerVente(CounterSaleRequest request)
{
    // The request is taken by value and sent as its toJson body. It uses the same default and
    // failure texts as validerVenteCredit.
    return Http::write(
        ApiRequest::post(Endpoints::path(Id::VentesStore), HeaderSet::JsonToken, request.toJson()).withOwner(m_owner),
        venteDefault(), ErrorText::server());
}

QCoro::Task<WriteReply> ApiVenteService::validerVenteCredit(CreditSaleRequest request)
{
    return Http::write(ApiRequest::post(Endpoints::path(Id::VentesStoreCredit), HeaderSet::JsonToken, request.toJson())
                           .withOwner(m_owner),
                       venteDefault(), ErrorText::server());
}
