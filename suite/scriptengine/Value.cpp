#include "suite/scriptengine/Value.h"

#include <cctype>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace qvb {

namespace {

    // Limits a single array and also the elements alive in the whole run, as MakeArray checks both
    // against it.
    constexpr size_t MaxArrayElements = 1u << 22;

    bool IsBlank(char c)
    {
        return c == ' ' || c == '\t';
    }

    // Rounds half to even, as the conversions to whole numbers do.
    double RoundEven(double d)
    {
        // nearbyint follows the current rounding mode, so this holds as long as the default, to
        // nearest even, is in force.
        return std::nearbyint(d);
    }

    // Rounds half to even in integers, as a double cannot hold every 64-bit count. 25000 (2.5) has
    // quotient 2 and remainder 5000, a tie on an even quotient, and gives 2; 35000 (3.5) gives 4.
    // Division truncates toward zero, so a negative remainder moves the quotient down: -15000
    // (-1.5) gives -2.
    int64_t CurrencyToWhole(int64_t scaled)
    {
        int64_t q = scaled / CurrencyScale;
        int64_t r = scaled % CurrencyScale;
        int64_t twice = 2 * (r < 0 ? -r : r);
        if (twice > CurrencyScale || (twice == CurrencyScale && (q % 2) != 0))
            q += r < 0 ? -1 : 1;
        return q;
    }

    // Shared by ToLong and ToInteger: rounds first and checks the range after, so 32767.4 fits an
    // Integer and 32767.5, which rounds to 32768, raises Overflow.
    int64_t WholeInRange(const Value& v, int64_t low, int64_t high)
    {
        int64_t n = 0;
        switch (v.kind) {
        case ValueKind::Empty:
            n = 0;
            break;
        case ValueKind::Integer:
        case ValueKind::Long:
        case ValueKind::Boolean:
            n = v.i;
            break;
        case ValueKind::Currency:
            n = CurrencyToWhole(v.i);
            break;
        default: {
            double d = RoundEven(ToDouble(v));
            // Written as a negated "in range" so that a NaN, for which both comparisons are false,
            // also raises. The check must come before the cast, which is undefined for a double
            // outside the target type.
            if (!(d >= static_cast<double>(low) && d <= static_cast<double>(high)))
                Raise(RunErrorCode::Overflow);
            return static_cast<int64_t>(d);
        }
        }
        if (n < low || n > high)
            Raise(RunErrorCode::Overflow);
        return n;
    }

    // Length of the number at the start of text (sign, digits, point, exponent); 0 when none.
    size_t ScanDecimal(const char* p, const char* end)
    {
        const char* q = p;
        if (q < end && (*q == '+' || *q == '-'))
            ++q;
        const char* digitsStart = q;
        while (q < end && std::isdigit(static_cast<unsigned char>(*q)))
            ++q;
        if (q < end && *q == '.') {
            ++q;
            while (q < end && std::isdigit(static_cast<unsigned char>(*q)))
                ++q;
        }
        // At least one digit is needed: "5." and ".5" are numbers, while a lone sign or a lone
        // point is not.
        if (q == digitsStart || (q == digitsStart + 1 && *digitsStart == '.'))
            return 0;
        if (q < end && (*q == 'E' || *q == 'e' || *q == 'D' || *q == 'd')) {
            const char* e = q + 1;
            if (e < end && (*e == '+' || *e == '-'))
                ++e;
            const char* expDigits = e;
            while (e < end && std::isdigit(static_cast<unsigned char>(*e)))
                ++e;
            // The exponent counts only when it has digits. In "1E+" the scan stops after the 1,
            // which LeadingNumber takes as 1 and ParseNumber rejects because of the text left
            // over.
            if (e > expDigits)
                q = e;
        }
        return static_cast<size_t>(q - p);
    }

    // Expects a range already measured by ScanDecimal. from_chars knows neither the D exponent nor
    // a leading plus, so both are removed first: "+1.5D3" is read as "1.5E3", 1500.
    double DecimalValue(const char* p, size_t length)
    {
        std::string text(p, length);
        for (char& c : text)
            if (c == 'D' || c == 'd')
                c = 'E';
        const char* b = text.c_str();
        if (*b == '+')
            ++b;
        double d = 0;
        auto [ptr, ec] = std::from_chars(b, text.c_str() + text.size(), d);
        if (ec == std::errc::result_out_of_range)
            Raise(RunErrorCode::Overflow);
        return d;
    }

    // &H and &O forms; returns the length read, 0 when the text is not one.
    size_t ScanRadix(const char* p, const char* end, double& out)
    {
        if (end - p < 3 || p[0] != '&')
            return 0;
        int radix = (p[1] == 'H' || p[1] == 'h') ? 16 : (p[1] == 'O' || p[1] == 'o') ? 8 : 0;
        if (!radix)
            return 0;
        uint64_t n = 0;
        const char* q = p + 2;
        while (q < end) {
            int digit = -1;
            char c = *q;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (radix == 16 && c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (radix == 16 && c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            if (digit < 0 || digit >= radix)
                break;
            n = n * radix + digit;
            // Checked after each digit, so n is within 32 bits before the next multiplication and
            // the 64-bit arithmetic cannot wrap, however long the text.
            if (n > 0xFFFFFFFFu)
                Raise(RunErrorCode::Overflow);
            ++q;
        }
        // A prefix without a valid digit, such as "&HZZ", is not a number.
        if (q == p + 2)
            return 0;
        // The bits are read as a signed 16-bit number when they fit, else as a signed 32-bit one:
        // &HFFFF is -1, &H10000 is 65536 and &HFFFFFFFF is -1 again. The value decides, not the
        // count of digits, so &H0000FFFF is also -1.
        out = n <= 0xFFFF ? static_cast<int16_t>(n) : static_cast<int32_t>(n);
        return static_cast<size_t>(q - p);
    }

    std::string CurrencyText(int64_t scaled)
    {
        bool negative = scaled < 0;
        // Negating in unsigned arithmetic also works for the lowest int64_t, whose positive
        // counterpart does not fit the signed type.
        uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(scaled) : static_cast<uint64_t>(scaled);
        std::string text = std::to_string(magnitude / CurrencyScale);
        uint64_t fraction = magnitude % CurrencyScale;
        if (fraction) {
            char digits[8];
            // The four-digit padding keeps the leading zeros of the fraction: 10500 gives "1" and
            // ".0500", trimmed to "1.05". The trimming stops at a digit because the fraction is
            // not zero here.
            std::snprintf(digits, sizeof digits, ".%04u", static_cast<unsigned>(fraction));
            std::string f = digits;
            while (f.back() == '0')
                f.pop_back();
            text += f;
        }
        return negative ? "-" + text : text;
    }

} // namespace

const std::string Value::EmptyText;

namespace {

    // Both limits bound what the pool holds on to: at most 64 texts, none with a capacity above
    // 256.
    constexpr size_t TextPoolSize = 64;
    constexpr size_t MaxPooledCapacity = 256;

    // Made once and never destroyed, so that values released late at exit still find it.
    std::vector<TextObject*>& TextPool()
    {
        static auto* pool = new std::vector<TextObject*>;
        return *pool;
    }

} // namespace

TextObject* TextObject::Make()
{
    std::vector<TextObject*>& pool = TextPool();
    if (pool.empty())
        return new TextObject;
    TextObject* text = pool.back();
    pool.pop_back();
    // The count fell to zero when the text was released, so the new owner's reference is set here.
    // The text itself was emptied by Destroy.
    text->refs = 1;
    return text;
}

void TextObject::Destroy()
{
    std::vector<TextObject*>& pool = TextPool();
    if (pool.size() >= TextPoolSize || text.capacity() > MaxPooledCapacity) {
        delete this;
        return;
    }
    // Clearing before pooling lets Make hand the object out as an empty string.
    text.clear();
    pool.push_back(this);
}

// Call only on a String: the heap object is cast to a TextObject and the kind is left alone. An
// empty string without an object gets one, and a shared text is copied, so the change does not
// show in the other values holding it.
std::string& Value::MutableText()
{
    if (!heap)
        heap = TextObject::Make();
    else if (heap->refs > 1) {
        auto* copy = TextObject::Make();
        copy->text = static_cast<const TextObject*>(heap)->text;
        // The count was above one, so this cannot reach zero and the old text needs no Destroy.
        --heap->refs;
        heap = copy;
    }
    return static_cast<TextObject*>(heap)->text;
}

namespace {

    Value WholeValue(ValueKind kind, int64_t v)
    {
        Value r;
        r.kind = kind;
        r.i = v;
        return r;
    }

    Value RealValue(ValueKind kind, double v)
    {
        Value r;
        r.kind = kind;
        r.d = v;
        return r;
    }

} // namespace

Value Value::Integer(int64_t v)
{
    return WholeValue(ValueKind::Integer, v);
}

Value Value::Long(int64_t v)
{
    return WholeValue(ValueKind::Long, v);
}

// Narrowed to float so that the stored double holds just what a Single can. The caller checks the
// range, as ConvertTo does.
Value Value::Single(double v)
{
    return RealValue(ValueKind::Single, static_cast<float>(v));
}

Value Value::Double(double v)
{
    return RealValue(ValueKind::Double, v);
}

Value Value::Currency(int64_t scaled)
{
    return WholeValue(ValueKind::Currency, scaled);
}

// An empty text makes no heap object, since Text() reads a null one as empty.
Value Value::String(std::string v)
{
    if (v.size() > MaxStringLength)
        Raise(RunErrorCode::OutOfStringSpace);
    Value r;
    r.kind = ValueKind::String;
    if (!v.empty()) {
        auto* text = TextObject::Make();
        text->text = std::move(v);
        r.heap = text;
    }
    return r;
}

Value Value::Boolean(bool v)
{
    // True is -1, all bits set, so a Boolean converted to a number gives -1.
    return WholeValue(ValueKind::Boolean, v ? -1 : 0);
}

double ToDouble(const Value& v)
{
    switch (v.kind) {
    case ValueKind::Empty:
        return 0;
    case ValueKind::Integer:
    case ValueKind::Long:
    case ValueKind::Boolean:
        return static_cast<double>(v.i);
    case ValueKind::Currency:
        return static_cast<double>(v.i) / CurrencyScale;
    case ValueKind::Single:
    case ValueKind::Double:
        return v.d;
    case ValueKind::String: {
        double d = 0;
        if (!ParseNumber(v.Text(), d))
            Raise(RunErrorCode::TypeMismatch);
        return d;
    }
    default:
        Raise(RunErrorCode::TypeMismatch);
    }
}

int64_t ToLong(const Value& v)
{
    return WholeInRange(v, INT32_MIN, INT32_MAX);
}

int64_t ToInteger(const Value& v)
{
    return WholeInRange(v, INT16_MIN, INT16_MAX);
}

int64_t ToCurrency(const Value& v)
{
    switch (v.kind) {
    case ValueKind::Empty:
        return 0;
    case ValueKind::Integer:
    case ValueKind::Long:
    case ValueKind::Boolean:
        // Cannot overflow: a 32-bit value times 10000 stays near 2.1e13.
        return v.i * CurrencyScale;
    case ValueKind::Currency:
        return v.i;
    default: {
        double scaled = RoundEven(ToDouble(v) * CurrencyScale);
        // The bound lies just under the int64_t limit of about 9.22e18, so the cast below is
        // defined. The negated form also catches a NaN.
        if (!(std::fabs(scaled) < 9.2e18))
            Raise(RunErrorCode::Overflow);
        return static_cast<int64_t>(scaled);
    }
    }
}

// A string is first compared with the two words, ignoring case and blanks, then read as a number:
// " true " and "2" are true, "0" is false, and other text raises TypeMismatch.
bool ToBoolean(const Value& v)
{
    if (v.kind == ValueKind::String) {
        std::string upper;
        for (char c : v.Text())
            if (!IsBlank(c))
                upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (upper == "TRUE")
            return true;
        if (upper == "FALSE")
            return false;
    }
    return ToDouble(v) != 0;
}

std::string ToText(const Value& v)
{
    switch (v.kind) {
    case ValueKind::Empty:
        return {};
    case ValueKind::Integer:
    case ValueKind::Long:
        return std::to_string(v.i);
    case ValueKind::Boolean:
        return v.i ? "True" : "False";
    case ValueKind::Currency:
        return CurrencyText(v.i);
    case ValueKind::Single:
        return FormatDouble(v.d, 7);
    case ValueKind::Double:
        return FormatDouble(v.d, 15);
    case ValueKind::String:
        return v.Text();
    default:
        Raise(RunErrorCode::TypeMismatch);
    }
}

// Raises when the value cannot be held by the type. A Variant takes any scalar unchanged, Empty
// included, but neither a whole array nor a reference.
Value ConvertTo(const Value& v, VarType type)
{
    switch (type) {
    case VarType::Variant:
        if (v.kind == ValueKind::Array || v.kind == ValueKind::Ref)
            Raise(RunErrorCode::TypeMismatch);
        return v;
    case VarType::Integer:
        return Value::Integer(ToInteger(v));
    case VarType::Long:
        return Value::Long(ToLong(v));
    case VarType::Single: {
        double d = ToDouble(v);
        // Tested before Value::Single narrows the number, as converting a double beyond the float
        // range is undefined.
        if (std::fabs(d) > FLT_MAX)
            Raise(RunErrorCode::Overflow);
        return Value::Single(d);
    }
    case VarType::Double:
        return Value::Double(ToDouble(v));
    case VarType::Currency:
        return Value::Currency(ToCurrency(v));
    case VarType::String:
        if (v.kind == ValueKind::String)
            return v;
        return Value::String(ToText(v));
    case VarType::Boolean:
        return Value::Boolean(ToBoolean(v));
    }
    Raise(RunErrorCode::TypeMismatch);
}

Value DefaultValue(VarType type)
{
    switch (type) {
    case VarType::Variant:
        return {};
    case VarType::Integer:
        return Value::Integer(0);
    case VarType::Long:
        return Value::Long(0);
    case VarType::Single:
        return Value::Single(0);
    case VarType::Double:
        return Value::Double(0);
    case VarType::Currency:
        return Value::Currency(0);
    case VarType::String:
        return Value::String({});
    case VarType::Boolean:
        return Value::Boolean(false);
    }
    return {};
}

// May write out even when it returns false: "12abc" stores 12 and then fails because text is left
// over. It can also raise Overflow for a number too large, so false covers only text that is not a
// number.
bool ParseNumber(const std::string& text, double& out)
{
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end && IsBlank(*p))
        ++p;
    while (end > p && IsBlank(end[-1]))
        --end;
    if (p == end)
        return false;
    size_t length = ScanRadix(p, end, out);
    if (length == 0) {
        length = ScanDecimal(p, end);
        if (length)
            out = DecimalValue(p, length);
    }
    return length != 0 && p + length == end;
}

// Blanks and line breaks are dropped everywhere, not just in front, so "1 2 abc" gives 12. Text
// without a leading number gives 0 where ParseNumber would fail.
double LeadingNumber(const std::string& text)
{
    std::string compact;
    for (char c : text)
        if (!IsBlank(c) && c != '\n' && c != '\r')
            compact += c;
    const char* p = compact.data();
    const char* end = p + compact.size();
    double d = 0;
    if (ScanRadix(p, end, d))
        return d;
    size_t length = ScanDecimal(p, end);
    return length ? DecimalValue(p, length) : 0;
}

std::string FormatDouble(double v, int digits)
{
    // Also catches negative zero, which the format below would print as "-0".
    if (v == 0)
        return "0";
    char buffer[64];
    // G drops trailing zeros and turns to an exponent when the number needs more digits than
    // asked: with 15 digits, 0.5 gives "0.5" and 1e20 gives "1E+20".
    std::snprintf(buffer, sizeof buffer, "%.*G", digits, v);
    return buffer;
}

std::string NumberWithSign(const Value& v)
{
    // A string is read as a number and formatted anew, so "007" comes out as " 7".
    std::string text = v.kind == ValueKind::String ? FormatDouble(ToDouble(v), 15) : ToText(v);
    return text.empty() || text[0] != '-' ? " " + text : text;
}

// Unlike ToText it accepts an array, showing its bounds but not its elements, as in "Array(0 To 3,
// 1 To 5)". A Ref still raises TypeMismatch.
std::string DisplayText(const Value& v)
{
    switch (v.kind) {
    case ValueKind::Empty:
        return "Empty";
    case ValueKind::String:
        return "\"" + v.Text() + "\"";
    case ValueKind::Array: {
        std::string text = "Array(";
        const ArrayData& data = v.Array();
        for (size_t k = 0; k < data.bounds.size(); ++k) {
            if (k)
                text += ", ";
            text += std::to_string(data.bounds[k].lower) + " To " + std::to_string(data.bounds[k].upper);
        }
        return text + ")";
    }
    default:
        return ToText(v);
    }
}

ArrayData::~ArrayData()
{
    // The budget is null when MakeArray failed before charging it. The refund uses the current
    // size, so the elements must keep the count they were charged for.
    if (budget)
        budget->live -= elements.size();
}

Value MakeArray(VarType elementType, const std::vector<ArrayBound>& bounds, ArrayBudget& budget)
{
    size_t count = 1;
    for (const ArrayBound& b : bounds) {
        if (b.upper < b.lower)
            Raise(RunErrorCode::SubscriptOutOfRange);
        // Widened to 64 bits first, as the extent of a range such as -2147483648 To 2147483647
        // does not fit 32.
        size_t extent = static_cast<size_t>(static_cast<int64_t>(b.upper) - b.lower + 1);
        // Testing the extent alone first keeps both factors at 4194304 or less when they are
        // multiplied.
        if (extent > MaxArrayElements || count * extent > MaxArrayElements)
            Raise(RunErrorCode::OutOfMemory);
        count *= extent;
    }
    if (count > MaxArrayElements - budget.live)
        Raise(RunErrorCode::OutOfMemory);
    Value r;
    r.kind = ValueKind::Array;
    auto* data = new ArrayData;
    // Owned by r before the elements are allocated, so an exception from the resize frees the
    // data.
    r.heap = data;
    data->elementType = elementType;
    data->bounds = bounds;
    data->elements.resize(count);
    // Set only after the resize has succeeded, together with the charge, so the destructor refunds
    // only what was counted.
    data->budget = &budget;
    budget.live += count;
    for (Cell& c : data->elements) {
        c.type = elementType;
        // Elements start with a value of their declared type, so a String element is an empty
        // string and a Variant one is Empty.
        c.value = DefaultValue(elementType);
    }
    return r;
}

} // namespace qvb
