// Case folding of names (profile sections and keys, registry keys and values) by the rules of the
// active code page, as the platform compares them.
#pragma once

#include <string>
#include <string_view>

namespace platform {

std::string FoldCase(std::string_view name);
bool EqualNoCase(std::string_view a, std::string_view b);

} // namespace platform
