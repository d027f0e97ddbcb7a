#pragma once

class DevServer;

// Each domain adds its routes in its own file.
void registerAllRoutes(DevServer &server);
void registerAuthRoutes(DevServer &server);  // auth, forget-password, otp-verif, pasword-update
void registerShellRoutes(DevServer &server); // ma-pharmacies, dashboard, avatar
void registerSalesRoutes(DevServer &server); // sales lists, journal, closing, returns, modes
void registerCartRoutes(DevServer &server);  // produits-ventes-02, paniers*, ventes-store
void registerAlertRoutes(DevServer &server); // produits-plus-vus, perimes-all, shelf writes
void registerProduitsRoutes(DevServer &server); // product lists and feeds, product writes, rayons
void registerListRoutes(DevServer &server);  // mode-paiements, ventes-payer
