/*
 * Client history page: the shared party-history page configured for clients. Each record's party
 * sits under "client", its lines under "ligne_vente", and prices are read from "prix_public".
 */
#include "screens/admin/clients/client_historique.h"

namespace {

HistoryConfig clientHistoryConfig()
{
    HistoryConfig c;
    c.kind = PartyKind::Clients;
    c.partyKey = QStringLiteral("client");
    c.linesKey = QStringLiteral("ligne_vente");
    c.priceKey = QStringLiteral("prix_public");
    c.title = QStringLiteral("Historiques des clients");
    c.heading = QStringLiteral("Choisir un client");
    c.loadingHint = QStringLiteral("Chargement des clients...");
    c.hint = QStringLiteral("Rechercher un client...");
    c.noPickText = QStringLiteral("Sélectionnez d'abord un client dans la liste");
    c.emptyHint = QStringLiteral("Ce client n'a aucune facture ou vente enregistrée pour le moment.");
    return c;
}

} // namespace

ClientHistoriquePage::ClientHistoriquePage(QWidget *parent)
    : PartyHistoryPage(clientHistoryConfig(), parent)
{
}
