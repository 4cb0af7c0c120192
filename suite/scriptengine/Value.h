// Values of qvb scripts: the scalar types with their conversions and their text forms.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "suite/scriptengine/RunError.h"

namespace qvb {

// Declared types of variables; the numbers are the ones stored in code files.
enum class VarType : uint8_t { Variant = 0, Integer, Long, Single, Double, Currency, String, Boolean };
constexpr int VarTypeCount = 8;

enum class ValueKind : uint8_t {
    Empty,
    Integer,
    Long,
    Single,
    Double,
    Currency,
    String,
    Boolean,
    Array,
    Ref
};

static_assert(static_cast<int>(ValueKind::Boolean) == static_cast<int>(VarType::Boolean)
    && static_cast<int>(ValueKind::Integer) == static_cast<int>(VarType::Integer));

struct ArrayData;
struct Cell;

// Currency is a 64-bit count of ten-thousandths.
constexpr int64_t CurrencyScale = 10000;
// Longest string a script may build.
constexpr size_t MaxStringLength = 4u << 20;

// What a string or an array value points to, shared between copies by a count of references (a
// run lives on one thread).
struct HeapObject {
    uint32_t refs = 1;
    virtual ~HeapObject() = default;
    // Called when the last reference goes.
    virtual void Destroy() { delete this; }
};

// Texts come from a small pool that keeps released ones with their buffers, as scripts make and
// drop many short strings.
struct TextObject : HeapObject {
    std::string text;

    static TextObject* Make();
    void Destroy() override;
};

// A value is a kind and 16 bytes: copies of numbers copy bits, copies of strings and arrays
// share them. A String without a heap object is the empty string.
struct Value {
    ValueKind kind = ValueKind::Empty;
    union {
        int64_t i; // Integer, Long, Boolean (0 or -1), Currency
        double d; // Single (held at float precision), Double
        Cell* ref; // Ref: a variable passed by reference, only ever an argument of a call
    };
    HeapObject* heap = nullptr; // String: a TextObject or null; Array: an ArrayData

    Value()
        : i(0)
    {
    }
    Value(const Value& other)
        : kind(other.kind)
        , i(other.i)
        , heap(other.heap)
    {
        if (heap)
            ++heap->refs;
    }
    Value(Value&& other) noexcept
        : kind(other.kind)
        , i(other.i)
        , heap(other.heap)
    {
        other.heap = nullptr;
    }
    Value& operator=(const Value& other)
    {
        if (other.heap)
            ++other.heap->refs;
        Release();
        kind = other.kind;
        i = other.i;
        heap = other.heap;
        return *this;
    }
    Value& operator=(Value&& other) noexcept
    {
        if (this != &other) {
            Release();
            kind = other.kind;
            i = other.i;
            heap = other.heap;
            other.heap = nullptr;
        }
        return *this;
    }
    ~Value() { Release(); }

    static Value Integer(int64_t v);
    static Value Long(int64_t v);
    static Value Single(double v);
    static Value Double(double v);
    static Value Currency(int64_t scaled);
    static Value String(std::string v);
    static Value Boolean(bool v);

    // A String's text.
    const std::string& Text() const
    {
        return kind == ValueKind::String && heap ? static_cast<const TextObject*>(heap)->text : EmptyText;
    }
    // A String's text to change in place, unshared first.
    std::string& MutableText();
    // An Array's data.
    ArrayData& Array() const;

    static const std::string EmptyText;
    void Clear()
    {
        Release();
        kind = ValueKind::Empty;
    }
    // Becomes a scalar of the kind; the bits are the caller's to set.
    void SetScalarKind(ValueKind k)
    {
        Release();
        kind = k;
    }

private:
    void Release()
    {
        if (heap && --heap->refs == 0)
            heap->Destroy();
        heap = nullptr;
    }
};

// A variable: its value, its declared type and, for a parameter passed by reference, the caller's.
struct Cell {
    Value value;
    VarType type = VarType::Variant;
    bool isArray = false;
    Cell* ref = nullptr;

    Cell& Target() { return ref ? *ref : *this; }
    const Cell& Target() const { return ref ? *ref : *this; }
};

struct ArrayBound {
    int32_t lower;
    int32_t upper;
};

// The array elements alive in one run, bounded so that a script cannot take all memory.
struct ArrayBudget {
    size_t live = 0;
};

struct ArrayData : HeapObject {
    VarType elementType = VarType::Variant;
    std::vector<ArrayBound> bounds;
    std::vector<Cell> elements;
    ArrayBudget* budget = nullptr;

    ArrayData() = default;
    ArrayData(const ArrayData&) = delete;
    ArrayData& operator=(const ArrayData&) = delete;
    ~ArrayData() override;
};

inline ArrayData& Value::Array() const
{
    return *static_cast<ArrayData*>(heap);
}

// Conversions raise TypeMismatch, Overflow or IllegalFunctionCall through RunError.
double ToDouble(const Value& v);
int64_t ToLong(const Value& v); // rounded half to even, within 32 bits
int64_t ToInteger(const Value& v); // rounded half to even, within 16 bits
int64_t ToCurrency(const Value& v);
bool ToBoolean(const Value& v);
std::string ToText(const Value& v);
// The value converted for a variable of the type; Variant keeps it as it is.
Value ConvertTo(const Value& v, VarType type);
Value DefaultValue(VarType type);

// Reads a whole text as a number (blanks around allowed); false when it is not one.
bool ParseNumber(const std::string& text, double& out);
// The leading number of a text, as Val reads it.
double LeadingNumber(const std::string& text);

std::string FormatDouble(double v, int digits);
// Str$: a number with a leading blank when it is not negative.
std::string NumberWithSign(const Value& v);
// The text a watch shows: strings quoted, Empty named.
std::string DisplayText(const Value& v);

// Raises SubscriptOutOfRange for an empty range and OutOfMemory beyond the budget.
Value MakeArray(VarType elementType, const std::vector<ArrayBound>& bounds, ArrayBudget& budget);

} // namespace qvb
