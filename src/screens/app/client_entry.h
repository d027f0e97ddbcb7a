#pragma once

#include "screens/app/client_module.h"

// The one ClientModule of the shell's code.
ClientModule *shellClient();
