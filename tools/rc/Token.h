// Tokens of a resource script and the error that carries a script location.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace rc {

enum class TokenKind { Identifier, Number, String, Punct };

struct Token {
    TokenKind kind = TokenKind::Punct;
    std::string text; // identifier, punctuation, or the raw content of a string (escapes kept)
    int64_t value = 0; // numbers
    bool isLong = false; // number with an L suffix: a DWORD in data blocks
    bool wide = false; // L"..." string
    bool startsLine = false; // first token of a logical line
    bool spaceBefore = false;
    size_t offset = 0; // byte offset in the file's text
    int line = 0;
    const std::string* file = nullptr; // owned by the preprocessor's file list

    bool Is(const char* punct) const { return kind == TokenKind::Punct && text == punct; }
};

// A fault in the script, reported as "file(line): error: message".
class ScriptError : public std::runtime_error {
public:
    ScriptError(const std::string& file, int line, const std::string& message);
    static ScriptError At(const Token& token, const std::string& message);
};

} // namespace rc
