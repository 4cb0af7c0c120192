/*
 * Evaluates unary and binary operators on values of mixed kinds. ApplyBinary picks the rule for
 * the operator; sums, differences and products bring both operands to a common rank, compute in
 * WholeCore, RealCore or scaled Currency, and then let a result helper choose the final kind or
 * raise an error. Division, powers, comparisons and logical operators have their own conversions.
 * TryTextInPlace is a shortcut for two strings that overwrites its left operand and must agree
 * with ApplyBinary.
 */
#include "suite/scriptengine/Operators.h"

#include <cmath>

namespace qvb {

namespace {

    // Numeric ranks in widening order; String operands count as Double.
    enum class Rank { Integer, Long, Currency, Single, Double };

    // Empty and Boolean take part as Integers. Kinds without a rank raise TypeMismatch here,
    // before anything is computed.
    Rank RankOf(const Value& v)
    {
        switch (v.kind) {
        case ValueKind::Empty:
        case ValueKind::Integer:
        case ValueKind::Boolean:
            return Rank::Integer;
        case ValueKind::Long:
            return Rank::Long;
        case ValueKind::Currency:
            return Rank::Currency;
        case ValueKind::Single:
            return Rank::Single;
        case ValueKind::Double:
        case ValueKind::String:
            return Rank::Double;
        default:
            Raise(RunErrorCode::TypeMismatch);
        }
    }

    // The rank both operands are brought to: Currency or Long mixed with Single give Double.
    Rank CommonRank(Rank a, Rank b)
    {
        Rank high = a > b ? a : b;
        Rank low = a > b ? b : a;
        // Single has 24 significant bits, too few for every Long: 16777217 would turn into
        // 16777216.
        if (high == Rank::Single && (low == Rank::Long || low == Rank::Currency))
            return Rank::Double;
        return high;
    }

    // Integer 32767 + 1 becomes Long 32768, and Long 2147483647 + 1 becomes a Double. Results
    // never narrow: Long 5 - Long 4 is still a Long.
    Value WholeResult(int64_t n, Rank rank)
    {
        if (rank == Rank::Integer && n >= INT16_MIN && n <= INT16_MAX)
            return Value::Integer(n);
        if (n >= INT32_MIN && n <= INT32_MAX)
            return Value::Long(n);
        return Value::Double(static_cast<double>(n));
    }

    // A Single result too large for its kind widens to Double; only an infinite Double overflows.
    // NaN, as from a negative number raised to a fraction, is reported as an illegal call.
    Value FloatResult(double d, Rank rank)
    {
        if (std::isinf(d))
            Raise(RunErrorCode::Overflow);
        if (std::isnan(d))
            Raise(RunErrorCode::IllegalFunctionCall);
        if (rank == Rank::Single && std::fabs(d) <= 3.4028234663852886e38)
            return Value::Single(d);
        return Value::Double(d);
    }

    // Reads i directly, which is meaningful only for whole kinds, so callers check the rank first.
    int64_t WholeOf(const Value& v)
    {
        return v.kind == ValueKind::Empty ? 0 : v.kind == ValueKind::String ? ToLong(v) : v.i;
    }

    // Takes 128 bits so that sums and products of 64-bit amounts are exact before the range check.
    Value CurrencyResult(__int128 scaled)
    {
        if (scaled > INT64_MAX || scaled < INT64_MIN)
            Raise(RunErrorCode::Overflow);
        return Value::Currency(static_cast<int64_t>(scaled));
    }

    Value Arithmetic(BinaryOp op, const Value& a, const Value& b)
    {
        Rank rank = CommonRank(RankOf(a), RankOf(b));
        int64_t whole = 0;
        double real = 0;
        if (rank <= Rank::Long) {
            // Operands of Long rank or lower fit in 32 bits, so even a product fits in whole. Only
            // Add, Subtract and Multiply arrive here, for which the core always decides.
            WholeCore(op, WholeOf(a), WholeOf(b), whole, real);
            return WholeResult(whole, rank);
        }
        if (rank == Rank::Currency) {
            __int128 x = ToCurrency(a), y = ToCurrency(b);
            if (op == BinaryOp::Add)
                return CurrencyResult(x + y);
            if (op == BinaryOp::Subtract)
                return CurrencyResult(x - y);
            // Both factors carry the scale, so the product carries it twice and one division takes
            // it out. Halves round away from zero: a quotient of -2.5 has q = -2 and a remainder
            // of half the scale, giving -3. The direction comes from product because q may be 0.
            __int128 product = x * y;
            __int128 q = product / CurrencyScale, r = product % CurrencyScale;
            if (2 * (r < 0 ? -r : r) >= CurrencyScale)
                q += product < 0 ? -1 : 1;
            return CurrencyResult(q);
        }
        RealCore(op, ToDouble(a), ToDouble(b), real, whole);
        return FloatResult(real, rank);
    }

    Value WholeDivision(BinaryOp op, const Value& a, const Value& b)
    {
        bool small = RankOf(a) == Rank::Integer && RankOf(b) == Rank::Integer;
        int64_t x = small ? ToInteger(a) : ToLong(a);
        int64_t y = small ? ToInteger(b) : ToLong(b);
        if (y == 0)
            Raise(RunErrorCode::DivisionByZero);
        // The quotient is cut toward zero and the remainder follows the sign of x: -7 and 2 give
        // -3 and -1.
        int64_t r = op == BinaryOp::IntDivide ? x / y : x % y;
        // Reached by -2147483648 divided by -1, which fits the 64-bit r but not a Long. WholeCore
        // leaves that pair undecided, so the in-place path ends up here as well.
        if (r < INT32_MIN || r > INT32_MAX)
            Raise(RunErrorCode::Overflow);
        return small && r >= INT16_MIN && r <= INT16_MAX ? Value::Integer(r) : Value::Long(r);
    }

    // -1, 0 or 1.
    int Compare(const Value& a, const Value& b)
    {
        bool aText = a.kind == ValueKind::String, bText = b.kind == ValueKind::String;
        // Text order applies only between strings, with Empty counting as empty text. A string
        // against a number is compared as numbers, so "10" is greater than 9 although it sorts
        // before "9".
        if ((aText && (bText || b.kind == ValueKind::Empty)) || (bText && a.kind == ValueKind::Empty)) {
            int c = (aText ? a.Text() : std::string()).compare(bText ? b.Text() : std::string());
            return c < 0 ? -1 : c > 0 ? 1 : 0;
        }
        Rank rank = CommonRank(RankOf(a), RankOf(b));
        if (rank <= Rank::Long && !aText && !bText) {
            int64_t x = WholeOf(a), y = WholeOf(b);
            return x < y ? -1 : x > y ? 1 : 0;
        }
        // Compares the scaled whole numbers, since large amounts could look equal once rounded to
        // Double.
        if (rank == Rank::Currency && !aText && !bText) {
            int64_t x = ToCurrency(a), y = ToCurrency(b);
            return x < y ? -1 : x > y ? 1 : 0;
        }
        double x = ToDouble(a), y = ToDouble(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }

    // Numbers are combined bit by bit, so 6 And 3 is 2. Two Booleans stay Boolean, which works
    // through the same bit operations because True is -1, with all bits set.
    Value Logical(BinaryOp op, const Value& a, const Value& b)
    {
        auto apply = [op](int64_t x, int64_t y) -> int64_t {
            switch (op) {
            case BinaryOp::And:
                return x & y;
            case BinaryOp::Or:
                return x | y;
            case BinaryOp::Xor:
                return x ^ y;
            case BinaryOp::Eqv:
                return ~(x ^ y);
            default:
                // ApplyBinary sends only the logical operators here, so what remains is Imp.
                return ~x | y;
            }
        };
        if (a.kind == ValueKind::Boolean && b.kind == ValueKind::Boolean)
            return Value::Boolean(apply(a.i, b.i) != 0);
        // Both operands are sign-extended 16-bit values, so the cast drops no information.
        if (RankOf(a) == Rank::Integer && RankOf(b) == Rank::Integer)
            return Value::Integer(static_cast<int16_t>(apply(ToInteger(a), ToInteger(b))));
        return Value::Long(static_cast<int32_t>(apply(ToLong(a), ToLong(b))));
    }

} // namespace

Value ApplyBinary(BinaryOp op, const Value& a, const Value& b)
{
    switch (op) {
    case BinaryOp::Add:
        // Strings are joined only with a string or Empty; "2" + 3 goes on to Arithmetic and gives
        // the Double 5.
        if (a.kind == ValueKind::String && (b.kind == ValueKind::String || b.kind == ValueKind::Empty))
            return Value::String(a.Text() + b.Text());
        if (b.kind == ValueKind::String && a.kind == ValueKind::Empty)
            return b;
        return Arithmetic(op, a, b);
    case BinaryOp::Subtract:
    case BinaryOp::Multiply:
        return Arithmetic(op, a, b);
    case BinaryOp::Divide: {
        double y = ToDouble(b);
        if (y == 0)
            Raise(RunErrorCode::DivisionByZero);
        return FloatResult(ToDouble(a) / y, Rank::Double);
    }
    case BinaryOp::IntDivide:
    case BinaryOp::Mod:
        return WholeDivision(op, a, b);
    case BinaryOp::Power: {
        double x = ToDouble(a), y = ToDouble(b);
        // Tested first, because pow would return infinity and the error would be reported as
        // Overflow.
        if (x == 0 && y < 0)
            Raise(RunErrorCode::DivisionByZero);
        return FloatResult(std::pow(x, y), Rank::Double);
    }
    case BinaryOp::Concat: {
        std::string left = ToText(a);
        return Value::String(left + ToText(b));
    }
    default:
        if (IsComparison(op))
            return Value::Boolean(ComparisonHolds(op, Compare(a, b)));
        return Logical(op, a, b);
    }
}

bool TryTextInPlace(BinaryOp op, Value& a, const Value& b)
{
    if (a.kind != ValueKind::String || b.kind != ValueKind::String)
        return false;
    if (op == BinaryOp::Concat || op == BinaryOp::Add) {
        // Leaves a join that is too long to ApplyBinary, with a still unchanged.
        if (a.Text().size() + b.Text().size() > MaxStringLength)
            return false;
        a.MutableText() += b.Text();
        return true;
    }
    if (!IsComparison(op))
        return false;
    int c = a.Text().compare(b.Text());
    bool holds = ComparisonHolds(op, c < 0 ? -1 : c > 0 ? 1 : 0);
    // Must follow the comparison, since a is both an operand and the place for the result.
    a.SetScalarKind(ValueKind::Boolean);
    a.i = holds ? -1 : 0;
    return true;
}

Value Negate(const Value& v)
{
    switch (v.kind) {
    case ValueKind::Empty:
        return Value::Integer(0);
    case ValueKind::Integer:
    case ValueKind::Boolean:
        // -32768 negates to Long 32768, and True, stored as -1, to Integer 1.
        return WholeResult(-v.i, Rank::Integer);
    case ValueKind::Long:
        return WholeResult(-v.i, Rank::Long);
    case ValueKind::Currency:
        // Widened before negating, because the lowest 64-bit value has no positive counterpart;
        // CurrencyResult then raises Overflow.
        return CurrencyResult(-static_cast<__int128>(v.i));
    case ValueKind::Single:
        return Value::Single(-v.d);
    default:
        return Value::Double(-ToDouble(v));
    }
}

// Booleans flip, while numbers have their bits inverted: Not 5 is -6, which still counts as true.
Value LogicalNot(const Value& v)
{
    if (v.kind == ValueKind::Boolean)
        return Value::Boolean(v.i == 0);
    if (RankOf(v) == Rank::Integer)
        return Value::Integer(static_cast<int16_t>(~ToInteger(v)));
    return Value::Long(static_cast<int32_t>(~ToLong(v)));
}

} // namespace qvb
