// Integer arithmetic of the model's geometry and timing: truncation of floating-point results and
// 32-bit sums that wrap instead of overflowing, so that extreme values from a file stay defined.
#pragma once

#include "platform/base/WinTypes.h"

// Truncates toward zero; values beyond the 32-bit range answer its nearest end, NaN answers 0.
LONG TruncToLong(double value);
// The nearest 32-bit value.
LONG ClampToLong(long long value);
// The 32-bit two's-complement sum.
LONG WrapAdd(LONG a, LONG b);

// The longest per-frame table the model builds (about 16 hours of frames); frames past it read
// its last entry, so a huge time from a file never builds a huge table.
constexpr LONG MaxFrameTableLength = 1 << 20;
