#include "devserver.h"
#include "routes.h"

void registerCartRoutes(DevServer &server)
{
    (void)server;
}
