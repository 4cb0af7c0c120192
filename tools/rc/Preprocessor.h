// The preprocessor of resource scripts: #include, #define (object-like), #undef, #if, #ifdef,
// #ifndef, #elif, #else, #endif, #pragma once, #error. Included headers (.h, .hpp, .c) contribute
// only their directives, as with the platform's resource compiler, so a header shared with C++ code
// gives the script its #define'd ids. RC_INVOKED is defined. A <...> include that is found nowhere
// is skipped: the compiler's table of platform constants stands in for the system headers.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tools/rc/SourceFiles.h"
#include "tools/rc/Token.h"

namespace rc {

class Preprocessor {
public:
    Preprocessor(SourceFiles& files, std::vector<std::string> includeDirs);

    // The script's tokens after directives and macro expansion.
    std::vector<Token> Run(const std::string& scriptPath);

    // A file the script names: beside the file that names it, then beside the main script, then in
    // the include directories.
    std::optional<std::string> Resolve(const std::string& name, const std::string& fromFile) const;
    // Reads a file and records it as a dependency.
    std::optional<std::string> ReadFile(const std::string& path);
    const std::vector<std::string>& FilesRead() const { return m_filesRead; }

private:
    struct Macro {
        std::vector<Token> body;
        bool functionLike = false;
    };
    struct Conditional {
        bool parentActive;
        bool active;
        bool taken;
        bool seenElse;
        Token where;
    };

    void ProcessFile(const std::string& path, bool headerMode, int depth);
    void Directive(const std::string& text, const Token& hash, const std::vector<Token>& line,
        std::vector<Conditional>& conditionals, int depth);
    void Include(const std::string& text, const Token& hash, const std::vector<Token>& line, int depth);
    bool EvaluateCondition(const Token& hash, const std::vector<Token>& line);
    bool IsDefined(const std::string& name) const;
    void Expand(
        const Token& token, std::vector<Token>& out, std::vector<const std::string*>& active, int depth);

    SourceFiles& m_files;
    std::vector<std::string> m_includeDirs;
    std::string m_mainScript;
    std::deque<std::string> m_fileNames;
    std::vector<std::string> m_filesRead;
    std::set<std::string> m_onceFiles;
    std::map<std::string, Macro> m_macros;
    std::vector<Token> m_output;
    size_t m_expansions = 0;
};

} // namespace rc
