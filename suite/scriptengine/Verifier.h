// Checks a program read from a code file before it runs: every index in range, every jump to an
// instruction, and an operand stack that never underflows and is empty at each statement.
#pragma once

#include <string>

#include "suite/scriptengine/Program.h"

namespace qvb {

// False, with a reason, when the program could misbehave when run; records each procedure's
// deepest operand stack.
bool VerifyProgram(Program& program, std::string& reason);

} // namespace qvb
