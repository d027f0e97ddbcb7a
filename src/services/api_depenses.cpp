/*
 * Holds the expense requests: a page of expenses, a new expense, and losses between two dates.
 * Reads go through Http::read; the new expense goes through Http::write with its success and
 * failure texts. Each request carries the owner pointer.
 */
#include "services/api_depenses.h"

#include "core/query.h"
#include "services/endpoints.h"

using Endpoints::Id;

namespace {

// Adds only the page parameter to the endpoint's path, with no search term.
QString pageQuery(Id id, int page)
{
    return QueryBuilder().add(QStringLiteral("page"), page).appendTo(Endpoints::path(id));
}

} // namespace

ApiDepensesService::ApiDepensesService(QObject *owner)
    : m_owner(owner)
{
}

QCoro::Task<QJsonObject> ApiDepensesService::listeDepenses(int page)
{
    ApiRequest request = ApiRequest::get(pageQuery(Id::Depenses, page), HeaderSet::TokenOnly);
    request.withOwner(m_owner);
    co_return co_await Http::read<QJsonObject>(std::move(request));
}

QCoro::Task<WriteReply> ApiDepensesService::newDepense(QString montant, QString libelle,
                                                       std::optional<QString> categorie, std::optional<QString> mode)
{
    JsonWriter body;
    body.add(QStringLiteral("montant"), montant).add(QStringLiteral("libelle"), libelle);
    // An absent category or payment mode is sent as an explicit JSON null, not left out.
    if (categorie)
        body.add(QStringLiteral("categories"), *categorie);
    else
        body.addNull(QStringLiteral("categories"));
    if (mode)
        body.add(QStringLiteral("mode_paiement"), *mode);
    else
        body.addNull(QStringLiteral("mode_paiement"));
    ApiRequest request = ApiRequest::post(Endpoints::path(Id::DepensesStore), HeaderSet::JsonToken, body);
    request.withOwner(m_owner);
    co_return co_await Http::write(std::move(request), QStringLiteral("Dépense ajoutée"), QStringLiteral("Erreur"));
}

QCoro::Task<QJsonObject> ApiDepensesService::listePertes(int page, QString dateDebut, QString dateFin)
{
    const JsonWriter body =
        JsonWriter().add(QStringLiteral("date_debut"), dateDebut).add(QStringLiteral("date_fin"), dateFin);
    // The dates go in the body and the page in the query; this header set also sends Accept.
    ApiRequest request = ApiRequest::post(pageQuery(Id::Pertes, page), HeaderSet::JsonAcceptToken, body);
    request.withOwner(m_owner).asRead(); // a read, though a POST
    co_return co_await Http::read<QJsonObject>(std::move(request));
}
