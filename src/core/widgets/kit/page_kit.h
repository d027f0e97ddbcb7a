#pragma once

// Every family of the kit at once. New code includes the family headers it
// uses; this stays until the last pages have moved to them.
#include "core/widgets/kit/action_dialog.h"
#include "core/widgets/kit/amounts.h"
#include "core/widgets/kit/buttons.h"
#include "core/widgets/kit/colors.h"
#include "core/widgets/kit/containers.h"
#include "core/widgets/kit/ids.h"
#include "core/widgets/kit/labels.h"
#include "core/widgets/kit/pager.h"
#include "core/widgets/kit/row_tint.h"
#include "core/widgets/kit/shimmer.h"
#include "core/widgets/kit/states.h"
#include "core/widgets/kit/timers.h"
