/*
 * Keeps one row per Id in kAll, giving each endpoint's verb, path pattern and whether it records.
 * A compile-time check holds the rows in enum order, so of() can index the array directly.
 */
#pragma once

#include <QString>
#include <QtGlobal>
#include <array>
#include <cstddef>

// Every endpoint the client asks of the server, once. The request classes take
// their paths from here; tst_endpoints holds the list against the stand-in
// server's routes, both ways. A path that carries an id has "{id}" in its place.
namespace Endpoints {

// The order of the enumerators is the order of kAll's rows. A new id needs its row at the same
// place, or the static_assert below fails.
enum class Id {
    // sign-in and password recovery
    Auth,
    ForgetPassword,
    OtpVerif,
    PaswordUpdate,
    // shell and pharmacy
    MaPharmacies,
    Dashboard,
    PharmaciesUpdate,
    Users,
    // sale lists, journal, closing, returns, settlements
    VentesEnAttenteV02,
    VentesReglerV02,
    VentesNonRegler02,
    VentesEnAttente,
    VentesSupprime,
    VentesHistoric,
    Cloturer,
    VentesRetourner,
    VentesAnnuler,
    VentesPayer,
    ModePaiements,
    // the till's cart and the credit sale
    ProduitsVentes02,
    Paniers,
    PaniersStore,
    PaniersUpdate,
    PaniersDelete,
    VentesStore,
    Clients,
    Produits,
    VentesStoreCredit,
    // products, alerts and shelves
    ProduitsV02,
    ProduitsPerimesV02,
    ProduitsRuptureV02,
    ProduitsPeremptionV02,
    ProduitsPlusVendusV02,
    ProduitsPlusVus,
    ProduitsExcel,
    ProduitsPerimesExcel,
    ProduitsRuptureExcel,
    ProduitsPeremptionExcel,
    ProduitsVendusExcel,
    ProduitsStore,
    ProduitsUpdate,
    ProduitsDelete,
    PerimesAll,
    Rayons,
    RayonsStore,
    RayonsUpdate,
    RayonsDelete,
    // purchases
    Fournisseurs,
    ProduitsCommandes02,
    PaniersAchats,
    PaniersAchatsStore,
    PaniersAchatsUpdate,
    PaniersAchatsDelete,
    AchatsStore,
    CommandesV02,
    CommandesReglerV02,
    CommandesAttentesV02,
    CommandesNonReglerV02,
    CommandesConfirmerV02,
    CommandesDeleteV02,
    CommandesPayer,
    // client and supplier records, accounts and invoices
    ClientsV02,
    ClientsStore,
    ClientsUpdate,
    ClientsDelete,
    CompteClientsV02,
    FactureClients,
    FournisseursV02,
    FournisseursStore,
    FournisseursUpdate,
    FournisseursDelete,
    CompteFournisseursV02,
    FactureFournisseurs,
    // expenses and losses
    Depenses,
    DepensesStore,
    DepensesDelete,
    Pertes,

    // Count must stay last: its value is the number of endpoints and the size of kAll.
    Count
};

// One row of the table. Its strings are literals, so pointers taken from kAll stay valid for the
// whole program.
struct Endpoint
{
    Id id;
    // The HTTP verb as text. The request classes choose their ApiRequest factory themselves; for
    // example deletePaniers calls del for the DELETE row.
    const char *method;
    // The path without the server base. A pattern with {id} must go through path(Id, qint64), one
    // without it through path(Id).
    const char *pattern;
    // Sent as a write: once, never again by the HTTP layer. The server has GETs
    // that record and POSTs that only read.
    bool records;
};

// R and W fill the last column so it reads at a glance. The flag does not follow the verb:
// VentesRetourner and Pertes are POSTs marked R, while Cloturer and PerimesAll are GETs marked W.
inline constexpr bool R = false; // reads
inline constexpr bool W = true;  // records

// The array is sized by Id::Count, so an extra row fails to compile. A missing row leaves a
// default entry at the end, which the order check catches. Depenses and DepensesStore share the
// pattern "depenses" and differ only by verb.
inline constexpr std::array<Endpoint, std::size_t(Id::Count)> kAll{{
    {Id::Auth, "POST", "auth", W},
    {Id::ForgetPassword, "POST", "forget-password", W},
    {Id::OtpVerif, "POST", "otp-verif", W},
    {Id::PaswordUpdate, "POST", "pasword-update", W},

    {Id::MaPharmacies, "GET", "ma-pharmacies", R},
    {Id::Dashboard, "GET", "dashboard", R},
    {Id::PharmaciesUpdate, "PUT", "pharmacies/{id}", W},
    {Id::Users, "GET", "users", R},

    {Id::VentesEnAttenteV02, "GET", "ventes-en-attente-v02", R},
    {Id::VentesReglerV02, "GET", "ventes-regler-v02", R},
    {Id::VentesNonRegler02, "GET", "ventes-non-regler-02", R},
    {Id::VentesEnAttente, "GET", "ventes-en-attente/{id}", W},
    {Id::VentesSupprime, "GET", "ventes-supprime/{id}", W},
    {Id::VentesHistoric, "GET", "ventes-historic", R},
    {Id::Cloturer, "GET", "cloturer", W},
    {Id::VentesRetourner, "POST", "ventes-retourner", R},
    {Id::VentesAnnuler, "POST", "ventes-annuler", W},
    {Id::VentesPayer, "POST", "ventes-payer/{id}", W},
    {Id::ModePaiements, "GET", "mode-paiements", R},

    {Id::ProduitsVentes02, "GET", "produits-ventes-02", R},
    {Id::Paniers, "GET", "paniers", R},
    {Id::PaniersStore, "POST", "paniers-store", W},
    {Id::PaniersUpdate, "PUT", "paniers-update/{id}", W},
    {Id::PaniersDelete, "DELETE", "paniers-delete/{id}", W},
    {Id::VentesStore, "POST", "ventes-store", W},
    {Id::Clients, "GET", "clients", R},
    {Id::Produits, "GET", "produits", R},
    {Id::VentesStoreCredit, "POST", "ventes-store-credit", W},

    {Id::ProduitsV02, "GET", "produits-v02", R},
    {Id::ProduitsPerimesV02, "GET", "produits-perimes-v02", R},
    {Id::ProduitsRuptureV02, "GET", "produits-rupture-v02", R},
    {Id::ProduitsPeremptionV02, "GET", "produits-peremption-v02", R},
    {Id::ProduitsPlusVendusV02, "GET", "produits-plus-vendus-v02", R},
    {Id::ProduitsPlusVus, "GET", "produits-plus-vus", R},
    {Id::ProduitsExcel, "GET", "produits-excel", R},
    {Id::ProduitsPerimesExcel, "GET", "produits-perimes-excel", R},
    {Id::ProduitsRuptureExcel, "GET", "produits-rupture-excel", R},
    {Id::ProduitsPeremptionExcel, "GET", "produits-peremption-excel", R},
    {Id::ProduitsVendusExcel, "GET", "produits-vendus-excel", R},
    {Id::ProduitsStore, "POST", "produits-store", W},
    {Id::ProduitsUpdate, "PUT", "produits-update/{id}", W},
    {Id::ProduitsDelete, "DELETE", "produits-delete/{id}", W},
    {Id::PerimesAll, "GET", "perimes-all", W},
    {Id::Rayons, "GET", "rayons", R},
    {Id::RayonsStore, "POST", "rayons-store", W},
    {Id::RayonsUpdate, "PUT", "rayons-update/{id}", W},
    {Id::RayonsDelete, "DELETE", "rayons-delete/{id}", W},

    {Id::Fournisseurs, "GET", "fournisseurs", R},
    {Id::ProduitsCommandes02, "GET", "produits-commandes-02", R},
    {Id::PaniersAchats, "GET", "paniers-achats", R},
    {Id::PaniersAchatsStore, "POST", "paniers-achats-store", W},
    {Id::PaniersAchatsUpdate, "PUT", "paniers-achats-update/{id}", W},
    {Id::PaniersAchatsDelete, "DELETE", "paniers-achats-delete/{id}", W},
    {Id::AchatsStore, "POST", "achats-store", W},
    {Id::CommandesV02, "GET", "commandes-v02", R},
    {Id::CommandesReglerV02, "GET", "commandes-regler-v02", R},
    {Id::CommandesAttentesV02, "GET", "commandes-attentes-v02", R},
    {Id::CommandesNonReglerV02, "GET", "commandes-non-regler-v02", R},
    {Id::CommandesConfirmerV02, "POST", "commandes-confirmer-v02/{id}", W},
    {Id::CommandesDeleteV02, "DELETE", "commandes-delete-v02/{id}", W},
    {Id::CommandesPayer, "POST", "commandes-payer/{id}", W},

    {Id::ClientsV02, "GET", "clients-v02", R},
    {Id::ClientsStore, "POST", "clients-store", W},
    {Id::ClientsUpdate, "PUT", "clients-update/{id}", W},
    {Id::ClientsDelete, "DELETE", "clients-delete/{id}", W},
    {Id::CompteClientsV02, "POST", "compte-clients-v02", R},
    {Id::FactureClients, "GET", "facture-clients/{id}", R},
    {Id::FournisseursV02, "GET", "fournisseurs-v02", R},
    {Id::FournisseursStore, "POST", "fournisseurs-store", W},
    {Id::FournisseursUpdate, "PUT", "fournisseurs-update/{id}", W},
    {Id::FournisseursDelete, "DELETE", "fournisseurs-delete/{id}", W},
    {Id::CompteFournisseursV02, "POST", "compte-fournisseurs-v02", R},
    {Id::FactureFournisseurs, "GET", "facture-fournisseurs/{id}", R},

    {Id::Depenses, "GET", "depenses", R},
    {Id::DepensesStore, "POST", "depenses", W},
    {Id::DepensesDelete, "DELETE", "depenses-delete/{id}", W},
    {Id::Pertes, "POST", "pertes", R},
}};

// Each row sits at its own id: of() is an index.
constexpr bool inIdOrder()
{
    // Compares each row's id with its index. Being constexpr, it runs at build time inside the
    // static_assert.
    for (std::size_t i = 0; i < kAll.size(); ++i)
        if (kAll[i].id != Id(i))
            return false;
    return true;
}
// A row out of place would make of() silently return another endpoint's pattern. This stops the
// build instead.
static_assert(inIdOrder(), "Endpoints::kAll out of the order of Endpoints::Id");

constexpr const Endpoint &of(Id id)
{
    // A constant-time lookup that is right only because of the order check. id must be below
    // Count.
    return kAll[std::size_t(id)];
}

// The endpoint's path; its pattern must carry no id.
QString path(Id id);
// The endpoint's path with `value` in place of its "{id}".
QString path(Id id, qint64 value);

} // namespace Endpoints
