// Values of qvb scripts: the scalar types with their conversions and their text forms.
#pragma once

#include <cstdint>
#include <memory>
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

struct ArrayData;
struct Cell;

// Currency is a 64-bit count of ten-thousandths.
constexpr int64_t CurrencyScale = 10000;
// Longest string a script may build.
constexpr size_t MaxStringLength = 4u << 20;

struct Value {
    ValueKind kind = ValueKind::Empty;
    union {
        int64_t i; // Integer, Long, Boolean (0 or -1), Currency
        double d; // Single (held at float precision), Double
        Cell* ref; // Ref: a variable passed by reference, only ever an argument of a call
    };
    std::string s;
    std::shared_ptr<ArrayData> array;

    Value()
        : i(0)
    {
    }
    static Value Integer(int64_t v);
    static Value Long(int64_t v);
    static Value Single(double v);
    static Value Double(double v);
    static Value Currency(int64_t scaled);
    static Value String(std::string v);
    static Value Boolean(bool v);

    bool IsNumeric() const { return kind >= ValueKind::Empty && kind <= ValueKind::Currency; }
};

// A variable: its value, its declared type and, for a parameter passed by reference, the caller's.
struct Cell {
    Value value;
    VarType type = VarType::Variant;
    bool isArray = false;
    Cell* ref = nullptr;

    Cell& Target() { return ref ? *ref : *this; }
};

struct ArrayBound {
    int32_t lower;
    int32_t upper;
};

// The array elements alive in one run, bounded so that a script cannot take all memory.
struct ArrayBudget {
    size_t live = 0;
};

struct ArrayData {
    VarType elementType = VarType::Variant;
    std::vector<ArrayBound> bounds;
    std::vector<Cell> elements;
    ArrayBudget* budget = nullptr;

    ArrayData() = default;
    ArrayData(const ArrayData&) = delete;
    ArrayData& operator=(const ArrayData&) = delete;
    ~ArrayData();
};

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
