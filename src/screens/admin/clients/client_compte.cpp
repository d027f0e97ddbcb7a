/*
 * Client accounts page: the shared party-accounts page fed a configuration with the clients
 * service as its loader and the client texts and icon.
 */
#include "screens/admin/clients/client_compte.h"

#include "services/api_clients.h"

namespace {

// Fits the clients service call to the loader signature the configuration takes; the service is
// created with the given owner for each call.
QCoro::Task<QJsonObject> loadCompteClients(QObject *owner, int page, QString search)
{
    return ApiClientsService(owner).CompteClients(page, std::move(search));
}

AccountsConfig clientAccountsConfig()
{
    AccountsConfig c;
    c.load = loadCompteClients;
    c.bannerIcon = Icons::Icon::Savings;
    c.title = QStringLiteral("Compte Client");
    c.subtitle = QStringLiteral("Suivi des ventes et règlements");
    c.searchHint = QStringLiteral("Rechercher clients...");
    c.partyHeader = QStringLiteral("CLIENTS");
    c.emptyTitle = QStringLiteral("Aucun client trouvé");
    c.emptyHint = QStringLiteral("Les comptes clients apparaîtront ici.");
    return c;
}

} // namespace

ClientComptePage::ClientComptePage(QWidget *parent)
    : PartyAccountsPage(clientAccountsConfig(), parent)
{
}
