// Reading position in a token list, with the checks the parsers share.
#pragma once

#include <vector>

#include "tools/rc/Token.h"

namespace rc {

class TokenCursor {
public:
    explicit TokenCursor(const std::vector<Token>& tokens);

    bool AtEnd() const { return m_pos >= m_tokens.size(); }
    // At the end, an empty punctuation token placed at the last token.
    const Token& Peek(size_t ahead = 0) const;
    const Token& Next();
    size_t Position() const { return m_pos; }

    bool TakePunct(const char* punct);
    void ExpectPunct(const char* punct, const char* what);
    // Keywords are identifiers compared without regard to case.
    bool PeekKeyword(const char* keyword, size_t ahead = 0) const;
    bool TakeKeyword(const char* keyword);
    // BEGIN or '{', END or '}'.
    void ExpectBegin(const char* what);
    bool TakeEnd();

    ScriptError Error(const std::string& message) const;

private:
    const std::vector<Token>& m_tokens;
    size_t m_pos = 0;
    Token m_end;
};

bool EqualsNoCase(const std::string& a, const char* b);

} // namespace rc
