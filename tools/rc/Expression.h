// Integer expressions of scripts and #if lines: C operators and precedence, 32-bit results.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "tools/rc/TokenCursor.h"

namespace rc {

struct Value {
    int64_t value = 0;
    bool isLong = false; // an operand carried the L suffix
};

// Gives the value of an identifier, or nullopt when it has none (an error).
using IdentifierValue = std::function<std::optional<int64_t>(const Token&)>;

// stopAtOr leaves a top-level '|' to the caller, for style lists with NOT.
Value ParseExpression(TokenCursor& cursor, const IdentifierValue& identifiers, bool stopAtOr = false);

// Whether the token can start an expression.
bool StartsExpression(const Token& token);

} // namespace rc
