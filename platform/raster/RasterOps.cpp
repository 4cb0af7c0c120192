/*
 * Combines rows of 32-bit pattern, source and destination words in place, following an 8-bit truth
 * table. ApplyRop handles some operations with plain loops and sends the rest through a table of
 * 256 functions, one instantiated per index. ApplyRopGeneric derives its masks from the index at
 * run time and evaluates the same formula. Rop2ToRopIndex widens a pen's two-input operation into
 * an index that both accept. No state is kept between calls.
 */
#include "platform/raster/RasterOps.h"

#include <array>
#include <utility>

namespace platform {

namespace {

    // The operation as nested selections: for each pattern bit and source bit the result is either
    // 0, d, ~d or 1, which is b ^ (d & x) for two masks b and x. All masks are loop invariants, so the
    // evaluator is a short branch-free sequence of word operations.
    struct GenericOp {
        // Slot ps = p << 1 | s. base is the result where d is 0, and flip is all ones when a set d
        // bit changes that result.
        uint32_t base[4];
        uint32_t flip[4];
        explicit GenericOp(BYTE index)
        {
            // For 0xB8, bits 3, 4, 5 and 7 are set. Slots 1 and 3 get base 0 and flip ~0, which
            // yields d; slot 0 yields 0 and slot 2 yields ones. The result is d where s is set and
            // p elsewhere.
            for (int ps = 0; ps < 4; ++ps) {
                uint32_t r0 = (index >> (ps << 1)) & 1 ? ~0u : 0u;
                uint32_t r1 = (index >> ((ps << 1) | 1)) & 1 ? ~0u : 0u;
                base[ps] = r0;
                flip[ps] = r0 ^ r1;
            }
        }
        uint32_t operator()(uint32_t p, uint32_t s, uint32_t d) const
        {
            uint32_t g00 = base[0] ^ (d & flip[0]);
            uint32_t g01 = base[1] ^ (d & flip[1]);
            uint32_t g10 = base[2] ^ (d & flip[2]);
            uint32_t g11 = base[3] ^ (d & flip[3]);
            // x ^ (s & (x ^ y)) takes y's bit where s is 1 and x's where s is 0. f0 and f1 are the
            // answers for p = 0 and p = 1, and the return picks between them the same way.
            uint32_t f0 = g00 ^ (s & (g00 ^ g01));
            uint32_t f1 = g10 ^ (s & (g10 ^ g11));
            return f0 ^ (p & (f0 ^ f1));
        }
    };

    // A null source reaches f as 0 and a null pattern as patternValue. The null tests stay outside
    // the loops so that they are not repeated for each word.
    template <class F>
    void ForEach(
        const uint32_t* pattern, uint32_t patternValue, const uint32_t* source, uint32_t* dest, size_t n, F f)
    {
        if (pattern) {
            if (source)
                for (size_t i = 0; i < n; ++i)
                    dest[i] = f(pattern[i], source[i], dest[i]);
            else
                for (size_t i = 0; i < n; ++i)
                    dest[i] = f(pattern[i], 0u, dest[i]);
        } else {
            if (source)
                for (size_t i = 0; i < n; ++i)
                    dest[i] = f(patternValue, source[i], dest[i]);
            else
                for (size_t i = 0; i < n; ++i)
                    dest[i] = f(patternValue, 0u, dest[i]);
        }
    }

    // The evaluator's sequence for one operation known when compiling: with its masks constants
    // the compiler folds it down to the operation's own short expression of word operations.
    template <int Index> struct CompiledOp {
        static constexpr uint32_t Result(int input) { return (Index >> input) & 1 ? ~0u : 0u; }
        // Compares table entries that differ only in s; if every pair agrees, the source cannot
        // matter. For 0x5A, (0x16 ^ 0x5A) & 0x33 is 0, so source is unused, while the pattern test
        // gives 0x0F, so pattern is used.
        static constexpr bool UsesSource = ((Index >> 2) ^ Index) & 0x33;
        static constexpr bool UsesPattern = ((Index >> 4) ^ Index) & 0x0F;
        static uint32_t Apply(uint32_t p, uint32_t s, uint32_t d)
        {
            uint32_t g00 = Result(0) ^ (d & (Result(0) ^ Result(1)));
            uint32_t g01 = Result(2) ^ (d & (Result(2) ^ Result(3)));
            uint32_t g10 = Result(4) ^ (d & (Result(4) ^ Result(5)));
            uint32_t g11 = Result(6) ^ (d & (Result(6) ^ Result(7)));
            uint32_t f0 = g00 ^ (s & (g00 ^ g01));
            uint32_t f1 = g10 ^ (s & (g10 ^ g11));
            return f0 ^ (p & (f0 ^ f1));
        }
        // Operands the operation does not use are neither read nor needed.
        static void Run(
            const uint32_t* pattern, uint32_t patternValue, const uint32_t* source, uint32_t* dest, size_t n)
        {
            // A null source is not indexed when UsesSource is false. When it is true, source must
            // hold n words, since only the pattern has a fallback value.
            auto sourceAt = [source](size_t i) { return UsesSource ? source[i] : 0u; };
            if (UsesPattern && pattern)
                for (size_t i = 0; i < n; ++i)
                    dest[i] = Apply(pattern[i], sourceAt(i), dest[i]);
            else
                for (size_t i = 0; i < n; ++i)
                    dest[i] = Apply(patternValue, sourceAt(i), dest[i]);
        }
    };

    using RopRun = void (*)(const uint32_t*, uint32_t, const uint32_t*, uint32_t*, size_t);

    template <size_t... I> constexpr std::array<RopRun, 256> CompiledRuns(std::index_sequence<I...>)
    {
        return { &CompiledOp<int(I)>::Run... };
    }

    constexpr std::array<RopRun, 256> Compiled = CompiledRuns(std::make_index_sequence<256>());

} // namespace

BYTE Rop2ToRopIndex(int rop2)
{
    // Binary operation code - 1 is a truth table over (pen << 1 | dest).
    int table = (rop2 - 1) & 0xF;
    BYTE index = 0;
    // Entries that differ only in the source bit get the same value, so the index never depends on
    // a source. R2_XORPEN is 7: table 6 has bits 1 and 2 set, which become index bits 1, 3, 4 and
    // 6, or 0x5A.
    for (int i = 0; i < 8; ++i) {
        int p = (i >> 2) & 1, d = i & 1;
        if ((table >> ((p << 1) | d)) & 1)
            index |= BYTE(1 << i);
    }
    return index;
}

void ApplyRopGeneric(BYTE index, const uint32_t* pattern, uint32_t patternValue, const uint32_t* source,
    uint32_t* dest, size_t n)
{
    GenericOp op(index);
    ForEach(pattern, patternValue, source, dest, n, op);
}

void ApplyRop(BYTE index, const uint32_t* pattern, uint32_t patternValue, const uint32_t* source,
    uint32_t* dest, size_t n)
{
    switch (index) {
    case 0x00:
        for (size_t i = 0; i < n; ++i)
            dest[i] = 0;
        return;
    case 0xFF:
        for (size_t i = 0; i < n; ++i)
            dest[i] = ~0u;
        return;
    case 0x55:
        for (size_t i = 0; i < n; ++i)
            dest[i] = ~dest[i];
        return;
    // From this case down to 0x11 the source is read without a test, so it must not be null.
    case 0xCC:
        for (size_t i = 0; i < n; ++i)
            dest[i] = source[i];
        return;
    case 0x33:
        for (size_t i = 0; i < n; ++i)
            dest[i] = ~source[i];
        return;
    case 0x88:
        for (size_t i = 0; i < n; ++i)
            dest[i] &= source[i];
        return;
    case 0xEE:
        for (size_t i = 0; i < n; ++i)
            dest[i] |= source[i];
        return;
    case 0x66:
        for (size_t i = 0; i < n; ++i)
            dest[i] ^= source[i];
        return;
    case 0x44:
        for (size_t i = 0; i < n; ++i)
            dest[i] = source[i] & ~dest[i];
        return;
    case 0xBB:
        for (size_t i = 0; i < n; ++i)
            dest[i] = ~source[i] | dest[i];
        return;
    case 0x11:
        for (size_t i = 0; i < n; ++i)
            dest[i] = ~(source[i] | dest[i]);
        return;
    case 0xF0:
        if (pattern)
            for (size_t i = 0; i < n; ++i)
                dest[i] = pattern[i];
        else
            for (size_t i = 0; i < n; ++i)
                dest[i] = patternValue;
        return;
    case 0x5A:
        ForEach(
            pattern, patternValue, nullptr, dest, n, [](uint32_t p, uint32_t, uint32_t d) { return p ^ d; });
        return;
    case 0xC0:
        ForEach(
            pattern, patternValue, source, dest, n, [](uint32_t p, uint32_t s, uint32_t) { return p & s; });
        return;
    // The source acts as a bit mask: d stays where s is 1 and p goes in where s is 0. 0xE2 puts p
    // where s is 1 instead.
    case 0xB8:
        ForEach(pattern, patternValue, source, dest, n,
            [](uint32_t p, uint32_t s, uint32_t d) { return ((d ^ p) & s) ^ p; });
        return;
    case 0xE2:
        ForEach(pattern, patternValue, source, dest, n,
            [](uint32_t p, uint32_t s, uint32_t d) { return ((p ^ d) & s) ^ d; });
        return;
    // 0xAA is the truth table of d itself, so dest already holds the result.
    case 0xAA:
        return;
    default:
        Compiled[index](pattern, patternValue, source, dest, n);
        return;
    }
}

} // namespace platform
