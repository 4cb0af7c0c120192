// The model's units: lengths in 254000 per inch, and the fixed-point scale of placement records,
// scale keys and size ratios, where ModelUnitScale stands for 1.0.
#pragma once

#include "platform/base/WinTypes.h"

constexpr LONG UnitsPerInch = 254000;
constexpr LONG ModelUnitScale = 10000000;
