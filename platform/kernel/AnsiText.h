// Conversions between the UTF-16 text stored in resources and the ANSI code page 1252 that the
// system's narrow API uses. Characters outside the code page become '?'.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/WinTypes.h"

namespace platform {

std::string AnsiFromWide(const WCHAR* text, size_t length);
std::u16string WideFromAnsi(std::string_view text);

} // namespace platform
