// The operators of qvb expressions, shared by the compiler's constant folding and the interpreter.
#pragma once

#include "suite/scriptengine/Value.h"

namespace qvb {

enum class BinaryOp : uint8_t {
    Add,
    Subtract,
    Multiply,
    Divide,
    IntDivide,
    Mod,
    Power,
    Concat,
    Equal,
    NotEqual,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    And,
    Or,
    Xor,
    Eqv,
    Imp,
};
constexpr int BinaryOpCount = 19;

// Whole numbers stay whole and widen (Integer, Long, then Double) instead of overflowing; a
// result beyond Double, or a conversion that cannot be made, raises a RunError.
Value ApplyBinary(BinaryOp op, const Value& a, const Value& b);
Value Negate(const Value& v);
Value LogicalNot(const Value& v);

} // namespace qvb
