/*
 * Configures the shared party history page for suppliers. Records are read under the fournisseur
 * key, their lines under ligne_achat and each line's price under prix_cession, and the picker,
 * loading and empty-state texts are French. PartyHistoryPage does the loading and display.
 */
#include "screens/admin/fournisseurs/fournisseurs_historique.h"

namespace {

HistoryConfig supplierHistoryConfig()
{
    HistoryConfig c;
    c.kind = PartyKind::Fournisseurs;
    c.partyKey = QStringLiteral("fournisseur");
    c.linesKey = QStringLiteral("ligne_achat");
    c.priceKey = QStringLiteral("prix_cession");
    c.title = QStringLiteral("Historiques des fournisseurs");
    c.heading = QStringLiteral("Choisir un fournisseur");
    c.loadingHint = QStringLiteral("Chargement des fournisseurs...");
    c.hint = QStringLiteral("Rechercher un fournisseur...");
    c.noPickText = QStringLiteral("Sélectionnez d'abord un fournisseur dans la liste");
    c.emptyHint = QStringLiteral("Ce fournisseur n'a aucune commande enregistrée pour le moment.");
    c.logRefusedBody = true;
    return c;
}

} // namespace

FournisseursHistoriquePage::FournisseursHistoriquePage(QWidget *parent)
    : PartyHistoryPage(supplierHistoryConfig(), parent)
{
}
