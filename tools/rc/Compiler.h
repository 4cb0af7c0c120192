// Compiles a resource script: preprocess, parse, and answer the resources and the files read.
#pragma once

#include <string>
#include <vector>

#include "tools/rc/Resource.h"
#include "tools/rc/SourceFiles.h"

namespace rc {

struct CompiledScript {
    std::vector<Resource> resources; // sorted by type and name
    std::vector<std::string> dependencies;
};

// Throws ScriptError with the file and line of the first fault.
CompiledScript CompileScript(
    SourceFiles& files, const std::string& scriptPath, const std::vector<std::string>& includeDirs);

// A Makefile-style dependency line for the build system.
std::string DependencyFile(const std::string& output, const std::vector<std::string>& dependencies);

} // namespace rc
