// rc: compiles a resource script into the C++ source of a resource table.
//
//   rc [-I dir]... -o table.cpp [--depfile table.d] script.rc
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "tools/rc/Compiler.h"
#include "tools/rc/Emitter.h"

namespace {

// Exit status 2 marks a wrong command line; faults in the script or in writing give 1.
int Usage()
{
    std::cerr << "usage: rc [-I dir]... -o output.cpp [--depfile output.d] script.rc\n";
    return 2;
}

bool WriteFile(const std::string& path, const std::string& text)
{
    // The text goes to a temporary file beside the target and is renamed over it, so a failed
    // write leaves an earlier output as it was.
    std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        // Writes are buffered, so an error may show only at the flush. The inner scope closes the
        // file before it is renamed.
        if (!out.flush())
            return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    return !error;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> includeDirs;
    std::string output, depfile, script;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // An option that comes last, without a value, fails this test and ends in Usage.
        if ((arg == "-I" || arg == "-o" || arg == "--depfile") && i + 1 < argc) {
            std::string value = argv[++i];
            if (arg == "-I")
                includeDirs.push_back(value);
            else if (arg == "-o")
                output = value;
            else
                depfile = value;
        } else if (arg.rfind("-I", 0) == 0 && arg.size() > 2) {
            // Joined form: "-Iinclude" adds "include".
            includeDirs.push_back(arg.substr(2));
        } else if (!arg.empty() && arg[0] != '-' && script.empty()) {
            script = arg;
        } else {
            return Usage();
        }
    }
    if (output.empty() || script.empty())
        return Usage();
    try {
        rc::DiskFiles files;
        rc::CompiledScript compiled = rc::CompileScript(files, script, includeDirs);
        // Only the script's file name is passed on, "app.rc" for "res/app.rc", not the directory
        // it was given with.
        if (!WriteFile(output,
                rc::EmitTable(compiled.resources, std::filesystem::path(script).filename().string()))) {
            std::cerr << output << ": error: cannot write the output\n";
            return 1;
        }
        // Written only after the table has been, so a failed output leaves no new dependency file.
        if (!depfile.empty() && !WriteFile(depfile, rc::DependencyFile(output, compiled.dependencies))) {
            std::cerr << depfile << ": error: cannot write the dependency file\n";
            return 1;
        }
    } catch (const rc::ScriptError& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    return 0;
}
