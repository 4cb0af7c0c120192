/*
 * Walks a token list for the parsers. The Take methods advance only on a match and report whether
 * they did, while the Expect methods throw instead. Past the last token Peek returns m_end, whose
 * kind is punctuation and whose text is empty, so lookahead needs no bounds check by the caller.
 * The list is held by reference and must outlive the cursor.
 */
#include "tools/rc/TokenCursor.h"

#include <cctype>
#include <cstring>

namespace rc {

bool EqualsNoCase(const std::string& a, const char* b)
{
    size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    // toupper is undefined for negative values, hence the casts for bytes above 0x7F.
    for (size_t i = 0; i < n; ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

TokenCursor::TokenCursor(const std::vector<Token>& tokens)
    : m_tokens(tokens)
{
    // Errors at the end of the script then name the last token's line.
    if (!tokens.empty()) {
        m_end.file = tokens.back().file;
        m_end.line = tokens.back().line;
    }
}

const Token& TokenCursor::Peek(size_t ahead) const
{
    return m_pos + ahead < m_tokens.size() ? m_tokens[m_pos + ahead] : m_end;
}

const Token& TokenCursor::Next()
{
    if (AtEnd())
        throw Error("unexpected end of script");
    return m_tokens[m_pos++];
}

bool TokenCursor::TakePunct(const char* punct)
{
    if (!Peek().Is(punct))
        return false;
    ++m_pos;
    return true;
}

void TokenCursor::ExpectPunct(const char* punct, const char* what)
{
    if (!TakePunct(punct))
        throw Error(std::string("expected '") + punct + "' " + what);
}

bool TokenCursor::PeekKeyword(const char* keyword, size_t ahead) const
{
    const Token& token = Peek(ahead);
    return token.kind == TokenKind::Identifier && EqualsNoCase(token.text, keyword);
}

bool TokenCursor::TakeKeyword(const char* keyword)
{
    if (!PeekKeyword(keyword))
        return false;
    ++m_pos;
    return true;
}

void TokenCursor::ExpectBegin(const char* what)
{
    if (!TakeKeyword("BEGIN") && !TakePunct("{"))
        throw Error(std::string("expected BEGIN or '{' ") + what);
}

bool TokenCursor::TakeEnd()
{
    // False at the end of the script too, so loops that wait for it must also test AtEnd.
    return TakeKeyword("END") || TakePunct("}");
}

ScriptError TokenCursor::Error(const std::string& message) const
{
    const Token& token = Peek();
    if (AtEnd())
        return ScriptError::At(token, message);
    std::string shown = token.kind == TokenKind::String ? "\"" + token.text + "\"" : token.text;
    return ScriptError::At(token, message + " (at '" + shown + "')");
}

} // namespace rc
