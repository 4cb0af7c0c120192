// Umbrella header of this platform area.
#pragma once

#include "platform/base/base.h"

#include "platform/mm/Mci.h"
#include "platform/mm/MmTypes.h"
#include "platform/mm/Mmio.h"
#include "platform/mm/PlaySound.h"
#include "platform/mm/WaveOut.h"
