// Splits qvb source into logical lines of tokens: comments dropped, " _" continuations joined.
#pragma once

#include <string>
#include <vector>

#include "suite/scriptengine/Value.h"

namespace qvb {

enum class TokenKind { Name, Number, Text, Symbol, End };

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text; // a name as written, a symbol ("<=")
    std::string upper; // a name upper-cased
    char suffix = 0; // the type character of a name or a number
    Value value; // a number or a text
};

struct LogicalLine {
    int line = 0; // 1-based line where it starts
    std::vector<Token> tokens; // ends with an End token
};

struct CompileError {
    int line;
    std::string message;
};

// A line that cannot be read is reported and comes back as an empty line.
std::vector<LogicalLine> Tokenize(const std::string& source, std::vector<CompileError>& errors);

} // namespace qvb
