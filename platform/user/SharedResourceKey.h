// The key of a shared icon or cursor loaded from a module: its number as "#n", or its name in
// capitals (resource names are found regardless of case), so that every load of one resource
// gives the same handle.
#pragma once

#include <cctype>
#include <string>

#include "platform/kernel/Resources.h"

namespace platform {

inline std::string SharedResourceKey(LPCSTR name)
{
    std::string key(1, '#');
    if (IS_INTRESOURCE(name))
        return key.append(std::to_string(UINT_PTR(name)));
    key = name;
    for (char& c : key)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return key;
}

} // namespace platform
