/*
 * Checks element names and orders them without regard to case. Comparison goes through an upper
 * case table that is built once, on the first lookup, and covers each 16-bit unit.
 */
#include "platform/storage/CfbName.h"

#include <array>

#include "platform/storage/CfbFormat.h"
#include "platform/storage/StorageTypes.h"

namespace platform::cfb {

namespace {

    std::array<char16_t, 0x10000> BuildUpperCaseMap()
    {
        std::array<char16_t, 0x10000> map;
        for (size_t c = 0; c < map.size(); ++c)
            map[c] = char16_t(c);
        for (size_t i = 0; i < UpperCaseRangeCount; ++i) {
            const UpperCaseRange& range = UpperCaseRanges[i];
            // The counter is wider than char16_t so that a range ending at 0xFFFF still ends the
            // loop.
            for (uint32_t c = range.first; c <= range.last; c += range.step)
                map[c] = char16_t(int32_t(c) + range.delta);
        }
        return map;
    }

} // namespace

char16_t UpperCase(char16_t c)
{
    static const std::array<char16_t, 0x10000> map = BuildUpperCaseMap();
    return map[c];
}

// Length decides before content, so "b" comes before "aa".
int CompareNames(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    for (size_t i = 0; i < a.size(); ++i) {
        char16_t x = UpperCase(a[i]), y = UpperCase(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

HRESULT TakeElementName(const OLECHAR* name, std::u16string& out)
{
    if (!name)
        return STG_E_INVALIDPOINTER;
    out.clear();
    for (size_t i = 0; name[i]; ++i) {
        char16_t c = name[i];
        // Reached with i = 31 only when a 32nd character exists. On this failure `out` keeps the
        // characters taken so far.
        if (i == MaxNameChars || c == u'\\' || c == u'/' || c == u':' || c == u'!')
            return STG_E_INVALIDNAME;
        out.push_back(c);
    }
    return out.empty() ? STG_E_INVALIDNAME : S_OK;
}

} // namespace platform::cfb
