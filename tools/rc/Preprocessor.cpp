/*
 * Turns a script and the files it includes into one flat token list, with directives carried out
 * and macros replaced. Run starts ProcessFile on the main script; it tokenizes a whole file, sends
 * each line that begins with '#' to Directive and the other active tokens through Expand into
 * m_output. Include calls ProcessFile again, so macros, once-only files and output are shared by
 * all files, while open conditionals belong to one file. Resolve and ReadFile also serve the
 * script parser later, when it loads resource files.
 */
#include "tools/rc/Preprocessor.h"

#include <algorithm>
#include <filesystem>

#include "tools/rc/Constants.h"
#include "tools/rc/Expression.h"
#include "tools/rc/Lexer.h"

namespace rc {

namespace fs = std::filesystem;

namespace {

    const int kMaxIncludeDepth = 32;
    const int kMaxExpansionDepth = 256;
    // Counts calls of Expand over the whole run, ordinary tokens included. The depth limit alone
    // would not stop macros that each name the previous one twice: a chain of 21 of them makes
    // 2^22 - 1 = 4194303 calls.
    const size_t kMaxExpansions = 4'000'000;

    // Decides whether an included file gives only its directives. The extension is compared in
    // lower case, so RESOURCE.H counts as a header.
    bool IsHeaderName(const std::string& path)
    {
        std::string ext = fs::path(path).extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        return ext == ".h" || ext == ".hpp" || ext == ".hh" || ext == ".c";
    }

    // Works on the text of the path only, without looking at the disk. It makes "res/../a.h" and
    // "a.h" the same string, which the once-only set and the dependency list rely on.
    std::string Normal(const fs::path& path)
    {
        return path.lexically_normal().string();
    }

} // namespace

Preprocessor::Preprocessor(SourceFiles& files, std::vector<std::string> includeDirs)
    : m_files(files)
    , m_includeDirs(std::move(includeDirs))
{
    // An ordinary macro with the value 1, so "#if RC_INVOKED" holds as well as "#ifdef
    // RC_INVOKED".
    Token one;
    one.kind = TokenKind::Number;
    one.value = 1;
    one.text = "1";
    m_macros["RC_INVOKED"] = Macro { { one }, false };
}

// Meant for one call per object: the output is moved out, while macros and counters remain. The
// object has to outlive the returned tokens, since they point to file names stored in m_fileNames.
std::vector<Token> Preprocessor::Run(const std::string& scriptPath)
{
    // Set before any file is processed, because Resolve searches beside the main script.
    m_mainScript = Normal(scriptPath);
    if (!m_files.Read(m_mainScript))
        throw ScriptError(m_mainScript, 0, "cannot open the script");
    ProcessFile(m_mainScript, false, 0);
    return std::move(m_output);
}

std::optional<std::string> Preprocessor::Resolve(const std::string& name, const std::string& fromFile) const
{
    fs::path given(name);
    std::vector<fs::path> candidates;
    if (given.is_absolute()) {
        candidates.push_back(given);
    } else {
        candidates.push_back(fs::path(fromFile).parent_path() / given);
        candidates.push_back(fs::path(m_mainScript).parent_path() / given);
        for (const std::string& dir : m_includeDirs)
            candidates.push_back(fs::path(dir) / given);
    }
    // The first candidate that can be read wins. The test bypasses ReadFile so that mere probing
    // does not enter files in the dependency list.
    for (const fs::path& candidate : candidates) {
        std::string path = Normal(candidate);
        if (m_files.Read(path))
            return path;
    }
    return std::nullopt;
}

// Each path is listed once, in the order of first reading. The script parser adds resource files
// through here too, so the list is complete only after parsing.
std::optional<std::string> Preprocessor::ReadFile(const std::string& path)
{
    std::optional<std::string> bytes = m_files.Read(path);
    if (bytes && std::find(m_filesRead.begin(), m_filesRead.end(), path) == m_filesRead.end())
        m_filesRead.push_back(path);
    return bytes;
}

void Preprocessor::ProcessFile(const std::string& path, bool headerMode, int depth)
{
    std::optional<std::string> text = ReadFile(path);
    if (!text)
        throw ScriptError(path, 0, "cannot open the file");
    // A deque, because tokens keep pointers to these names and push_back on a deque does not move
    // existing elements. A vector would leave them dangling.
    m_fileNames.push_back(path);
    const std::string* name = &m_fileNames.back();
    std::vector<Token> tokens = Tokenize(*text, name);
    std::vector<Conditional> conditionals;
    for (size_t i = 0; i < tokens.size();) {
        bool active = conditionals.empty() || conditionals.back().active;
        // A '#' is a directive only as the first token of a line. Its line runs up to the next
        // token that starts one. Directives are handled even in inactive parts and in headers,
        // where other tokens are dropped.
        if (tokens[i].startsLine && tokens[i].Is("#")) {
            size_t end = i + 1;
            while (end < tokens.size() && !tokens[end].startsLine)
                ++end;
            std::vector<Token> line(
                tokens.begin() + static_cast<long>(i) + 1, tokens.begin() + static_cast<long>(end));
            Directive(*text, tokens[i], line, conditionals, depth);
            i = end;
            continue;
        }
        if (active && !headerMode) {
            std::vector<const std::string*> activeMacros;
            Expand(tokens[i], m_output, activeMacros, 0);
        }
        ++i;
    }
    // The list is local to this call, so an #if must be closed in the file that opened it.
    if (!conditionals.empty())
        throw ScriptError::At(conditionals.back().where, "#if without #endif");
}

void Preprocessor::Directive(const std::string& text, const Token& hash, const std::vector<Token>& line,
    std::vector<Conditional>& conditionals, int depth)
{
    if (line.empty())
        return;
    const Token& directive = line.front();
    const std::string& name = directive.text;
    bool active = conditionals.empty() || conditionals.back().active;
    auto requireName = [&]() -> const std::string& {
        if (line.size() < 2 || line[1].kind != TokenKind::Identifier)
            throw ScriptError::At(directive, "expected a macro name after #" + name);
        return line[1].text;
    };

    // In an inactive part the condition is not evaluated, but an entry is still pushed so that the
    // matching #endif finds its own #if.
    if (name == "if" || name == "ifdef" || name == "ifndef") {
        bool value = false;
        if (active) {
            if (name == "if")
                value = EvaluateCondition(hash, line);
            else
                value = IsDefined(requireName()) == (name == "ifdef");
        }
        // In order: whether the surrounding code is active, whether this branch is, whether a
        // branch was already chosen, whether #else was seen, and the place for errors.
        conditionals.push_back({ active, active && value, value, false, hash });
        return;
    }
    if (name == "elif" || name == "else" || name == "endif") {
        if (conditionals.empty())
            throw ScriptError::At(directive, "#" + name + " without #if");
        Conditional& top = conditionals.back();
        if (name == "endif") {
            conditionals.pop_back();
            return;
        }
        if (top.seenElse)
            throw ScriptError::At(directive, "#" + name + " after #else");
        if (name == "else") {
            top.seenElse = true;
            top.active = top.parentActive && !top.taken;
            top.taken = true;
            return;
        }
        // The order of the tests matters: once a branch is chosen, later conditions are not
        // evaluated at all. For #if 0, #elif 1, #else, taken goes from false to true at #elif, so
        // #else stays inactive.
        bool value = top.parentActive && !top.taken && EvaluateCondition(hash, line);
        top.active = value;
        top.taken = top.taken || value;
        return;
    }
    // Has to come after the conditionals, which must be followed in skipped code too. Everything
    // below, including #error and unknown directives, is ignored there.
    if (!active)
        return;
    if (name == "define") {
        const std::string& macro = requireName();
        Macro definition;
        // A parenthesis directly after the name makes "F(x)" function-like, while "A (1)" has the
        // body "(1)". A function-like macro is recorded without a body, so #ifdef sees it and only
        // its use is an error.
        definition.functionLike = line.size() > 2 && line[2].Is("(") && !line[2].spaceBefore;
        if (!definition.functionLike)
            definition.body.assign(line.begin() + 2, line.end());
        m_macros[macro] = std::move(definition);
    } else if (name == "undef") {
        m_macros.erase(requireName());
    } else if (name == "include") {
        Include(text, hash, line, depth);
    } else if (name == "pragma") {
        if (line.size() > 1 && line[1].text == "once")
            m_onceFiles.insert(*hash.file);
    } else if (name == "error") {
        // The message is cut from the file's text, not rebuilt from tokens, so its spacing is
        // kept.
        size_t start = line.size() > 1 ? line[1].offset : directive.offset + directive.text.size();
        size_t stop = text.find('\n', start);
        throw ScriptError::At(
            hash, "#error " + text.substr(start, stop == std::string::npos ? stop : stop - start));
    } else if (name != "line") {
        throw ScriptError::At(directive, "unknown directive #" + name);
    }
}

void Preprocessor::Include(
    const std::string& text, const Token& hash, const std::vector<Token>& line, int depth)
{
    if (line.size() < 2)
        throw ScriptError::At(hash, "expected a file name after #include");
    std::string name;
    bool angled = false;
    if (line[1].kind == TokenKind::String) {
        name = line[1].text;
    } else if (line[1].Is("<")) {
        // The name between the brackets was split into tokens like any other text, so it is taken
        // from the source by offset. Stopping at a line break keeps a '>' on a later line from
        // closing it.
        size_t start = line[1].offset + 1;
        size_t stop = text.find_first_of(">\n", start);
        if (stop == std::string::npos || text[stop] != '>')
            throw ScriptError::At(hash, "expected '>' after the file name");
        name = text.substr(start, stop - start);
        angled = true;
    } else {
        throw ScriptError::At(hash, "expected a file name after #include");
    }
    std::replace(name.begin(), name.end(), '\\', '/');
    if (name.empty())
        throw ScriptError::At(hash, "empty file name after #include");
    std::optional<std::string> path = Resolve(name, *hash.file);
    if (!path) {
        if (angled)
            return;
        throw ScriptError::At(hash, "cannot find include file \"" + name + "\"");
    }
    if (m_onceFiles.count(*path))
        return;
    if (depth + 1 > kMaxIncludeDepth)
        throw ScriptError::At(hash, "includes nested too deeply");
    ProcessFile(*path, IsHeaderName(*path), depth + 1);
}

// Built-in constants count as defined, so an #ifndef guard around one is skipped, and #undef does
// not remove it.
bool Preprocessor::IsDefined(const std::string& name) const
{
    return m_macros.count(name) || BuiltinConstant(name).has_value();
}

bool Preprocessor::EvaluateCondition(const Token& hash, const std::vector<Token>& line)
{
    std::vector<Token> expanded;
    for (size_t i = 1; i < line.size(); ++i) {
        const Token& token = line[i];
        // Handled before expansion; otherwise the name would be replaced by its value before it
        // could be tested.
        if (token.kind == TokenKind::Identifier && token.text == "defined") {
            bool parenthesised = i + 1 < line.size() && line[i + 1].Is("(");
            size_t nameAt = i + (parenthesised ? 2 : 1);
            if (nameAt >= line.size() || line[nameAt].kind != TokenKind::Identifier)
                throw ScriptError::At(token, "expected a macro name after defined");
            if (parenthesised && (nameAt + 1 >= line.size() || !line[nameAt + 1].Is(")")))
                throw ScriptError::At(token, "expected ')' after defined(");
            Token number = token;
            number.kind = TokenKind::Number;
            number.value = IsDefined(line[nameAt].text) ? 1 : 0;
            number.text.assign(1, number.value ? '1' : '0');
            expanded.push_back(number);
            // Leaves i on the last token used, the name or the ')', and the loop steps past it.
            i = nameAt + (parenthesised ? 1 : 0);
            continue;
        }
        std::vector<const std::string*> active;
        Expand(token, expanded, active, 0);
    }
    if (expanded.empty())
        throw ScriptError::At(hash, "expected an expression after #if");
    TokenCursor cursor(expanded);
    // A name that is neither a macro nor a built-in constant counts as 0, as in C.
    Value value = ParseExpression(cursor, [](const Token& t) -> std::optional<int64_t> {
        std::optional<uint32_t> builtin = BuiltinConstant(t.text);
        return builtin ? static_cast<int64_t>(*builtin) : 0;
    });
    if (!cursor.AtEnd())
        throw cursor.Error("unexpected text after the #if expression");
    return value.value != 0;
}

// Replaces a token by its macro's body, recursively, or appends it unchanged.
void Preprocessor::Expand(
    const Token& token, std::vector<Token>& out, std::vector<const std::string*>& active, int depth)
{
    if (++m_expansions > kMaxExpansions)
        throw ScriptError::At(token, "macro expansion too large");
    if (token.kind == TokenKind::Identifier) {
        auto it = m_macros.find(token.text);
        // A macro already being expanded is left as a plain name, so "#define A A" ends with A.
        // Comparing key addresses works because map nodes stay where they are.
        if (it != m_macros.end() && std::find(active.begin(), active.end(), &it->first) == active.end()) {
            if (it->second.functionLike)
                throw ScriptError::At(token, "function-like macro '" + token.text + "' cannot be used here");
            if (depth >= kMaxExpansionDepth)
                throw ScriptError::At(token, "macros nested too deeply");
            active.push_back(&it->first);
            for (const Token& bodyToken : it->second.body) {
                // Copies take the position of the use, not of the definition. Errors then point
                // there, and a file name that comes from a macro is searched beside the file that
                // uses it.
                Token copy = bodyToken;
                copy.file = token.file;
                copy.line = token.line;
                copy.offset = token.offset;
                copy.startsLine = false;
                Expand(copy, out, active, depth + 1);
            }
            active.pop_back();
            return;
        }
    }
    out.push_back(token);
}

} // namespace rc
