// The platform's own side of Processes.h, for its areas and its tests only; clients use the API
// that Processes.h declares.
#pragma once

#include <string>
#include <vector>

#include "platform/kernel/Processes.h"

namespace platform {

// Splits a command line by the platform's rules: the program name runs to the first blank or is
// quoted as a whole; in the arguments 2n backslashes before a quote give n and the quote opens or
// closes quoting, 2n+1 give n and a literal quote, "" inside quotes is a literal quote, and other
// backslashes stand for themselves.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

} // namespace platform
