/*
 * Adds seven domains' routes to one server, calling each domain's registration function in turn.
 */
#include "routes.h"

void registerAllRoutes(DevServer &server)
{
    registerAuthRoutes(server);
    registerShellRoutes(server);
    registerSalesRoutes(server);
    registerCartRoutes(server);
    registerAlertRoutes(server);
    registerProduitsRoutes(server);
    registerListRoutes(server);
}
