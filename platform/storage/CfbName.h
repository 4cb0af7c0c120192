// Element names: validation and the format's ordering (shorter names first, then code unit by code
// unit after simple upper-casing), which also makes look-ups ignore case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/storage/ComTypes.h"

namespace platform::cfb {

struct UpperCaseRange {
    uint16_t first;
    uint16_t last;
    uint16_t step;
    int32_t delta;
};
extern const UpperCaseRange UpperCaseRanges[];
extern const size_t UpperCaseRangeCount;

char16_t UpperCase(char16_t c);
// Negative, zero or positive as a sorts before, with or after b.
int CompareNames(std::u16string_view a, std::u16string_view b);

struct NameLess {
    bool operator()(const std::u16string& a, const std::u16string& b) const { return CompareNames(a, b) < 0; }
};

// Takes a caller's element name: S_OK, STG_E_INVALIDPOINTER for NULL, STG_E_INVALIDNAME for an
// empty name, one of more than 31 characters or one holding \ / : or !.
HRESULT TakeElementName(const OLECHAR* name, std::u16string& out);

} // namespace platform::cfb
