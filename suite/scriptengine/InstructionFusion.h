// Joins common runs of instructions into one fused instruction each, so that the interpreter
// dispatches once for them. The program keeps its meaning and its instruction numbers: only the
// first instruction of a run changes, so a jump into a run still finds the others there.
#pragma once

#include <vector>

#include "suite/scriptengine/Program.h"

namespace qvb {

// For verified code.
void FuseInstructions(std::vector<Instr>& code);

} // namespace qvb
