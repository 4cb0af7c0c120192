// The platform's own side of FindFiles.h, for its areas and its tests only; clients use the API
// that FindFiles.h declares.
#pragma once

#include <string>

#include "platform/kernel/FindFiles.h"

namespace platform {

// Whether a file name matches a search pattern by the rules above.
bool MatchesFilePattern(const std::string& pattern, const std::string& name);

} // namespace platform
