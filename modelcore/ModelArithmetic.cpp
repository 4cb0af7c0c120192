/*
 * Brings results that may leave the 32-bit range back into it, by clamping or by wrapping.
 */
#include "modelcore/ModelArithmetic.h"

#include <cmath>
#include <limits>

LONG TruncToLong(double value)
{
    if (std::isnan(value))
        return 0;
    // Both ends are tested before the cast, which is undefined outside the range.
    if (value <= double(std::numeric_limits<LONG>::min()))
        return std::numeric_limits<LONG>::min();
    if (value >= double(std::numeric_limits<LONG>::max()))
        return std::numeric_limits<LONG>::max();
    return LONG(value);
}

LONG ClampToLong(long long value)
{
    if (value < std::numeric_limits<LONG>::min())
        return std::numeric_limits<LONG>::min();
    if (value > std::numeric_limits<LONG>::max())
        return std::numeric_limits<LONG>::max();
    return LONG(value);
}

LONG WrapAdd(LONG a, LONG b)
{
    // Unsigned addition wraps by definition: 2147483647 + 1 gives -2147483648.
    return LONG(DWORD(a) + DWORD(b));
}
