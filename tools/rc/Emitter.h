// Writes the C++ source of a module's resource table (see platform/kernel/ResourceTable.h).
#pragma once

#include <string>
#include <vector>

#include "tools/rc/Resource.h"

namespace rc {

std::string EmitTable(const std::vector<Resource>& resources, const std::string& scriptName);

} // namespace rc
