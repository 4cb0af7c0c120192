// Conversions between the ANSI code page 1252 that the system's narrow API uses and the UTF-16
// text stored in resources, and the UTF-8 text of host names (files, the command line). Each name
// is converted once where it crosses to or from the host. Characters outside the code page become
// '?'.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/WinTypes.h"

namespace platform {

std::string AnsiFromWide(const WCHAR* text, size_t length);
std::u16string WideFromAnsi(std::string_view text);
// Code page 1252 text as UTF-8.
std::string HostTextFromAnsi(std::string_view text);
// UTF-8 text in code page 1252; bytes that are no UTF-8 become '?'.
std::string AnsiFromHostText(std::string_view text);

} // namespace platform
