/*
 * Holds the single ClientModule the process uses in one file-level pointer. Either the module's
 * own code fills it through provide, or load fills it on first need by resolving the module's
 * entry by name.
 */
#include "screens/app/client_module.h"

#include "platform/module.h"

namespace {
ClientModule *g_module = nullptr;
} // namespace

ClientModule *ClientModule::load(QString *error)
{
    if (g_module)
        return g_module;
    QString reason;
    const auto entry = reinterpret_cast<ClientModuleEntry>(Module::resolve(kClientModule, kClientModuleEntry, &reason));
    if (entry)
        g_module = entry();
    if (!g_module && error)
        *error = reason.isEmpty() ? QStringLiteral("module sans point d'entrée") : reason;
    return g_module;
}

void ClientModule::provide(ClientModule *module)
{
    g_module = module;
}

bool ClientModule::isLoaded()
{
    return g_module != nullptr;
}
