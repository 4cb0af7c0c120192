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

// The arithmetic core that every evaluation of an operator goes through. What an operator gives for
// two operands brought to one kind: a whole number, a real number, a truth value, or Undecided when
// the caller must decide (division by zero, an operator that is not arithmetic or a comparison).
enum class CoreResult : uint8_t { Whole, Real, Truth, Undecided };

inline bool IsComparison(BinaryOp op)
{
    return op >= BinaryOp::Equal && op <= BinaryOp::GreaterEqual;
}

// True for op on a three-way comparison c (-1, 0 or 1).
inline bool ComparisonHolds(BinaryOp op, int c)
{
    switch (op) {
    case BinaryOp::Equal:
        return c == 0;
    case BinaryOp::NotEqual:
        return c != 0;
    case BinaryOp::Less:
        return c < 0;
    case BinaryOp::LessEqual:
        return c <= 0;
    case BinaryOp::Greater:
        return c > 0;
    default:
        return c >= 0;
    }
}

// x op y on whole numbers of at most 32 bits: the whole result in whole (64 bits, so it cannot
// overflow), the quotient of Divide in real, a comparison's truth in whole (1 or 0).
[[gnu::always_inline]] inline CoreResult WholeCore(
    BinaryOp op, int64_t x, int64_t y, int64_t& whole, double& real)
{
    switch (op) {
    case BinaryOp::Add:
        whole = x + y;
        return CoreResult::Whole;
    case BinaryOp::Subtract:
        whole = x - y;
        return CoreResult::Whole;
    case BinaryOp::Multiply:
        whole = x * y;
        return CoreResult::Whole;
    case BinaryOp::IntDivide:
    case BinaryOp::Mod:
        if (y == 0 || (x == INT32_MIN && y == -1))
            return CoreResult::Undecided;
        // Both fit in 32 bits, where division is quicker.
        whole = op == BinaryOp::Mod ? static_cast<int32_t>(x) % static_cast<int32_t>(y)
                                    : static_cast<int32_t>(x) / static_cast<int32_t>(y);
        return CoreResult::Whole;
    case BinaryOp::Divide:
        if (y == 0)
            return CoreResult::Undecided;
        real = static_cast<double>(x) / static_cast<double>(y);
        return CoreResult::Real;
    default:
        if (!IsComparison(op))
            return CoreResult::Undecided;
        whole = ComparisonHolds(op, x < y ? -1 : x > y ? 1 : 0);
        return CoreResult::Truth;
    }
}

// x op y on real numbers: the result in real, a comparison's truth in truth (1 or 0).
[[gnu::always_inline]] inline CoreResult RealCore(
    BinaryOp op, double x, double y, double& real, int64_t& truth)
{
    switch (op) {
    case BinaryOp::Add:
        real = x + y;
        return CoreResult::Real;
    case BinaryOp::Subtract:
        real = x - y;
        return CoreResult::Real;
    case BinaryOp::Multiply:
        real = x * y;
        return CoreResult::Real;
    case BinaryOp::Divide:
        if (y == 0)
            return CoreResult::Undecided;
        real = x / y;
        return CoreResult::Real;
    default:
        if (!IsComparison(op))
            return CoreResult::Undecided;
        truth = ComparisonHolds(op, x < y ? -1 : x > y ? 1 : 0);
        return CoreResult::Truth;
    }
}

// The common cases of ApplyBinary on Integer, Long and Double values, computed into a with the
// same result; false, leaving a alone, when ApplyBinary has to decide (a result beyond Long or not
// finite, division by zero, other kinds).
[[gnu::always_inline]] inline bool TryNumbersInPlace(BinaryOp op, Value& a, const Value& b)
{
    bool aWhole = a.kind == ValueKind::Integer || a.kind == ValueKind::Long;
    bool bWhole = b.kind == ValueKind::Integer || b.kind == ValueKind::Long;
    int64_t whole = 0;
    double real = 0;
    CoreResult result;
    if (aWhole && bWhole) {
        result = WholeCore(op, a.i, b.i, whole, real);
        if (result == CoreResult::Whole) {
            if (whole < INT32_MIN || whole > INT32_MAX)
                return false;
            bool small = a.kind == ValueKind::Integer && b.kind == ValueKind::Integer;
            a.kind = small && whole >= INT16_MIN && whole <= INT16_MAX ? ValueKind::Integer : ValueKind::Long;
            a.i = whole;
            return true;
        }
    } else {
        bool aDouble = a.kind == ValueKind::Double, bDouble = b.kind == ValueKind::Double;
        if (!(aDouble && (bDouble || bWhole)) && !(bDouble && aWhole))
            return false;
        result = RealCore(op, aDouble ? a.d : static_cast<double>(a.i),
            bDouble ? b.d : static_cast<double>(b.i), real, whole);
    }
    switch (result) {
    case CoreResult::Real:
        if (!(real - real == 0)) // infinite or not a number: ApplyBinary raises
            return false;
        a.kind = ValueKind::Double;
        a.d = real;
        return true;
    case CoreResult::Truth:
        a.kind = ValueKind::Boolean;
        a.i = whole ? -1 : 0;
        return true;
    default:
        return false;
    }
}

// TryNumbersInPlace, then the same for two strings (joining and comparing).
bool TryTextInPlace(BinaryOp op, Value& a, const Value& b);
[[gnu::always_inline]] inline bool TryBinaryInPlace(BinaryOp op, Value& a, const Value& b)
{
    return TryNumbersInPlace(op, a, b) || TryTextInPlace(op, a, b);
}

Value Negate(const Value& v);
Value LogicalNot(const Value& v);

} // namespace qvb
