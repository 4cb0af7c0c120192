// Compiles a whole qvb script: procedures, the top level and its dialog definitions.
#pragma once

#include <string>
#include <vector>

#include "suite/scriptengine/Lexer.h"
#include "suite/scriptengine/Program.h"

namespace qvb {

struct CompileOutput {
    Program program;
    std::vector<CompileError> errors; // by line; the program is only usable without errors
};

// The top level runs first, then Sub Main when the script has one.
CompileOutput CompileScript(const std::string& source);

} // namespace qvb
