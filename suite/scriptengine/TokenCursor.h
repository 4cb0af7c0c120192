// Reads the tokens of one logical line for the compiler; every failure is a CompileError.
#pragma once

#include "suite/scriptengine/Lexer.h"

namespace qvb {

class TokenCursor {
public:
    explicit TokenCursor(const LogicalLine& line)
        : m_line(line)
    {
    }

    int Line() const { return m_line.line; }
    size_t Position() const { return m_pos; }
    void Rewind(size_t position) { m_pos = position; }
    const Token& Peek(size_t ahead = 0) const;
    const Token& Next();

    bool AtEnd() const { return Peek().kind == TokenKind::End; }
    // The end of the line, a ':' or, inside a one-line If, its Else.
    bool AtStatementEnd() const;
    bool IsKeyword(const char* upper, size_t ahead = 0) const;
    // Whether the line holds the keyword with more tokens after it, wherever the cursor is.
    bool LineContinuesAfter(const char* upper) const;
    bool AcceptKeyword(const char* upper);
    void ExpectKeyword(const char* upper);
    bool IsSymbol(const char* symbol, size_t ahead = 0) const;
    bool AcceptSymbol(const char* symbol);
    void ExpectSymbol(const char* symbol);
    // A name that is not a reserved word.
    const Token& ExpectName();
    void ExpectStatementEnd();

    [[noreturn]] void Fail(const std::string& message) const;
    // Inside a one-line If an Else ends the statement before it; returns the previous setting.
    bool SetElseEndsStatement(bool on);

private:
    const LogicalLine& m_line;
    size_t m_pos = 0;
    bool m_elseEndsStatement = false;
};

bool IsReservedWord(const std::string& upper);

} // namespace qvb
