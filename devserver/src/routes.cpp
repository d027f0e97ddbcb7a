#include "routes.h"

void registerAllRoutes(DevServer &server)
{
    registerAuthRoutes(server);
    registerShellRoutes(server);
    registerSalesRoutes(server);
    registerCartRoutes(server);
    registerAdminRoutes(server);
    registerProduitsRoutes(server);
}
