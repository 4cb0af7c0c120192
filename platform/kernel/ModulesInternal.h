// The platform's own side of Modules.h, for its areas and its tests only; clients use the API
// that Modules.h declares.
#pragma once

#include <string>

#include "platform/kernel/Modules.h"

namespace platform {

// The module that holds an address, or NULL.
HMODULE ModuleOfAddress(const void* address);
// Whether the handle names a module loaded in the process.
bool IsModule(HMODULE module);
// The loaded module whose file is the given host file, or NULL.
HMODULE LoadedModuleOfFile(const std::string& hostPath);

} // namespace platform
