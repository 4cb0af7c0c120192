/*
 * Walks the tokens of one line with a single position that stops on the last token and does not
 * pass it. The Is methods only look, the Accept methods step over a match, and the Expect methods
 * throw through Fail when there is none. The line is held by reference, so it must outlive the
 * cursor and hold at least one token, the last being the End that AtEnd looks for.
 */
#include "suite/scriptengine/TokenCursor.h"

#include <cctype>

namespace qvb {

// The comparison is exact, so the caller must pass the word already in upper case.
bool IsReservedWord(const std::string& upper)
{
    static const char* const Words[] = { "AND", "AS", "BYREF", "BYVAL", "CALL", "CASE", "CONST", "DIM", "DO",
        "ELSE", "ELSEIF", "EMPTY", "END", "EQV", "EXIT", "FALSE", "FOR", "FUNCTION", "GOTO", "IF", "IMP",
        "IS", "LET", "LOOP", "MOD", "NEXT", "NOT", "OPTION", "OR", "PRESERVE", "PRINT", "REDIM", "REM",
        "SELECT", "STEP", "SUB", "THEN", "TO", "TRUE", "UNTIL", "WEND", "WHILE", "XOR" };
    for (const char* w : Words)
        if (upper == w)
            return true;
    return false;
}

const Token& TokenCursor::Peek(size_t ahead) const
{
    size_t k = m_pos + ahead;
    // Looking past the end gives the last token again, so callers may look ahead without checking
    // the length.
    return k < m_line.tokens.size() ? m_line.tokens[k] : m_line.tokens.back();
}

const Token& TokenCursor::Next()
{
    const Token& t = Peek();
    // The last token is returned but not passed, so repeated calls at the end keep giving it.
    if (m_pos + 1 < m_line.tokens.size())
        ++m_pos;
    return t;
}

bool TokenCursor::AtStatementEnd() const
{
    return AtEnd() || IsSymbol(":") || (m_elseEndsStatement && (IsKeyword("ELSE") || IsKeyword("ELSEIF")));
}

bool TokenCursor::IsKeyword(const char* upper, size_t ahead) const
{
    const Token& t = Peek(ahead);
    // A name with a type suffix is not a keyword, even when its letters match.
    return t.kind == TokenKind::Name && t.suffix == 0 && t.upper == upper;
}

bool TokenCursor::LineContinuesAfter(const char* upper) const
{
    const std::vector<Token>& t = m_line.tokens;
    // The first match decides: a line that ends in THEN gives false, one with a statement after
    // THEN gives true.
    for (size_t k = 0; k + 1 < t.size(); ++k)
        if (t[k].kind == TokenKind::Name && t[k].suffix == 0 && t[k].upper == upper)
            return t[k + 1].kind != TokenKind::End;
    return false;
}

bool TokenCursor::AcceptKeyword(const char* upper)
{
    if (!IsKeyword(upper))
        return false;
    Next();
    return true;
}

void TokenCursor::ExpectKeyword(const char* upper)
{
    if (!AcceptKeyword(upper)) {
        std::string word = upper;
        // Keeps the first capital only, so THEN is reported as "Expected Then".
        for (size_t k = 1; k < word.size(); ++k)
            word[k] = static_cast<char>(std::tolower(static_cast<unsigned char>(word[k])));
        Fail("Expected " + word);
    }
}

bool TokenCursor::IsSymbol(const char* symbol, size_t ahead) const
{
    const Token& t = Peek(ahead);
    return t.kind == TokenKind::Symbol && t.text == symbol;
}

bool TokenCursor::AcceptSymbol(const char* symbol)
{
    if (!IsSymbol(symbol))
        return false;
    Next();
    return true;
}

void TokenCursor::ExpectSymbol(const char* symbol)
{
    if (!AcceptSymbol(symbol))
        Fail(std::string("Expected \"") + symbol + "\"");
}

const Token& TokenCursor::ExpectName()
{
    const Token& t = Peek();
    if (t.kind != TokenKind::Name || IsReservedWord(t.upper))
        Fail("Expected a name");
    return Next();
}

void TokenCursor::ExpectStatementEnd()
{
    if (!AtStatementEnd())
        Fail("Expected end of statement");
}

// The caller keeps the returned setting and puts it back afterwards, which lets one-line Ifs nest.
bool TokenCursor::SetElseEndsStatement(bool on)
{
    bool previous = m_elseEndsStatement;
    m_elseEndsStatement = on;
    return previous;
}

void TokenCursor::Fail(const std::string& message) const
{
    throw CompileError { m_line.line, message };
}

} // namespace qvb
