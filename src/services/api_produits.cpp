/*
 * Sends the product, shelf, pharmacy and expense-deletion requests through the Http layer and
 * shapes their replies. The paged lists go out as GET <path>?page&search and come back as the
 * decoded object. Three alert lists and the most-viewed list go through readObjectLogged instead
 * of the plain object read. The export feeds go through readFeed, which demands an array. Most
 * writes pass a default success text and ErrorText::server() to Http::write, then orThrow turns a
 * refusal into an ApiError, so callers receive only a message. ProductPageEnvelope::read checks
 * the `meta` paging on its own for the pages that unpack it.
 */
#include "services/api_produits.h"

#include "core/api_error.h"
#include "core/format.h"
#include "core/http.h"
#include "core/infoetablissement.h"
#include "core/query.h"
#include "models/readable.h"
#include "services/endpoints.h"

#include <QDebug>
#include <cmath>

using Endpoints::Id;

namespace {

// Kind Type with status 200: the reply arrived with a success status but its shape was wrong. The
// default text serves the envelope checks, and readFeed passes the format text instead.
ApiError typeError(const QString &text = QStringLiteral("Réponse inattendue du serveur"))
{
    return ApiError(text, ApiError::Kind::Type, 200);
}

// The alert lists print the refused body to the console before failing.
QCoro::Task<QJsonObject> readObjectLogged(ApiRequest request)
{
    // Differs from the plain Http::read<QJsonObject> that listeProduits uses only by the logBody
    // option.
    return Http::read<QJsonObject>(std::move(request), {.logBody = true});
}

QCoro::Task<QJsonArray> readFeed(ApiRequest request)
{
    // Reads the untyped value so that a reply that is not an array fails with unexpectedFormat()
    // rather than with the layer's own typed check.
    const QJsonValue value = co_await Http::read(std::move(request));
    if (!value.isArray())
        throw typeError(ApiProduitsService::unexpectedFormat());
    co_return value.toArray();
}

// JSON numbers arrive as doubles. Only finite, integral values within ±2e9 convert, which keeps
// the cast inside int's range. For example, 3.0 gives 3, while 3.5, 3e9, a string or a missing key
// give nothing.
std::optional<int> wholeNumber(const QJsonValue &v)
{
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    if (!std::isfinite(d) || std::trunc(d) != d || std::abs(d) > 2e9)
        return std::nullopt;
    return static_cast<int>(d);
}

} // namespace

// Both paging numbers must be whole numbers, and Format::filledLastPage must then accept them
// together with the rest of `meta`. Any miss throws the type error with its default text.
ProductPageEnvelope ProductPageEnvelope::read(const QJsonValue &reply)
{
    if (!reply.isObject())
        throw typeError();
    const QJsonObject o = reply.toObject();
    const QJsonObject meta = o.value(QStringLiteral("meta")).toObject();
    const auto current = wholeNumber(meta.value(QStringLiteral("current_page")));
    const auto last = wholeNumber(meta.value(QStringLiteral("last_page")));
    // filledLastPage runs only when both numbers have been read. Its result, not the raw
    // last_page, is what becomes lastPage.
    const std::optional<qint64> filled = current && last ? Format::filledLastPage(*last, *current, meta) : std::nullopt;
    if (!filled)
        throw typeError();
    const QJsonValue data = o.value(QStringLiteral("data"));
    // An array, a null or a missing `data` passes, while an object, a number or a string throws.
    // On null or undefined, toArray gives an empty array, so the page simply has no rows.
    if (!data.isArray() && !data.isNull() && !data.isUndefined())
        throw typeError();
    ProductPageEnvelope env;
    env.data = data.toArray();
    env.currentPage = *current;
    env.lastPage = int(*filled);
    return env;
}

// Only designation and qrcode are trimmed; the expiry date goes out exactly as given. The key
// order is the order of the add calls.
JsonWriter ProductPayload::toJson() const
{
    return JsonWriter()
        .add(QStringLiteral("rayon_id"), rayonId)
        .add(QStringLiteral("designation"), designation.trimmed())
        .add(QStringLiteral("quantite"), quantite)
        .add(QStringLiteral("prix_cession"), prixCession)
        .add(QStringLiteral("prix_public"), prixPublic)
        .add(QStringLiteral("qrcode"), qrcode.trimmed())
        .add(QStringLiteral("date_peremption"), datePeremption);
}

ApiProduitsService::ApiProduitsService(QObject *owner)
    : m_owner(owner)
{
}

// Unlike the three alert lists, this list and the best-sellers use the plain object read, so a
// refused body is not printed.
QCoro::Task<QJsonObject> ApiProduitsService::listeProduits(int page, QString search)
{
    return Http::read<QJsonObject>(
        ApiRequest::get(QueryBuilder::paged(Endpoints::path(Id::ProduitsV02), page, search), HeaderSet::JsonToken)
            .withOwner(m_owner));
}

QCoro::Task<QJsonObject> ApiProduitsService::listeProduitPerimes(int page, QString search)
{
    return readObjectLogged(ApiRequest::get(QueryBuilder::paged(Endpoints::path(Id::ProduitsPerimesV02), page, search),
                                            HeaderSet::JsonToken)
                                .withOwner(m_owner));
}

QCoro::Task<QJsonObject> ApiProduitsService::listeProduitRupture(int page, QString search)
{
    return readObjectLogged(ApiRequest::get(QueryBuilder::paged(Endpoints::path(Id::ProduitsRuptureV02), page, search),
                                            HeaderSet::JsonToken)
                                .withOwner(m_owner));
}

QCoro::Task<QJsonObject> ApiProduitsService::listeProduitPeremption(int page, QString search)
{
    return readObjectLogged(
        ApiRequest::get(QueryBuilder::paged(Endpoints::path(Id::ProduitsPeremptionV02), page, search),
                        HeaderSet::JsonToken)
            .withOwner(m_owner));
}

QCoro::Task<QJsonObject> ApiProduitsService::listeProduitPlusVendu(int page, QString search)
{
    return Http::read<QJsonObject>(
        ApiRequest::get(QueryBuilder::paged(Endpoints::path(Id::ProduitsPlusVendusV02), page, search),
                        HeaderSet::JsonToken)
            .withOwner(m_owner));
}

QCoro::Task<QJsonObject> ApiProduitsService::listeProduitVues(int page)
{
    // The search is passed as an empty QString, so the query always carries an empty search next
    // to the page.
    return readObjectLogged(ApiRequest::get(QueryBuilder::paged(Endpoints::path(Id::ProduitsPlusVus), page, QString()),
                                            HeaderSet::JsonToken)
                                .withOwner(m_owner));
}

// Each feed is a plain GET with neither a page query nor a token check. The whole list comes back
// in one array.
QCoro::Task<QJsonArray> ApiProduitsService::tousLesProduits()
{
    return readFeed(ApiRequest::get(Endpoints::path(Id::ProduitsExcel), HeaderSet::JsonToken).withOwner(m_owner));
}

QCoro::Task<QJsonArray> ApiProduitsService::tousLesProduitsPerimes()
{
    return readFeed(
        ApiRequest::get(Endpoints::path(Id::ProduitsPerimesExcel), HeaderSet::JsonToken).withOwner(m_owner));
}

QCoro::Task<QJsonArray> ApiProduitsService::tousLesProduitsRupture()
{
    return readFeed(
        ApiRequest::get(Endpoints::path(Id::ProduitsRuptureExcel), HeaderSet::JsonToken).withOwner(m_owner));
}

QCoro::Task<QJsonArray> ApiProduitsService::tousLesProduitsPeremption()
{
    return readFeed(
        ApiRequest::get(Endpoints::path(Id::ProduitsPeremptionExcel), HeaderSet::JsonToken).withOwner(m_owner));
}

QCoro::Task<QJsonArray> ApiProduitsService::tousLesProduitsVendus()
{
    return readFeed(ApiRequest::get(Endpoints::path(Id::ProduitsVendusExcel), HeaderSet::JsonToken).withOwner(m_owner));
}

QCoro::Task<QString> ApiProduitsService::newProduits(ProductPayload product)
{
    // withTokenCheck stops the call before anything is sent when no token is stored. withOwner
    // ties the reply to the page.
    const WriteReply outcome = co_await Http::write(
        ApiRequest::post(Endpoints::path(Id::ProduitsStore), HeaderSet::JsonToken, product.toJson())
            .withTokenCheck()
            .withOwner(m_owner),
        newProduitDefault(), ErrorText::server());
    // orThrow raises a refused outcome as an ApiError, so the only text returned is a success
    // message: the server's own, or newProduitDefault() when the reply had none.
    co_return outcome.orThrow().message;
}

QCoro::Task<QString> ApiProduitsService::updateProduit(qint64 id, ProductPayload product)
{
    const WriteReply outcome = co_await Http::write(
        ApiRequest::put(Endpoints::path(Id::ProduitsUpdate, id), HeaderSet::JsonToken, product.toJson())
            .withTokenCheck()
            .withOwner(m_owner),
        updateProduitDefault(), ErrorText::server());
    co_return outcome.orThrow().message;
}

QCoro::Task<QString> ApiProduitsService::deleteProduit(qint64 id)
{
    const WriteReply outcome =
        co_await Http::write(ApiRequest::del(Endpoints::path(Id::ProduitsDelete, id), HeaderSet::JsonToken)
                                 .withTokenCheck()
                                 .withOwner(m_owner),
                             deleteProduitDefault(), ErrorText::server());
    co_return outcome.orThrow().message;
}

QCoro::Task<QString> ApiProduitsService::retraitProduit()
{
    // This request is sent as a GET but handled as a write. Its outcome therefore gets the same
    // success and refusal texts, and the same orThrow, as the other writes.
    const WriteReply outcome = co_await Http::write(
        ApiRequest::get(Endpoints::path(Id::PerimesAll), HeaderSet::JsonToken).withTokenCheck().withOwner(m_owner),
        retraitDefault(), ErrorText::server());
    co_return outcome.orThrow().message;
}

QCoro::Task<Format::KeptRecords> ApiProduitsService::listeRayon()
{
    ApiRequest request =
        ApiRequest::get(Endpoints::path(Id::Rayons), HeaderSet::JsonToken).withTokenCheck().withOwner(m_owner);
    // The text callback gives the unauthorized text on 401 and the plain server text on any other
    // failing status, so no status number appears in the message.
    const QJsonValue value = co_await Http::read(
        std::move(request),
        {.text = [](int status) { return status == 401 ? ErrorText::unauthorized() : ErrorText::server(); }});
    // A shelf without its id or its name can be neither renamed nor deleted nor picked: no row.
    co_return Readable::keep(Http::requireArray(value), &Readable::shelf);
}

QCoro::Task<QString> ApiProduitsService::newRayon(QString rayons)
{
    // The shelf name is trimmed and sent under `rayons`, the same body that updateRayon sends.
    const WriteReply outcome =
        co_await Http::write(ApiRequest::post(Endpoints::path(Id::RayonsStore), HeaderSet::JsonToken,
                                              JsonWriter().add(QStringLiteral("rayons"), rayons.trimmed()))
                                 .withTokenCheck()
                                 .withOwner(m_owner),
                             newRayonDefault(), ErrorText::server());
    co_return outcome.orThrow().message;
}

QCoro::Task<QString> ApiProduitsService::updateRayon(qint64 id, QString rayons)
{
    const WriteReply outcome =
        co_await Http::write(ApiRequest::put(Endpoints::path(Id::RayonsUpdate, id), HeaderSet::JsonToken,
                                             JsonWriter().add(QStringLiteral("rayons"), rayons.trimmed()))
                                 .withTokenCheck()
                                 .withOwner(m_owner),
                             updateRayonDefault(), ErrorText::server());
    co_return outcome.orThrow().message;
}

QCoro::Task<QString> ApiProduitsService::deleteRayon(qint64 id)
{
    const WriteReply outcome =
        co_await Http::write(ApiRequest::del(Endpoints::path(Id::RayonsDelete, id), HeaderSet::JsonToken)
                                 .withTokenCheck()
                                 .withOwner(m_owner),
                             deleteRayonDefault(), ErrorText::server());
    co_return outcome.orThrow().message;
}

QCoro::Task<QJsonObject> ApiProduitsService::maPharmacie()
{
    // Neither a token check nor a custom text here: a failing status takes the read layer's
    // default text.
    const QJsonObject record = co_await Http::read<QJsonObject>(
        ApiRequest::get(Endpoints::path(Id::MaPharmacies), HeaderSet::JsonToken).withOwner(m_owner));
    // A record without its id or its name is no pharmacy: its form would show blank.
    Readable::require(record, &Readable::pharmacy);
    // The record reaches UserManager only after it has passed the pharmacy check above, and this
    // happens before it is returned to the caller.
    UserManager::instance().pharmacyRead(record);
    co_return record;
}

QCoro::Task<QJsonObject> ApiProduitsService::updatePharmacie(qint64 id, TextFields fields)
{
    JsonWriter body;
    for (const auto &[key, value] : fields)
        body.add(key, value);
    // There is no token check, and both texts are empty. The outcome therefore carries only what
    // the server wrote, and the refusal below builds its own text.
    const WriteReply reply = co_await Http::write(
        ApiRequest::put(Endpoints::path(Id::PharmaciesUpdate, id), HeaderSet::JsonToken, body).withOwner(m_owner),
        QString(), QString());
    // A refusal says the server's words when it sent some.
    if (!reply.ok)
        throw ApiError(reply.message.isEmpty() ? ErrorText::serverWithStatus(reply.status) : reply.message,
                       ApiError::Kind::Server, reply.status);
    // When the reply is not an object, toObject gives an empty object rather than throwing.
    co_return reply.value.toObject();
}

QCoro::Task<QString> ApiProduitsService::deleteDepenses(qint64 id)
{
    // Same shape as deleteProduit, but under the expense path and with deleteDepenseDefault() as
    // its success text.
    const WriteReply outcome =
        co_await Http::write(ApiRequest::del(Endpoints::path(Id::DepensesDelete, id), HeaderSet::JsonToken)
                                 .withTokenCheck()
                                 .withOwner(m_owner),
                             deleteDepenseDefault(), ErrorText::server());
    co_return outcome.orThrow().message;
}
