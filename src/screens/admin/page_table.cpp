/*
 * Maps the side menu's labels to the pages the admin shell shows, and builds those pages. lookup
 * resolves a selection to an Entry in a fixed order: the home page for an empty label, then the
 * first match in entries(), then the users entry, and otherwise a missing entry. create turns an
 * Entry into a widget tagged with its key. The tables are function-local statics built on first
 * call, so the references returned stay valid. Every label in menuGroups has an entry, but
 * entries() also holds labels the groups omit: Parametres and Commandes valider.
 */
#include "screens/admin/page_table.h"

#include "core/widgets/kit/states.h"

#include "screens/admin/analyses/depenses.h"
#include "screens/admin/analyses/pertes.h"
#include "screens/admin/dashboard/dashboard.h"
#include "screens/admin/parametre.h"

#include "screens/admin/clients/client_compte.h"
#include "screens/admin/clients/client_historique.h"
#include "screens/admin/clients/clients.h"
#include "screens/admin/fournisseurs/fournisseurs.h"
#include "screens/admin/fournisseurs/fournisseurs_compte.h"
#include "screens/admin/fournisseurs/fournisseurs_historique.h"
#include "screens/admin/placeholder_page.h"
#include "screens/admin/produits/most_searched.h"
#include "screens/admin/produits/peremption_page.h"
#include "screens/admin/produits/perimes_page.h"
#include "screens/admin/produits/produit_plus_vendu.h"
#include "screens/admin/produits/produits.h"
#include "screens/admin/produits/rayon_page.h"
#include "screens/admin/produits/rupture_page.h"
#include "screens/admin/stocks/commande_attente.h"
#include "screens/admin/stocks/commande_non_regler.h"
#include "screens/admin/stocks/commande_regler.h"
#include "screens/admin/stocks/historique_commande.h"
#include "screens/admin/stocks/nouvelle_commande.h"
#include "screens/admin/users/user_page.h"
#include "screens/admin/ventes/journal_vente.h"
#include "screens/admin/ventes/nouvelle_vente.h"
#include "screens/admin/ventes/retour_produit.h"
#include "screens/admin/ventes/vente_attente.h"
#include "screens/admin/ventes/vente_credit.h"
#include "screens/admin/ventes/vente_non_regler.h"
#include "screens/admin/ventes/vente_regler.h"

#include <QDebug>
#include <QPushButton>

namespace PageTable {

// lookup compares labels with ==, so a label must match the menu text exactly, accents and case
// included. A duplicate label past its first occurrence would never be reached.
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
        {QStringLiteral("Liste des clients"), QStringLiteral("ClientsPage"), &make<ClientsPage>},
        {QStringLiteral("Factures client"), QStringLiteral("ClientHistoriquePage"), &make<ClientHistoriquePage>},
        {QStringLiteral("Compte client"), QStringLiteral("ClientComptePage"), &make<ClientComptePage>},
        {QStringLiteral("Nouvelle vente"), QStringLiteral("NouvelleVentePage"), &make<NouvelleVentePage>},
        {QStringLiteral("Journal de vente"), QStringLiteral("JournalVentePage"), &make<JournalVentePage>},
        {QStringLiteral("Vente a credit"), QStringLiteral("VenteCreditPage"), &make<VenteCreditPage>},
        {QStringLiteral("Ventes en attentes"), QStringLiteral("VenteAttentePage"), &make<VenteAttentePage>},
        {QStringLiteral("Ventes payées"), QStringLiteral("VenteRegler"), &make<VenteRegler>},
        {QStringLiteral("Ventes impayées"), QStringLiteral("VenteNonRegler"), &make<VenteNonRegler>},
        {QStringLiteral("Nouvelle commande"), QStringLiteral("NouvelleCommandePage"), &make<NouvelleCommandePage>},
        {QStringLiteral("Historique des commandes"), QStringLiteral("HistoriqueCommandePage"),
         &make<HistoriqueCommandePage>},
        {QStringLiteral("Commandes valider"), QStringLiteral("CommandeValider"), &make<CommandeValider>},
        {QStringLiteral("Commandes en attentes"), QStringLiteral("CommandeAttentePage"), &make<CommandeAttentePage>},
        {QStringLiteral("Commandes réglées"), QStringLiteral("CommandeRegler"), &make<CommandeRegler>},
        {QStringLiteral("Commandes non réglées"), QStringLiteral("CommandeNonRegler"), &make<CommandeNonRegler>},
        {QStringLiteral("Retour des produits"), QStringLiteral("RetourProduitPage"), &make<RetourProduitPage>},
        {QStringLiteral("Pertes"), QStringLiteral("PertesPage"), &make<PertesPage>},
        {QStringLiteral("Dépenses"), QStringLiteral("DepensesPage"), &make<DepensesPage>},
        {QStringLiteral("Parametres"), QStringLiteral("ParametrePage"), &make<ParametrePage>},
        {QStringLiteral("Liste des fournisseurs"), QStringLiteral("FournisseursPage"), &make<FournisseursPage>},
        {QStringLiteral("Factures fournisseurs"), QStringLiteral("FournisseursHistoriquePage"),
         &make<FournisseursHistoriquePage>},
        {QStringLiteral("Compte Fournisseur"), QStringLiteral("FournisseursComptePage"), &make<FournisseursComptePage>},
    };
    return table;
}

const Entry &users()
{
    // This entry is kept apart from entries(), so lookup checks it only after the whole table; an
    // "Utilisateurs" row added to entries() would be found first.
    static const Entry entry{QStringLiteral("Utilisateurs"), QStringLiteral("UserPage"), &make<UserPage>};
    return entry;
}

const Entry &home(int index)
{
    static const QList<Entry> homes = {
        {QStringLiteral("Tableau de bord"), QStringLiteral("DashboardPage"), &make<DashboardPage>},
        {QStringLiteral("Produits les plus recherchés"), QStringLiteral("MostSearchedMedicamentsScreen"),
         &make<MostSearchedMedicamentsScreen>},
    };
    // qBound clamps the index into the list: any negative index gives the dashboard, and any index
    // of 1 or more gives the most searched products page. For example, index 5 becomes qMax(0,
    // qMin(5, 1)) = 1.
    return homes.at(qBound(0, index, int(homes.size()) - 1));
}

Entry lookup(int selectedIndex, const QString &label)
{
    // The selected index matters only here, when no label is selected.
    if (label.isEmpty())
        return home(selectedIndex);
    for (const Entry &e : entries()) {
        if (e.label == label)
            return e;
    }
    if (label == users().label)
        return users();
    // A menu text that names no page is a mistake to see, never another page.
    return Entry{label, QStringLiteral("missing:") + label, nullptr, true};
}

QWidget *create(const Entry &entry)
{
    QWidget *page = nullptr;
    if (entry.missing) {
        // Logs the missing label to the debug output as well as showing it on screen.
        qDebug() << "PageTable: no page for the label" << entry.label;
        auto *failure = new Kit::FailureState([] {});
        failure->setText(QStringLiteral("Page introuvable : %1").arg(entry.label));
        // Asking again finds no page either.
        failure->retryButton()->hide();
        page = failure;
    } else {
        // No entry in these tables has a null factory. Only an Entry built elsewhere with create
        // set to nullptr gets a PlaceholderPage carrying its label and key.
        page = entry.create ? entry.create() : new PlaceholderPage(entry.label, entry.key);
    }
    // Every page, the failure state included, carries its key. For a missing entry that key is
    // "missing:" plus the label, so two unknown labels get distinct keys.
    page->setProperty("pageKey", entry.key);
    return page;
}

const QList<MenuGroup> &menuGroups()
{
    // Groups and sub-items are shown in this order. A sub-item whose label entries() lacks would
    // open the "Page introuvable" failure state.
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
