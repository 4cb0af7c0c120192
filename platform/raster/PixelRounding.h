// Rounding an outline's points to the pixels they lie in, as the figure spans take them: each
// coordinate to nearest with halves away from zero, and the ceiling of y.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/raster/PolygonFill.h"

namespace platform {

// lround for the raster's coordinates: halves away from zero.
inline LONG RoundHalfAway(double v)
{
    int64_t t = int64_t(v);
    double f = v - double(t);
    t += int64_t(f >= 0.5) - int64_t(f <= -0.5);
    return LONG(t);
}

// A point with both coordinates below 2^31 in magnitude rounded to its pixel, and the ceiling of its
// y; both coordinates at once where the machine has SSE2.
inline void RoundPointInRange(const PointF& p, POINT& rounded, LONG& ceiling)
{
#if defined(__SSE2__)
    const __m128d unit = _mm_set1_pd(1.0), half = _mm_set1_pd(0.5), minusHalf = _mm_set1_pd(-0.5);
    const __m128d v = _mm_loadu_pd(&p.x);
    const __m128d whole = _mm_cvtepi32_pd(_mm_cvttpd_epi32(v));
    const __m128d f = _mm_sub_pd(v, whole);
    const __m128d up = _mm_and_pd(_mm_cmpge_pd(f, half), unit);
    const __m128d down = _mm_and_pd(_mm_cmple_pd(f, minusHalf), unit);
    _mm_storel_epi64(
        reinterpret_cast<__m128i*>(&rounded), _mm_cvttpd_epi32(_mm_sub_pd(_mm_add_pd(whole, up), down)));
    const __m128d above = _mm_and_pd(_mm_cmplt_pd(whole, v), unit);
    ceiling = _mm_cvtsi128_si32(_mm_shuffle_epi32(_mm_cvttpd_epi32(_mm_add_pd(whole, above)), 1));
#else
    rounded = POINT { RoundHalfAway(p.x), RoundHalfAway(p.y) };
    const int64_t t = int64_t(p.y);
    ceiling = LONG(double(t) < p.y ? t + 1 : t);
#endif
}

} // namespace platform
