#include "routes.h"

void registerAllRoutes(DevServer &server)
{
    registerAuthRoutes(server);
    registerShellRoutes(server);
    registerSalesRoutes(server);
    registerCartRoutes(server);
    registerCreditRoutes(server);
    registerAlertRoutes(server);
    registerProduitsRoutes(server);
}
