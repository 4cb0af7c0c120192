// Expression trees of qvb and their parser, with the operators' precedence.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "suite/scriptengine/Operators.h"
#include "suite/scriptengine/TokenCursor.h"

namespace qvb {

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

struct Expr {
    enum class Kind { Literal, Name, Call, Negate, Not, Binary };
    Kind kind = Kind::Literal;
    Value value; // Literal
    std::string name; // Name, Call: upper-case, without the type character
    char suffix = 0; // Name, Call
    std::vector<ExprPtr> args; // Call: the arguments in parentheses
    BinaryOp op = BinaryOp::Add;
    ExprPtr left, right; // Negate and Not use left
    int height = 1; // of the tree below, bounded by the parser
};

// Parses one expression; trees deeper than a fixed limit are refused.
ExprPtr ParseExpression(TokenCursor& cursor);
// Parses "(a, b, ...)" after a name; the cursor is at the "(".
std::vector<ExprPtr> ParseArguments(TokenCursor& cursor);

} // namespace qvb
