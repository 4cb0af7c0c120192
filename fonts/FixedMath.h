// Integer arithmetic of the engine: the 16.16 multiply, square root and saturating division.
#pragma once

#include <cstdint>

namespace fontengine {

// 16.16 product of sign and magnitudes, truncated (wraps to 32 bits as the engine's multiply does).
inline int32_t Mul16(int32_t a, int32_t b)
{
    if (a == 0 || b == 0)
        return 0;
    uint64_t magnitude = (uint64_t(a < 0 ? -int64_t(a) : a) * uint64_t(b < 0 ? -int64_t(b) : b)) >> 16;
    uint32_t result = uint32_t(magnitude);
    return int32_t((a < 0) != (b < 0) ? 0u - result : result);
}

// Integer square root, rounded down.
inline uint32_t ISqrt(uint64_t value)
{
    uint64_t root = 0;
    for (uint64_t bit = uint64_t(1) << 62; bit; bit >>= 2) {
        if (value >= root + bit) {
            value -= root + bit;
            root = (root >> 1) + bit;
        } else {
            root >>= 1;
        }
    }
    return uint32_t(root);
}

// (a << 16) / b rounded to nearest with the sign of a * b; saturates when it does not fit.
inline int32_t SaturatingDiv16(int32_t a, int32_t b)
{
    bool negative = (a < 0) != (b < 0);
    uint64_t ua = uint64_t(a < 0 ? -int64_t(a) : a);
    uint64_t ub = uint64_t(b < 0 ? -int64_t(b) : b);
    if (ub == 0)
        return negative ? INT32_MIN : INT32_MAX;
    uint64_t q = ((ua << 16) + ub / 2) / ub;
    if (q > 0x7FFFFFFF)
        return negative ? INT32_MIN : INT32_MAX;
    return negative ? -int32_t(q) : int32_t(q);
}

// Sum that wraps to 32 bits, as the engine's 32-bit arithmetic does.
inline int32_t WrapAdd(int32_t a, int32_t b)
{
    return int32_t(uint32_t(a) + uint32_t(b));
}

// Product by 1 << shift that wraps to 32 bits.
inline int32_t WrapShift(int32_t a, int shift)
{
    return int32_t(uint32_t(a) << shift);
}

inline int32_t Clamp32(int64_t v)
{
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int32_t(v);
}
inline int16_t Clamp16(int64_t v)
{
    return v > INT16_MAX ? INT16_MAX : v < INT16_MIN ? INT16_MIN : int16_t(v);
}

} // namespace fontengine
