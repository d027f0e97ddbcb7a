#include "routes.h"

void registerAllRoutes(DevServer &server)
{
    registerAuthRoutes(server);
    registerShellRoutes(server);
    registerSalesRoutes(server);
    registerCartRoutes(server);
    registerPartyRoutes(server);
    registerListRoutes(server);
    registerStocksRoutes(server);
    registerCreditRoutes(server);
    registerAlertRoutes(server);
    registerProduitsRoutes(server);
}
