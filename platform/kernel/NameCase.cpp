/*
 * Compares names by lowercasing copies of them with CharLowerBuff; names of different byte length
 * are unequal without folding.
 */
#include "platform/kernel/NameCase.h"

#include "platform/base/Strings.h"

namespace platform {

std::string FoldCase(std::string_view name)
{
    std::string folded(name);
    CharLowerBuff(folded.data(), DWORD(folded.size()));
    return folded;
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && FoldCase(a) == FoldCase(b);
}

} // namespace platform
