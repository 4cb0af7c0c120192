// Umbrella header of this platform area: the common controls.
#pragma once

#include "platform/base/base.h"

#include "platform/comctl/CommCtrl.h"
