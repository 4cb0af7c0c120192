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
// The common cases of ApplyBinary (whole numbers, doubles, strings) computed into a with the same
// result; false, leaving a alone, when ApplyBinary has to decide.
bool TryBinaryInPlace(BinaryOp op, Value& a, const Value& b);

// The commonest of them, inline: arithmetic and comparisons of Integer, Long and Double values.
inline bool TryNumbersInPlace(BinaryOp op, Value& a, const Value& b)
{
    bool aWhole = a.kind == ValueKind::Integer || a.kind == ValueKind::Long;
    bool bWhole = b.kind == ValueKind::Integer || b.kind == ValueKind::Long;
    if (aWhole && bWhole) {
        int64_t x = a.i, y = b.i, r = 0;
        switch (op) {
        case BinaryOp::Add:
            r = x + y;
            break;
        case BinaryOp::Subtract:
            r = x - y;
            break;
        case BinaryOp::Multiply:
            r = x * y;
            break;
        case BinaryOp::IntDivide:
        case BinaryOp::Mod:
            if (y == 0 || (x == INT32_MIN && y == -1))
                return false;
            r = op == BinaryOp::Mod ? x % y : x / y;
            break;
        case BinaryOp::Divide:
            if (y == 0)
                return false;
            a.kind = ValueKind::Double;
            a.d = static_cast<double>(x) / static_cast<double>(y);
            return true;
        case BinaryOp::Less:
            r = x < y;
            break;
        case BinaryOp::LessEqual:
            r = x <= y;
            break;
        case BinaryOp::Greater:
            r = x > y;
            break;
        case BinaryOp::GreaterEqual:
            r = x >= y;
            break;
        case BinaryOp::Equal:
            r = x == y;
            break;
        case BinaryOp::NotEqual:
            r = x != y;
            break;
        default:
            return false;
        }
        if (op >= BinaryOp::Equal) {
            a.kind = ValueKind::Boolean;
            a.i = r ? -1 : 0;
            return true;
        }
        if (r < INT32_MIN || r > INT32_MAX)
            return false;
        bool small = a.kind == ValueKind::Integer && b.kind == ValueKind::Integer;
        a.kind = small && r >= INT16_MIN && r <= INT16_MAX ? ValueKind::Integer : ValueKind::Long;
        a.i = r;
        return true;
    }
    bool aDouble = a.kind == ValueKind::Double, bDouble = b.kind == ValueKind::Double;
    if (!(aDouble && (bDouble || bWhole)) && !(bDouble && aWhole))
        return false;
    double x = aDouble ? a.d : static_cast<double>(a.i), y = bDouble ? b.d : static_cast<double>(b.i), r = 0;
    switch (op) {
    case BinaryOp::Add:
        r = x + y;
        break;
    case BinaryOp::Subtract:
        r = x - y;
        break;
    case BinaryOp::Multiply:
        r = x * y;
        break;
    case BinaryOp::Divide:
        if (y == 0)
            return false;
        r = x / y;
        break;
    default:
        return false;
    }
    if (!(r - r == 0)) // infinite or not a number: ApplyBinary raises
        return false;
    a.kind = ValueKind::Double;
    a.d = r;
    return true;
}

Value Negate(const Value& v);
Value LogicalNot(const Value& v);

} // namespace qvb
