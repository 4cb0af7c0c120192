// Begin Dialog ... End Dialog blocks: dialog definitions, parsed and checked by the compiler. They
// produce no code; a run passes over them.
#pragma once

#include <vector>

#include "suite/scriptengine/ModuleContext.h"

namespace qvb {

bool IsDialogBegin(const LogicalLine& line);
bool IsDialogEnd(const LogicalLine& line);

// Checks the block starting at lines[begin], looking no further than lines[last]; reports errors
// to the module and returns the index of the End Dialog line (last when it is missing).
size_t CheckDialogBlock(
    const std::vector<LogicalLine>& lines, size_t begin, size_t last, ModuleContext& module);

} // namespace qvb
