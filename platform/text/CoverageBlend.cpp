#include "platform/text/CoverageBlend.h"

#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define COVERAGE_X86 1
#endif

namespace platform {

namespace {

    // Each channel (back * (255 - c) + ink * c + 128) / 255 as (v + (v >> 8)) >> 8; red and blue
    // share one word, each in 16 bits that never carry into the other.
    uint32_t Blend(uint32_t p, uint32_t ink, uint32_t c)
    {
        const uint32_t inkRB = ink & 0x00FF00FF;
        const uint32_t inkG = (ink >> 8) & 0xFF;
        uint32_t rb = (p & 0x00FF00FF) * (255 - c) + inkRB * c + 0x00800080;
        rb = ((rb + ((rb >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF;
        uint32_t g = ((p >> 8) & 0xFF) * (255 - c) + inkG * c + 128;
        g = ((g + (g >> 8)) >> 8) & 0xFF;
        return rb | (g << 8);
    }

    void CoverRowOne(uint32_t* row, const uint8_t* coverage, int n, uint32_t ink)
    {
        for (int x = 0; x < n; ++x) {
            uint32_t c = coverage[x];
            if (c == 255)
                row[x] = ink;
            else if (c != 0)
                row[x] = Blend(row[x], ink, c);
        }
    }

    uint32_t Word(const uint8_t* bytes)
    {
        uint32_t w;
        std::memcpy(&w, bytes, 4);
        return w;
    }

#if COVERAGE_X86
    // The ink as the blends use it: each channel in a 16-bit lane, and 255 * ink + 128 likewise.
    // A pixel's channel is then ((255 - c) * (p - ink) + 255 * ink + 128) / 255, the same sum
    // as (255 - c) * p + c * ink + 128 taken modulo 2^16 (where it lies anyway), and v / 255 the
    // high half of v * 257 (equal to (v + (v >> 8)) >> 8 for every v here).
    struct Ink4 {
        uint32_t pixel;
        __m128i lanes, base;
        explicit Ink4(uint32_t ink)
            : pixel(ink)
            , lanes(_mm_unpacklo_epi8(_mm_set1_epi32(int(ink)), _mm_setzero_si128()))
            , base(_mm_add_epi16(_mm_mullo_epi16(lanes, _mm_set1_epi16(255)), _mm_set1_epi16(128)))
        {
        }
    };

    // Four pixels; `inverse` holds 255 minus each pixel's coverage in its four bytes. Empty and
    // full pixels come out as the pixel and the ink; partial ones lose the top byte, which for an
    // ink whose top byte is 0 the full ones may lose too.
    template <bool InkTopZero>
    __attribute__((always_inline)) inline __m128i Mix4(__m128i p, __m128i inverse, const Ink4& ink)
    {
        const __m128i zero = _mm_setzero_si128(), m257 = _mm_set1_epi16(257);
        __m128i lo = _mm_mullo_epi16(
            _mm_unpacklo_epi8(inverse, zero), _mm_sub_epi16(_mm_unpacklo_epi8(p, zero), ink.lanes));
        __m128i hi = _mm_mullo_epi16(
            _mm_unpackhi_epi8(inverse, zero), _mm_sub_epi16(_mm_unpackhi_epi8(p, zero), ink.lanes));
        __m128i mixed = _mm_packus_epi16(_mm_mulhi_epu16(_mm_add_epi16(lo, ink.base), m257),
            _mm_mulhi_epu16(_mm_add_epi16(hi, ink.base), m257));
        __m128i whole = _mm_cmpeq_epi8(inverse, _mm_set1_epi8(-1));
        if (!InkTopZero)
            whole = _mm_or_si128(whole, _mm_cmpeq_epi8(inverse, zero));
        return _mm_and_si128(mixed, _mm_or_si128(whole, _mm_set1_epi32(0x00FFFFFF)));
    }

    template <bool InkTopZero>
    __attribute__((always_inline)) inline __m128i Cover4(__m128i p, const uint8_t* coverage, const Ink4& ink)
    {
        uint32_t w = Word(coverage);
        if (w == 0)
            return p;
        if (w == 0xFFFFFFFF)
            return _mm_set1_epi32(int(ink.pixel));
        __m128i c = _mm_cvtsi32_si128(int(~w));
        c = _mm_unpacklo_epi8(c, c);
        return Mix4<InkTopZero>(p, _mm_unpacklo_epi16(c, c), ink);
    }

    // Rows of four or more pixels go by groups of four, the last group ending at the row's end
    // and computed from the pixels as they were, so that the pixels it shares with the group
    // before get the same values whichever store comes last.
    template <bool InkTopZero>
    __attribute__((always_inline)) inline void CoverRowFour(
        uint32_t* row, const uint8_t* coverage, int n, const Ink4& ink)
    {
        if (n < 4) {
            CoverRowOne(row, coverage, n, ink.pixel);
            return;
        }
        __m128i* lastAt = reinterpret_cast<__m128i*>(row + n - 4);
        __m128i last = Cover4<InkTopZero>(_mm_loadu_si128(lastAt), coverage + n - 4, ink);
        for (int x = 0; x + 4 < n; x += 4) {
            __m128i* at = reinterpret_cast<__m128i*>(row + x);
            _mm_storeu_si128(at, Cover4<InkTopZero>(_mm_loadu_si128(at), coverage + x, ink));
        }
        _mm_storeu_si128(lastAt, last);
    }

    template <bool InkTopZero>
    void CoverRowsFour(uint8_t* first, ptrdiff_t step, const uint8_t* coverage, size_t stride, int n,
        int rows, uint32_t inkPixel)
    {
        const Ink4 ink(inkPixel);
        for (int y = 0; y < rows; ++y)
            CoverRowFour<InkTopZero>(
                reinterpret_cast<uint32_t*>(first + step * y), coverage + size_t(y) * stride, n, ink);
    }

    struct Ink8 {
        uint32_t pixel;
        __m256i lanes, base;
        __attribute__((target("avx2"))) explicit Ink8(uint32_t ink)
            : pixel(ink)
            , lanes(_mm256_unpacklo_epi8(_mm256_set1_epi32(int(ink)), _mm256_setzero_si256()))
            , base(
                  _mm256_add_epi16(_mm256_mullo_epi16(lanes, _mm256_set1_epi16(255)), _mm256_set1_epi16(128)))
        {
        }
    };

    // Two rows' groups of four side by side, one in each half of a 256-bit vector, as Mix4.
    template <bool InkTopZero>
    __attribute__((target("avx2"), always_inline)) inline __m256i Cover4x2(
        __m256i p, const uint8_t* top, const uint8_t* bottom, const Ink8& ink)
    {
        uint64_t w = Word(top) | (uint64_t(Word(bottom)) << 32);
        if (w == 0)
            return p;
        if (w == ~uint64_t(0))
            return _mm256_set1_epi32(int(ink.pixel));
        const __m256i spread = _mm256_setr_epi8(
            0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7);
        __m256i inverse = _mm256_shuffle_epi8(_mm256_set1_epi64x(int64_t(~w)), spread);
        const __m256i zero = _mm256_setzero_si256(), m257 = _mm256_set1_epi16(257);
        __m256i lo = _mm256_mullo_epi16(
            _mm256_unpacklo_epi8(inverse, zero), _mm256_sub_epi16(_mm256_unpacklo_epi8(p, zero), ink.lanes));
        __m256i hi = _mm256_mullo_epi16(
            _mm256_unpackhi_epi8(inverse, zero), _mm256_sub_epi16(_mm256_unpackhi_epi8(p, zero), ink.lanes));
        __m256i mixed = _mm256_packus_epi16(_mm256_mulhi_epu16(_mm256_add_epi16(lo, ink.base), m257),
            _mm256_mulhi_epu16(_mm256_add_epi16(hi, ink.base), m257));
        __m256i whole = _mm256_cmpeq_epi8(inverse, _mm256_set1_epi8(-1));
        if (!InkTopZero)
            whole = _mm256_or_si256(whole, _mm256_cmpeq_epi8(inverse, zero));
        return _mm256_and_si256(mixed, _mm256_or_si256(whole, _mm256_set1_epi32(0x00FFFFFF)));
    }

    __attribute__((target("avx2"), always_inline)) inline __m256i Load2(
        const uint32_t* top, const uint32_t* bottom)
    {
        return _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(top))),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom)), 1);
    }

    __attribute__((target("avx2"), always_inline)) inline void Store2(
        uint32_t* top, uint32_t* bottom, __m256i v)
    {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(top), _mm256_castsi256_si128(v));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(bottom), _mm256_extracti128_si256(v, 1));
    }

    // Rows narrower than four pixels, two at once (the bottom one the top one again for a last
    // odd row, then stored once): the pixels read under a mask, coverage beyond them zero.
    template <bool InkTopZero>
    __attribute__((target("avx2"), always_inline)) inline void CoverNarrowRows(uint32_t* top,
        uint32_t* bottom, const uint8_t* coverTop, const uint8_t* coverBottom, int n, const Ink8& ink)
    {
        static const int32_t masks[7] = { -1, -1, -1, 0, 0, 0, 0 };
        const __m128i mask = _mm_loadu_si128(reinterpret_cast<const __m128i*>(masks + 3 - n));
        const uint32_t keep = (uint32_t(1) << (8 * n)) - 1;
        uint8_t cover[8];
        uint32_t t = Word(coverTop) & keep, b = Word(coverBottom) & keep;
        std::memcpy(cover, &t, 4);
        std::memcpy(cover + 4, &b, 4);
        __m256i p = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_maskload_epi32(reinterpret_cast<const int*>(top), mask)),
            _mm_maskload_epi32(reinterpret_cast<const int*>(bottom), mask), 1);
        alignas(32) uint32_t out[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(out), Cover4x2<InkTopZero>(p, cover, cover + 4, ink));
        for (int x = 0; x < n; ++x)
            top[x] = out[x];
        if (bottom != top)
            for (int x = 0; x < n; ++x)
                bottom[x] = out[4 + x];
    }

    // Two rows at once, by the groups CoverRowFour takes; a last odd row by CoverRowFour's own.
    template <bool InkTopZero>
    __attribute__((target("avx2"))) void CoverRowsEight(uint8_t* first, ptrdiff_t step,
        const uint8_t* coverage, size_t stride, int n, int rows, uint32_t inkPixel)
    {
        const Ink8 ink(inkPixel);
        if (n < 4) {
            for (int y = 0; y < rows; y += 2) {
                uint32_t* top = reinterpret_cast<uint32_t*>(first + step * y);
                uint32_t* bottom = y + 1 < rows ? reinterpret_cast<uint32_t*>(first + step * (y + 1)) : top;
                const uint8_t* coverTop = coverage + size_t(y) * stride;
                CoverNarrowRows<InkTopZero>(
                    top, bottom, coverTop, y + 1 < rows ? coverTop + stride : coverTop, n, ink);
            }
            return;
        }
        int y = 0;
        for (; y + 2 <= rows; y += 2) {
            uint32_t* top = reinterpret_cast<uint32_t*>(first + step * y);
            uint32_t* bottom = reinterpret_cast<uint32_t*>(first + step * (y + 1));
            const uint8_t* coverTop = coverage + size_t(y) * stride;
            const uint8_t* coverBottom = coverTop + stride;
            __m256i last = Cover4x2<InkTopZero>(
                Load2(top + n - 4, bottom + n - 4), coverTop + n - 4, coverBottom + n - 4, ink);
            for (int x = 0; x + 4 < n; x += 4)
                Store2(top + x, bottom + x,
                    Cover4x2<InkTopZero>(Load2(top + x, bottom + x), coverTop + x, coverBottom + x, ink));
            Store2(top + n - 4, bottom + n - 4, last);
        }
        if (y < rows) {
            const Ink4 ink4(inkPixel);
            CoverRowFour<InkTopZero>(
                reinterpret_cast<uint32_t*>(first + step * y), coverage + size_t(y) * stride, n, ink4);
        }
    }

    bool HasAvx2()
    {
        static const bool has = __builtin_cpu_supports("avx2");
        return has;
    }
#endif

    uint32_t* RowAt(uint8_t* first, ptrdiff_t step, int y)
    {
        return reinterpret_cast<uint32_t*>(first + step * y);
    }

} // namespace

void CoverRows(uint8_t* firstRow, ptrdiff_t rowStep, const uint8_t* coverage, size_t coverageStride,
    int width, int rows, uint32_t ink, CoverageLanes lanes)
{
    if (width <= 0 || rows <= 0)
        return;
    int y = 0;
#if COVERAGE_X86
    if (lanes == CoverageLanes::Best)
        lanes = HasAvx2() ? CoverageLanes::EightOverTwoRows : CoverageLanes::Four;
    if (lanes == CoverageLanes::EightOverTwoRows && !HasAvx2())
        lanes = CoverageLanes::Four;
    bool inkTopZero = (ink >> 24) == 0;
    if (lanes == CoverageLanes::EightOverTwoRows) {
        (inkTopZero ? CoverRowsEight<true> : CoverRowsEight<false>)(firstRow, rowStep, coverage,
            coverageStride, width, rows, ink);
        return;
    }
    if (lanes != CoverageLanes::One) {
        (inkTopZero ? CoverRowsFour<true> : CoverRowsFour<false>)(firstRow, rowStep, coverage, coverageStride,
            width, rows, ink);
        return;
    }
#else
    (void)lanes;
#endif
    for (; y < rows; ++y)
        CoverRowOne(RowAt(firstRow, rowStep, y), coverage + size_t(y) * coverageStride, width, ink);
}

} // namespace platform
