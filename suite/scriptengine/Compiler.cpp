/*
 * Compiles script source in two passes over its tokenized lines. The first reads the Sub and
 * Function headers and notes for each line which procedure owns it; the second compiles the top
 * level and then each procedure from the lines it owns. Since the headers are known before a body
 * is compiled, a call can stand above the procedure it names. Errors are gathered in the shared
 * ModuleContext and do not stop the work, so one run can report many; they come out sorted by
 * line.
 */
#include "suite/scriptengine/Compiler.h"

#include <algorithm>

#include "suite/scriptengine/DialogBlock.h"
#include "suite/scriptengine/ProcedureCompiler.h"

namespace qvb {

namespace {

    // Does not count the top level, which is procedure 0. With it a program has at most 65536
    // entries, the number the code file reader accepts.
    constexpr size_t MaxProcedures = 65535;
    // Equals no procedure index, so CompileBody passes over the lines marked with it.
    constexpr int HeaderOrEnd = -1;

    // A name with a type character is not a keyword, so END$ does not match END. Lines too short
    // for the position give false.
    bool StartsWithKeyword(const LogicalLine& line, const char* word, size_t at = 0)
    {
        const std::vector<Token>& t = line.tokens;
        return t.size() > at && t[at].kind == TokenKind::Name && t[at].suffix == 0 && t[at].upper == word;
    }

    // SUB or FUNCTION header; Function names may carry a type character.
    bool IsHeader(const LogicalLine& line, ProcKind& kind)
    {
        if (StartsWithKeyword(line, "SUB"))
            kind = ProcKind::Sub;
        else if (!line.tokens.empty() && line.tokens[0].kind == TokenKind::Name
            && line.tokens[0].upper == "FUNCTION" && line.tokens[0].suffix == 0)
            kind = ProcKind::Function;
        else
            return false;
        return true;
    }

    // Needs both words: a bare END is an ordinary statement and gives false. What follows the
    // second word is checked by FindProcedures.
    bool IsProcedureEnd(const LogicalLine& line, ProcKind& kind)
    {
        if (!StartsWithKeyword(line, "END"))
            return false;
        if (StartsWithKeyword(line, "SUB", 1))
            kind = ProcKind::Sub;
        else if (StartsWithKeyword(line, "FUNCTION", 1))
            kind = ProcKind::Function;
        else
            return false;
        return true;
    }

    ParamInfo ParseParam(TokenCursor& c, const std::set<std::string>& dialogNames)
    {
        ParamInfo p;
        if (c.AcceptKeyword("BYVAL"))
            p.byRef = false;
        else
            c.AcceptKeyword("BYREF");
        // The type character belongs to the name token, so the reference is kept for ParseAsClause
        // below, which weighs it together with an As clause.
        const Token& name = c.ExpectName();
        p.name = name.upper;
        if (c.AcceptSymbol("(")) {
            c.ExpectSymbol(")");
            p.isArray = true;
            if (!p.byRef)
                c.Fail("Arrays cannot be passed ByVal");
        }
        p.type = ParseAsClause(c, name.suffix, dialogNames);
        return p;
    }

    // Parses everything after the keyword. A failure leaves by exception as a CompileError, which
    // OpenProcedure catches.
    ProcedureInfo ParseHeader(const LogicalLine& line, ProcKind kind, const ModuleContext& module)
    {
        TokenCursor c(line);
        c.Next();
        ProcedureInfo info;
        info.kind = kind;
        const Token& name = c.ExpectName();
        info.name = name.upper;
        if (kind == ProcKind::Sub && name.suffix)
            c.Fail("Invalid type character");
        // Both a missing list and an empty "()" skip the loop; the second test consumes the
        // closing bracket in the empty case.
        if (c.AcceptSymbol("(") && !c.AcceptSymbol(")")) {
            do {
                ParamInfo p = ParseParam(c, module.dialogNames);
                for (const ParamInfo& q : info.params)
                    if (q.name == p.name || p.name == info.name)
                        c.Fail("Duplicate definition: " + p.name);
                if (kind == ProcKind::Function && p.name == info.name)
                    c.Fail("Duplicate definition: " + p.name);
                info.params.push_back(std::move(p));
            } while (c.AcceptSymbol(","));
            c.ExpectSymbol(")");
        }
        if (kind == ProcKind::Function)
            info.returnType = ParseAsClause(c, name.suffix, module.dialogNames);
        if (!c.AtEnd())
            c.Fail("Expected end of statement");
        return info;
    }

    class ScriptCompiler {
    public:
        explicit ScriptCompiler(const std::string& source)
        {
            m_lines = Tokenize(source, m_module.errors);
            // Lines belong to the top level, procedure 0, until FindProcedures says otherwise; the
            // entry for it is added next, so that real procedures start at 1.
            m_owner.assign(m_lines.size(), 0);
            m_module.procedures.emplace_back();
        }

        CompileOutput Run()
        {
            FindProcedures();
            // Sized once, after the first pass, so that an index means the same procedure in the
            // module and in the program.
            m_module.program.procedures.resize(m_module.procedures.size());
            int lastLine = m_lines.empty() ? 1 : m_lines.back().line;
            // The top level is given the whole range, since its lines may lie before, between and
            // after procedures; ownership picks them out.
            CompileBody(0, 0, m_lines.size(), lastLine);
            for (size_t p = 1; p < m_module.procedures.size(); ++p) {
                const ProcedureInfo& info = m_module.procedures[p];
                // A procedure that was never closed has an endIndex one past the last line, so the
                // last line stands in for its end.
                int endLine = info.endIndex < m_lines.size() ? m_lines[info.endIndex].line : lastLine;
                CompileBody(static_cast<int>(p), info.headerIndex + 1, info.endIndex, endLine);
            }
            // Errors were added pass by pass. The stable sort orders them by line and keeps the
            // order of discovery within a line.
            std::stable_sort(m_module.errors.begin(), m_module.errors.end(),
                [](const CompileError& a, const CompileError& b) { return a.line < b.line; });
            // Moves the results out of the module, so Run can be called once per object.
            return CompileOutput { std::move(m_module.program), std::move(m_module.errors) };
        }

    private:
        void Report(size_t index, const std::string& message)
        {
            m_module.errors.push_back(CompileError { m_lines[index].line, message });
        }

        // Marks which procedure owns each line, reading the headers; dialog blocks are skipped.
        void FindProcedures()
        {
            // Index of the procedure being read; 0 means the top level.
            int open = 0;
            bool inDialog = false;
            for (size_t k = 0; k < m_lines.size(); ++k) {
                const LogicalLine& line = m_lines[k];
                ProcKind kind;
                bool header = IsHeader(line, kind);
                bool end = !header && IsProcedureEnd(line, kind);
                // A procedure header or end breaks off a dialog block, so a block without its end
                // line does not swallow the procedures after it.
                if (inDialog && !header && !end) {
                    m_owner[k] = open;
                    inDialog = !IsDialogEnd(line);
                    continue;
                }
                inDialog = false;
                if (IsDialogBegin(line)) {
                    m_owner[k] = open;
                    inDialog = true;
                } else if (header) {
                    if (open) {
                        Report(k, "Sub or Function inside a procedure");
                        // The unfinished procedure ends at this line, which then opens the new
                        // one, so the nesting costs one error and not a chain of them.
                        Close(open, k);
                    }
                    open = OpenProcedure(k, kind);
                } else if (end && open) {
                    // The wrong kind of end still closes the procedure. With two kinds, the one
                    // found tells which one was expected.
                    if (m_module.procedures[open].kind != kind)
                        Report(k, kind == ProcKind::Sub ? "Expected End Function" : "Expected End Sub");
                    if (line.tokens.size() > 3)
                        Report(k, "Expected end of statement");
                    Close(open, k);
                    m_module.procedures[open].closed = true;
                    open = 0;
                } else {
                    // An end line with nothing open also lands here and is compiled as a top-level
                    // statement.
                    m_owner[k] = open;
                    // Set before a body is compiled, so it applies to the whole script wherever it
                    // stands at the top level.
                    if (!open && StartsWithKeyword(line, "OPTION") && StartsWithKeyword(line, "EXPLICIT", 1))
                        m_module.optionExplicit = true;
                }
            }
            if (open) {
                const ProcedureInfo& info = m_module.procedures[open];
                Report(info.headerIndex,
                    info.kind == ProcKind::Sub ? "Sub without End Sub" : "Function without End Function");
                Close(open, m_lines.size());
            }
            int main = m_module.FindProcedure("MAIN");
            if (main > 0 && !m_module.procedures[main].params.empty())
                Report(m_module.procedures[main].headerIndex, "Sub Main cannot take arguments");
        }

        // Adds an entry even when the header is faulty, so that the lines that follow have an
        // owner and the end line finds its partner.
        int OpenProcedure(size_t k, ProcKind kind)
        {
            m_owner[k] = HeaderOrEnd;
            ProcedureInfo info;
            info.kind = kind;
            try {
                // If this throws, info keeps its kind and an empty name.
                info = ParseHeader(m_lines[k], kind, m_module);
            } catch (const CompileError& e) {
                m_module.errors.push_back(e);
            }
            if (m_module.procedures.size() > MaxProcedures) {
                Report(k, "Too many procedures");
                // Without a name the procedure stays out of the index and cannot be called, though
                // its body is still checked.
                info.name.clear();
            }
            info.headerIndex = k;
            int index = static_cast<int>(m_module.procedures.size());
            // emplace does not replace an existing entry, so calls go to the first definition of a
            // name.
            if (!info.name.empty() && !m_module.procedureIndex.emplace(info.name, index).second) {
                Report(k, "Duplicate definition: " + info.name);
                info.name.clear();
            }
            m_module.procedures.push_back(std::move(info));
            return index;
        }

        void Close(int procedure, size_t endIndex)
        {
            m_module.procedures[procedure].endIndex = endIndex;
            // At the end of the source there is no line to mark.
            if (endIndex < m_lines.size())
                m_owner[endIndex] = HeaderOrEnd;
        }

        void CompileBody(int procedure, size_t begin, size_t end, int endLine)
        {
            ProcedureCompiler compiler(m_module, procedure);
            for (size_t k = begin; k < end; ++k) {
                if (m_owner[k] != procedure)
                    continue;
                if (IsDialogBegin(m_lines[k])) {
                    size_t last = k;
                    // Limits the block to the run of lines with the same owner, so that the check
                    // cannot read on into another procedure.
                    while (last + 1 < end && m_owner[last + 1] == procedure)
                        ++last;
                    // The loop goes on with the line after the returned index.
                    k = CheckDialogBlock(m_lines, k, last, m_module);
                } else
                    compiler.CompileLine(m_lines[k]);
            }
            // Runs for empty bodies too, with the line of the procedure's end.
            compiler.Finish(endLine);
        }

        ModuleContext m_module;
        std::vector<LogicalLine> m_lines;
        std::vector<int> m_owner; // procedure index, or HeaderOrEnd
    };

} // namespace

CompileOutput CompileScript(const std::string& source)
{
    ScriptCompiler compiler(source);
    return compiler.Run();
}

} // namespace qvb
