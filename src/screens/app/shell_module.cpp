// The entry of the module mirvola_shell, looked up by name (ClientModule::load).
#include "platform/module.h"
#include "screens/app/client_entry.h"

MIRVOLA_MODULE_ENTRY ClientModule *mirvola_shell_entry()
{
    return shellClient();
}
