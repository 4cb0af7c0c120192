/*
 * Looks up and runs the script language's built-in functions. A name is turned into an id by a
 * scan of one static table, the same table tells a caller how many arguments the id takes, and
 * CallBuiltin then dispatches on the id. Arguments are coerced on the way in, so a number can
 * stand where text is wanted and the reverse, and bad values leave through Raise. Text functions
 * edit the first argument in place and move it out as the result, so callers must not reuse the
 * array. Between calls, generator state lives in the BuiltinContext that the caller passes.
 */
#include "suite/scriptengine/Builtins.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/base/Strings.h"
#include "platform/user/MessageBox.h"
#include "suite/scriptengine/NumberFormat.h"

namespace qvb {

namespace {

    const char* const DefaultTitle = "qvb";

    // Indexed by the numeric value of BuiltinId, so the rows must stay in the order of the
    // enumerators. A row too few would still compile and leave a null name at the end, which
    // FindBuiltin would then compare against.
    const BuiltinInfo Infos[BuiltinCount] = {
        { "LEN", 1, 1, false, false },
        { "LEFT", 2, 2, true, false },
        { "RIGHT", 2, 2, true, false },
        { "MID", 2, 3, true, false },
        { "INSTR", 2, 3, false, false },
        { "UCASE", 1, 1, true, false },
        { "LCASE", 1, 1, true, false },
        { "TRIM", 1, 1, true, false },
        { "LTRIM", 1, 1, true, false },
        { "RTRIM", 1, 1, true, false },
        { "STR", 1, 1, true, false },
        { "VAL", 1, 1, false, false },
        { "CHR", 1, 1, true, false },
        { "ASC", 1, 1, false, false },
        { "FORMAT", 1, 2, true, false },
        { "SPACE", 1, 1, true, false },
        { "STRING", 2, 2, true, false },
        { "HEX", 1, 1, true, false },
        { "INT", 1, 1, false, false },
        { "FIX", 1, 1, false, false },
        { "ABS", 1, 1, false, false },
        { "SQR", 1, 1, false, false },
        { "SGN", 1, 1, false, false },
        { "RND", 0, 1, false, false },
        { "SIN", 1, 1, false, false },
        { "COS", 1, 1, false, false },
        { "TAN", 1, 1, false, false },
        { "ATN", 1, 1, false, false },
        { "EXP", 1, 1, false, false },
        { "LOG", 1, 1, false, false },
        { "CINT", 1, 1, false, false },
        { "CLNG", 1, 1, false, false },
        { "CSNG", 1, 1, false, false },
        { "CDBL", 1, 1, false, false },
        { "CCUR", 1, 1, false, false },
        { "CSTR", 1, 1, false, false },
        { "CBOOL", 1, 1, false, false },
        { "LBOUND", 1, 2, false, false },
        { "UBOUND", 1, 2, false, false },
        { "MSGBOX", 1, 3, false, true },
    };

    // The argument made a string of its own, to be changed in place and returned.
    std::string& OwnText(Value& v)
    {
        // A number is replaced by its text first, so the reference returned below points into v in
        // either case. It is good only until v is moved from or assigned again.
        if (v.kind != ValueKind::String)
            v = Value::String(ToText(v));
        return v.MutableText();
    }

    // Strings of one character are shared, made once and kept for the life of the process.
    const Value& Character(unsigned char c)
    {
        // The initialiser runs once, on the first call. The array is held by pointer and not
        // deleted, so no destructor runs for it at exit while something may still refer to an
        // entry.
        static const Value* const Table = [] {
            auto* table = new Value[256];
            for (int k = 0; k < 256; ++k)
                table[k] = Value::String(std::string(1, static_cast<char>(k)));
            return table;
        }();
        return Table[c];
    }

    // A count argument: a whole number that must not be negative.
    size_t CountOf(const Value& v)
    {
        int64_t n = ToLong(v);
        // The check comes before the cast: as size_t, -1 would turn into a huge count and pass for
        // "the whole string".
        if (n < 0)
            Raise(RunErrorCode::IllegalFunctionCall);
        return static_cast<size_t>(n);
    }

    // A 1-based position argument.
    size_t PositionOf(const Value& v)
    {
        int64_t n = ToLong(v);
        // Callers subtract 1 to get an offset from zero, so a 0 let through here would wrap around
        // to the largest size_t.
        if (n < 1)
            Raise(RunErrorCode::IllegalFunctionCall);
        return static_cast<size_t>(n);
    }

    // Changes case in place through the Windows character functions, which take an explicit
    // length, so zero bytes inside the text do not end the work early. Empty text skips the call.
    // The result has the length of the input.
    Value CaseMapped(Value& v, bool upper)
    {
        std::string& text = OwnText(v);
        if (!text.empty()) {
            if (upper)
                CharUpperBuff(text.data(), static_cast<DWORD>(text.size()));
            else
                CharLowerBuff(text.data(), static_cast<DWORD>(text.size()));
        }
        // v is a reference, so without the explicit move the return would copy the value.
        return std::move(v);
    }

    // Finds both ends first and cuts afterwards. Blanks here are space characters alone; tabs and
    // line breaks stay.
    Value Trimmed(Value& v, bool left, bool right)
    {
        std::string& text = OwnText(v);
        size_t begin = 0, end = text.size();
        // With "  ab " begin stops at 2 and end at 4, which leaves "ab". Text of nothing but
        // spaces drives begin up to end, the second loop then stops at once, and the result is
        // empty.
        while (left && begin < end && text[begin] == ' ')
            ++begin;
        while (right && end > begin && text[end - 1] == ' ')
            --end;
        // The tail goes first because end counts from the untrimmed start; erasing the front first
        // would shift it.
        text.resize(end);
        text.erase(0, begin);
        return std::move(v);
    }

    // The optional start comes first in the argument list, so the two texts are addressed from the
    // end: args[0] and args[1] with two arguments, args[1] and args[2] with three. The result is a
    // 1-based position, or 0 for no match.
    Value InStr(const Value* args, int count)
    {
        size_t start = count == 3 ? PositionOf(args[0]) : 1;
        std::string haystack = ToText(args[count - 2]);
        std::string needle = ToText(args[count - 1]);
        // A start just past the end is still searched, which lets an empty needle match there; an
        // empty needle gives back start itself. For start 4, "abcabc" and "a" the search begins at
        // offset 3, hits there and returns 4.
        if (start > haystack.size() + 1)
            return Value::Long(0);
        size_t at = haystack.find(needle, start - 1);
        return Value::Long(at == std::string::npos ? 0 : static_cast<int64_t>(at + 1));
    }

    // Int and Fix keep whole numbers as they are and round others toward -infinity or zero.
    Value WholePart(const Value& v, bool towardZero)
    {
        switch (v.kind) {
        case ValueKind::Empty:
            return Value::Integer(0);
        case ValueKind::Integer:
        case ValueKind::Long:
            return v;
        case ValueKind::Boolean:
            return Value::Integer(v.i);
        // The amount is an integer scaled by CurrencyScale, and C++ division truncates toward
        // zero, so only a negative amount with a fraction needs the extra step down. With a scale
        // of 10000, -2.5 is -25000: q is -2, the remainder -5000, and Int goes on to -3 while Fix
        // stays at -2.
        case ValueKind::Currency: {
            int64_t q = v.i / CurrencyScale;
            if (!towardZero && v.i % CurrencyScale < 0)
                --q;
            return Value::Currency(q * CurrencyScale);
        }
        case ValueKind::Single:
            return Value::Single(towardZero ? std::trunc(v.d) : std::floor(v.d));
        default: {
            double d = ToDouble(v);
            return Value::Double(towardZero ? std::trunc(d) : std::floor(d));
        }
        }
    }

    // Keeps the argument's type where the result fits and moves to a wider one where it does not,
    // since the lowest value of a signed type has no positive counterpart.
    Value Absolute(const Value& v)
    {
        switch (v.kind) {
        case ValueKind::Empty:
            return Value::Integer(0);
        case ValueKind::Integer:
        case ValueKind::Boolean:
            // -32768 becomes the Long 32768; other values stay Integer.
            return v.i == INT16_MIN ? Value::Long(-v.i) : Value::Integer(std::llabs(v.i));
        case ValueKind::Long:
            // The lowest Long goes to Double, giving 2147483648; negating after the cast keeps the
            // sum out of integer arithmetic.
            return v.i == INT32_MIN ? Value::Double(-static_cast<double>(v.i)) : Value::Long(std::llabs(v.i));
        case ValueKind::Currency:
            // There is no wider type to move to for an amount, so this one value is an error.
            if (v.i == INT64_MIN)
                Raise(RunErrorCode::Overflow);
            return Value::Currency(std::llabs(v.i));
        case ValueKind::Single:
            return Value::Single(std::fabs(v.d));
        default:
            return Value::Double(std::fabs(ToDouble(v)));
        }
    }

    // A linear congruential generator with 24 bits of state. The sign of the argument selects the
    // mode: zero repeats the last number without advancing, a negative one reseeds and then
    // advances, and a positive or absent one just advances.
    Value Random(const Value* args, int count, BuiltinContext& random)
    {
        double x = count ? ToDouble(args[0]) : 1;
        if (x == 0)
            return Value::Single(random.last);
        if (x < 0) {
            float f = static_cast<float>(x);
            uint32_t bits = 0;
            std::memcpy(&bits, &f, sizeof bits);
            // The sign and exponent byte is folded into the low bits before the mask would drop
            // it. For -1 the float bits are BF800000, the sum is BF8000BF and the seed 8000BF, so
            // the same negative argument gives the same number each time.
            random.seed = (bits + (bits >> 24)) & 0xFFFFFF;
        }
        // Unsigned wrap-around is harmless because only the low 24 bits are kept. From the initial
        // seed 0x50000 the first step gives 0xB49EC3, or about 0.7055475.
        random.seed = (random.seed * 0x43FD43FDu + 0xC39EC3u) & 0xFFFFFF;
        // Dividing by 2 to the 24th puts the result in 0 up to but not including 1.
        random.last = random.seed / 16777216.0;
        return Value::Single(random.last);
    }

    // Domain errors are caught before the library call, and results that are infinite or not a
    // number after it. The default branch is the logarithm, so an id added to the group in
    // CallBuiltin needs a case of its own here.
    Value Math(BuiltinId id, const Value& v)
    {
        double x = ToDouble(v);
        double r = 0;
        switch (id) {
        case BuiltinId::Sqr:
            if (x < 0)
                Raise(RunErrorCode::IllegalFunctionCall);
            r = std::sqrt(x);
            break;
        case BuiltinId::Sin:
            r = std::sin(x);
            break;
        case BuiltinId::Cos:
            r = std::cos(x);
            break;
        case BuiltinId::Tan:
            r = std::tan(x);
            break;
        case BuiltinId::Atn:
            r = std::atan(x);
            break;
        case BuiltinId::Exp:
            r = std::exp(x);
            break;
        default:
            if (x <= 0)
                Raise(RunErrorCode::IllegalFunctionCall);
            r = std::log(x);
            break;
        }
        // Exp of 1000, for example, comes out infinite and is raised as an overflow.
        if (!std::isfinite(r))
            Raise(RunErrorCode::Overflow);
        return Value::Double(r);
    }

    Value Bound(const Value* args, int count, bool upper)
    {
        if (args[0].kind != ValueKind::Array)
            Raise(RunErrorCode::TypeMismatch);
        const ArrayData& data = args[0].Array();
        size_t dimension = count == 2 ? PositionOf(args[1]) : 1;
        // Dimensions are numbered from 1, so the last valid one equals bounds.size().
        if (dimension > data.bounds.size())
            Raise(RunErrorCode::SubscriptOutOfRange);
        const ArrayBound& b = data.bounds[dimension - 1];
        return Value::Long(upper ? b.upper : b.lower);
    }

    Value HexText(const Value& v)
    {
        int64_t n = ToLong(v);
        // A negative 16-bit value is cut to four digits: Integer -1 gives FFFF, while Long -1
        // gives FFFFFFFF.
        bool small = (v.kind == ValueKind::Integer || v.kind == ValueKind::Boolean) && n < 0;
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%X",
            small ? static_cast<unsigned>(n & 0xFFFF) : static_cast<unsigned>(n));
        return Value::String(buffer);
    }

} // namespace

const BuiltinInfo& InfoOf(BuiltinId id)
{
    return Infos[static_cast<int>(id)];
}

// The comparison is exact, so the name must already be in upper case. On a miss id is left as it
// was.
bool FindBuiltin(const std::string& upperName, BuiltinId& id)
{
    for (int k = 0; k < BuiltinCount; ++k)
        if (upperName == Infos[k].name) {
            id = static_cast<BuiltinId>(k);
            return true;
        }
    return false;
}

// The count is taken on trust: each case reads the arguments its table row calls for, so the
// caller must have checked it against InfoOf.
Value CallBuiltin(BuiltinId id, Value* args, int count, BuiltinContext& context)
{
    switch (id) {
    case BuiltinId::Len:
        return Value::Long(static_cast<int64_t>(ToText(args[0]).size()));
    case BuiltinId::Left: {
        size_t n = CountOf(args[1]);
        std::string& text = OwnText(args[0]);
        // A count beyond the length leaves the text whole; resize would otherwise pad it with zero
        // bytes.
        if (n < text.size())
            text.resize(n);
        return std::move(args[0]);
    }
    case BuiltinId::Right: {
        size_t n = CountOf(args[1]);
        std::string& text = OwnText(args[0]);
        // "hello" with 2 drops the first 3 characters and leaves "lo".
        if (n < text.size())
            text.erase(0, text.size() - n);
        return std::move(args[0]);
    }
    case BuiltinId::Mid: {
        size_t start = PositionOf(args[1]);
        // Without a length, npos is larger than any text, so the cut below does not happen.
        size_t n = count == 3 ? CountOf(args[2]) : std::string::npos;
        std::string& text = OwnText(args[0]);
        // The min makes a start past the end give empty text instead of an exception from erase.
        // "abcdef" from 3 for 2 becomes "cdef", then "cd".
        text.erase(0, std::min(start - 1, text.size()));
        if (n < text.size())
            text.resize(n);
        return std::move(args[0]);
    }
    case BuiltinId::InStr:
        return InStr(args, count);
    case BuiltinId::UCase:
        return CaseMapped(args[0], true);
    case BuiltinId::LCase:
        return CaseMapped(args[0], false);
    case BuiltinId::Trim:
        return Trimmed(args[0], true, true);
    case BuiltinId::LTrim:
        return Trimmed(args[0], true, false);
    case BuiltinId::RTrim:
        return Trimmed(args[0], false, true);
    case BuiltinId::Str:
        return Value::String(NumberWithSign(args[0]));
    case BuiltinId::Val:
        return Value::Double(LeadingNumber(ToText(args[0])));
    case BuiltinId::Chr: {
        int64_t code = ToLong(args[0]);
        if (code < 0 || code > 255)
            Raise(RunErrorCode::IllegalFunctionCall);
        return Character(static_cast<unsigned char>(code));
    }
    case BuiltinId::Asc: {
        std::string text = ToText(args[0]);
        if (text.empty())
            Raise(RunErrorCode::IllegalFunctionCall);
        // Through unsigned char, codes from 128 up come out positive.
        return Value::Integer(static_cast<unsigned char>(text[0]));
    }
    case BuiltinId::Format:
        return Value::String(count == 2 ? FormatValue(args[0], ToText(args[1])) : ToText(args[0]));
    case BuiltinId::Space: {
        size_t n = CountOf(args[0]);
        // Checked before the string is built, so an absurd count raises a script error and
        // allocates nothing.
        if (n > MaxStringLength)
            Raise(RunErrorCode::OutOfStringSpace);
        return Value::String(std::string(n, ' '));
    }
    case BuiltinId::String: {
        size_t n = CountOf(args[0]);
        if (n > MaxStringLength)
            Raise(RunErrorCode::OutOfStringSpace);
        char c = 0;
        // The fill character is the first one of a text argument or, for other kinds, a character
        // code from 0 to 255.
        if (args[1].kind == ValueKind::String) {
            if (args[1].Text().empty())
                Raise(RunErrorCode::IllegalFunctionCall);
            c = args[1].Text()[0];
        } else {
            int64_t code = ToLong(args[1]);
            if (code < 0 || code > 255)
                Raise(RunErrorCode::IllegalFunctionCall);
            c = static_cast<char>(code);
        }
        return Value::String(std::string(n, c));
    }
    case BuiltinId::Hex:
        return HexText(args[0]);
    case BuiltinId::Int:
        return WholePart(args[0], false);
    case BuiltinId::Fix:
        return WholePart(args[0], true);
    case BuiltinId::Abs:
        return Absolute(args[0]);
    case BuiltinId::Sgn: {
        double d = ToDouble(args[0]);
        return Value::Integer(d > 0 ? 1 : d < 0 ? -1 : 0);
    }
    case BuiltinId::Rnd:
        return Random(args, count, context);
    case BuiltinId::Sqr:
    case BuiltinId::Sin:
    case BuiltinId::Cos:
    case BuiltinId::Tan:
    case BuiltinId::Atn:
    case BuiltinId::Exp:
    case BuiltinId::Log:
        return Math(id, args[0]);
    case BuiltinId::CInt:
        return ConvertTo(args[0], VarType::Integer);
    case BuiltinId::CLng:
        return ConvertTo(args[0], VarType::Long);
    case BuiltinId::CSng:
        return ConvertTo(args[0], VarType::Single);
    case BuiltinId::CDbl:
        return ConvertTo(args[0], VarType::Double);
    case BuiltinId::CCur:
        return ConvertTo(args[0], VarType::Currency);
    case BuiltinId::CStr:
        return ConvertTo(args[0], VarType::String);
    case BuiltinId::CBool:
        return ConvertTo(args[0], VarType::Boolean);
    case BuiltinId::LBound:
        return Bound(args, count, false);
    case BuiltinId::UBound:
        return Bound(args, count, true);
    case BuiltinId::MsgBox: {
        std::string text = ToText(args[0]);
        UINT type = count > 1 ? static_cast<UINT>(ToLong(args[1])) : MB_OK;
        std::string title = count > 2 ? ToText(args[2]) : DefaultTitle;
        // Both texts are passed as C strings, so a zero byte in them ends what is shown. The
        // button code is the result.
        return Value::Integer(MessageBox(context.owner, text.c_str(), title.c_str(), type));
    }
    }
    // Each enumerator returns above; this is reached only by an id cast from a number outside the
    // enumeration.
    Raise(RunErrorCode::IllegalFunctionCall);
}

} // namespace qvb
