#include "devserver.h"
#include "routes.h"

void registerSalesRoutes(DevServer &server)
{
    (void)server;
}
