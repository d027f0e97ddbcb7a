#include "routes.h"

void registerAllRoutes(DevServer &server)
{
    registerAuthRoutes(server);
    registerShellRoutes(server);
    registerSalesRoutes(server);
    registerCartRoutes(server);
    registerAdminRoutes(server);
    registerAlertRoutes(server);
    registerProduitsRoutes(server);
    registerListRoutes(server);
    registerStocksRoutes(server);
    registerCreditRoutes(server);
    registerPartyRoutes(server);
}
