#include "screens/admin/page_table.h"

#include "screens/admin/dashboard/dashboard.h"
#include "screens/admin/placeholder_page.h"
#include "screens/admin/produits/most_searched.h"
#include "screens/admin/produits/peremption_page.h"
#include "screens/admin/produits/perimes_page.h"
#include "screens/admin/produits/produit_plus_vendu.h"
#include "screens/admin/produits/produits.h"
#include "screens/admin/produits/rayon_page.h"
#include "screens/admin/produits/rupture_page.h"
#include "screens/admin/ventes/nouvelle_vente.h"
#include "screens/admin/ventes/vente_attente.h"
#include "screens/admin/ventes/vente_non_regler.h"
#include "screens/admin/ventes/vente_regler.h"

namespace PageTable {

const QList<Entry> &entries()
{
    // A page replaces its placeholder by naming its factory here: make<ProduitsPage>.
    static const QList<Entry> table = {
        {QStringLiteral("Liste"), QStringLiteral("ProduitsPage"), &make<ProduitsPage>},
        {QStringLiteral("Périmés"), QStringLiteral("PerimesPage"), &make<PerimesPage>},
        {QStringLiteral("En rupture"), QStringLiteral("RupturePage"), &make<RupturePage>},
        {QStringLiteral("Péremption"), QStringLiteral("PeremptionPage"), &make<PeremptionPage>},
        {QStringLiteral("Plus vendus"), QStringLiteral("ProduitPlusVendu"), &make<ProduitPlusVendu>},
        {QStringLiteral("Rayons"), QStringLiteral("RayonPage"), &make<RayonPage>},
        {QStringLiteral("Liste des clients"), QStringLiteral("ClientsPage"), nullptr},
        {QStringLiteral("Factures client"), QStringLiteral("ClientHistoriquePage"), nullptr},
        {QStringLiteral("Compte client"), QStringLiteral("ClientComptePage"), nullptr},
        {QStringLiteral("Nouvelle vente"), QStringLiteral("NouvelleVentePage"), &make<NouvelleVentePage>},
        {QStringLiteral("Journal de vente"), QStringLiteral("JournalVentePage"), nullptr},
        {QStringLiteral("Vente a credit"), QStringLiteral("VenteCreditPage"), nullptr},
        {QStringLiteral("Ventes en attentes"), QStringLiteral("VenteAttentePage"), &make<VenteAttentePage>},
        {QStringLiteral("Ventes payées"), QStringLiteral("VenteRegler"), &make<VenteRegler>},
        {QStringLiteral("Ventes impayées"), QStringLiteral("VenteNonRegler"), &make<VenteNonRegler>},
        {QStringLiteral("Retour des produits"), QStringLiteral("RetourProduitPage"), nullptr},
        {QStringLiteral("Nouvelle commande"), QStringLiteral("NouvelleCommandePage"), nullptr},
        {QStringLiteral("Historique des commandes"), QStringLiteral("HistoriqueCommandePage"), nullptr},
        {QStringLiteral("Commandes valider"), QStringLiteral("CommandeValider"), nullptr},
        {QStringLiteral("Commandes en attentes"), QStringLiteral("CommandeAttentePage"), nullptr},
        {QStringLiteral("Commandes réglées"), QStringLiteral("CommandeRegler"), nullptr},
        {QStringLiteral("Commandes non réglées"), QStringLiteral("CommandeNonRegler"), nullptr},
        {QStringLiteral("Liste des fournisseurs"), QStringLiteral("FournisseursPage"), nullptr},
        {QStringLiteral("Factures fournisseurs"), QStringLiteral("FournisseursHistoriquePage"), nullptr},
        {QStringLiteral("Compte Fournisseur"), QStringLiteral("FournisseursComptePage"), nullptr},
        {QStringLiteral("Pertes"), QStringLiteral("PertesPage"), nullptr},
        {QStringLiteral("Dépenses"), QStringLiteral("DepensesPage"), nullptr},
        {QStringLiteral("Parametres"), QStringLiteral("ParametrePage"), nullptr},
    };
    return table;
}

const Entry &fallback()
{
    static const Entry entry{QStringLiteral("Utilisateurs"), QStringLiteral("UserPage"), nullptr};
    return entry;
}

const Entry &home(int index)
{
    static const QList<Entry> homes = {
        {QStringLiteral("Tableau de bord"), QStringLiteral("DashboardPage"), &make<DashboardPage>},
        {QStringLiteral("Produits les plus recherchés"), QStringLiteral("MostSearchedMedicamentsScreen"),
         &make<MostSearchedMedicamentsScreen>},
    };
    return homes.at(qBound(0, index, int(homes.size()) - 1));
}

const Entry &lookup(int selectedIndex, const QString &label)
{
    if (label.isEmpty())
        return home(selectedIndex);
    for (const Entry &e : entries()) {
        if (e.label == label)
            return e;
    }
    return fallback();
}

QWidget *create(const Entry &entry)
{
    QWidget *page = entry.create ? entry.create() : new PlaceholderPage(entry.label, entry.key);
    page->setProperty("pageKey", entry.key);
    return page;
}

const QList<MenuGroup> &menuGroups()
{
    static const QList<MenuGroup> groups = {
        {QStringLiteral("products"),
         QStringLiteral("Gestion des produits"),
         {QStringLiteral("Liste"), QStringLiteral("Périmés"), QStringLiteral("En rupture"),
          QStringLiteral("Péremption"), QStringLiteral("Plus vendus"), QStringLiteral("Rayons")}},
        {QStringLiteral("vente"),
         QStringLiteral("Gestion des ventes"),
         {QStringLiteral("Nouvelle vente"), QStringLiteral("Journal de vente"), QStringLiteral("Vente a credit"),
          QStringLiteral("Ventes en attentes"), QStringLiteral("Ventes payées"), QStringLiteral("Ventes impayées"),
          QStringLiteral("Retour des produits")}},
        {QStringLiteral("stock"),
         QStringLiteral("Gestion de stock"),
         {QStringLiteral("Nouvelle commande"), QStringLiteral("Historique des commandes"),
          QStringLiteral("Commandes en attentes"), QStringLiteral("Commandes réglées"),
          QStringLiteral("Commandes non réglées")}},
        {QStringLiteral("client"),
         QStringLiteral("Gestion des clients"),
         {QStringLiteral("Liste des clients"), QStringLiteral("Compte client"), QStringLiteral("Factures client")}},
        {QStringLiteral("fournisseur"),
         QStringLiteral("Gestion fournisseurs"),
         {QStringLiteral("Liste des fournisseurs"), QStringLiteral("Compte Fournisseur"),
          QStringLiteral("Factures fournisseurs")}},
        {QStringLiteral("analyse"), QStringLiteral("Analyses"), {QStringLiteral("Pertes"), QStringLiteral("Dépenses")}},
    };
    return groups;
}

} // namespace PageTable
