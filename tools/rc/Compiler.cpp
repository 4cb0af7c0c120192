/*
 * Compiles a script by preprocessing it to tokens and parsing these into a resource set, and
 * formats the files read as a make rule.
 */
#include "tools/rc/Compiler.h"

#include "tools/rc/Parser.h"
#include "tools/rc/Preprocessor.h"

namespace rc {

CompiledScript CompileScript(
    SourceFiles& files, const std::string& scriptPath, const std::vector<std::string>& includeDirs)
{
    Preprocessor preprocessor(files, includeDirs);
    std::vector<Token> tokens = preprocessor.Run(scriptPath);
    ResourceSet resources;
    ScriptParser(tokens, preprocessor, resources).Run();
    // FilesRead is asked for after the run, which is what reads the files.
    return CompiledScript { resources.Sorted(), preprocessor.FilesRead() };
}

std::string DependencyFile(const std::string& output, const std::vector<std::string>& dependencies)
{
    auto escape = [](const std::string& path) {
        std::string out;
        for (char c : path) {
            if (c == ' ' || c == '#')
                out += '\\';
            if (c == '$')
                out += '$';
            out += c;
        }
        return out;
    };
    std::string text = escape(output) + ":";
    for (const std::string& dependency : dependencies)
        text += " \\\n  " + escape(dependency);
    return text + "\n";
}

} // namespace rc
