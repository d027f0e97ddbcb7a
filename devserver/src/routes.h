#pragma once

class DevServer;

// Each domain adds its routes in its own file.
void registerAllRoutes(DevServer &server);
void registerAuthRoutes(DevServer &server);     // auth, forget-password, otp-verif, pasword-update
void registerShellRoutes(DevServer &server);    // ma-pharmacies, dashboard, avatar
void registerSalesRoutes(DevServer &server);    // sales lists, journal, closing, returns
void registerCartRoutes(DevServer &server);     // produits-ventes-02, paniers*, ventes-store
void registerListRoutes(DevServer &server);     // mode-paiements, ventes-payer
void registerCreditRoutes(DevServer &server);   // clients, produits, ventes-store-credit
void registerProduitsRoutes(DevServer &server); // product lists and feeds, product writes, rayons
void registerAlertRoutes(DevServer &server);    // produits-plus-vus, perimes-all, shelf writes
void registerStocksRoutes(DevServer &server);   // fournisseurs, purchase cart and orders, their lists and payments
void registerPartyRoutes(DevServer &server);    // clients and suppliers: records, invoices, accounts
void registerAdminRoutes(DevServer &server);    // users, pharmacies/{id}, depenses*, pertes
