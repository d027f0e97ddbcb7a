/*
 * Sets up the supplier account page by filling an AccountsConfig with the supplier account loader,
 * the banner icon and the French titles, search hint and empty-state texts. It then hands that
 * config to the shared PartyAccountsPage, which does the loading and display.
 */
#include "screens/admin/fournisseurs/fournisseurs_compte.h"

#include "core/widgets/icons.h"
#include "services/api_fournisseurs.h"

namespace {

QCoro::Task<QJsonObject> loadCompteFournisseurs(QObject *owner, int page, QString search)
{
    return ApiFournisseursService(owner).compteFournisseurs(page, std::move(search));
}

AccountsConfig supplierAccountsConfig()
{
    AccountsConfig c;
    c.load = loadCompteFournisseurs;
    c.bannerIcon = Icons::Icon::Receipt;
    c.title = QStringLiteral("Compte Fournisseur");
    c.subtitle = QStringLiteral("Suivi des achats et règlements");
    c.searchHint = QStringLiteral("Rechercher un fournisseur...");
    c.partyHeader = QStringLiteral("FOURNISSEURS");
    c.emptyTitle = QStringLiteral("Aucun fournisseur trouvé");
    c.emptyHint = QStringLiteral("Les comptes fournisseurs apparaîtront ici.");
    return c;
}

} // namespace

FournisseursComptePage::FournisseursComptePage(QWidget *parent)
    : PartyAccountsPage(supplierAccountsConfig(), parent)
{
}
