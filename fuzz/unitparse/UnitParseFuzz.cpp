// The unit parser on typed text: any bytes parse or are refused without harm, for every unit
// class, and validating gives the same answer as parsing.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "utilities/units.h"

static void Check(bool condition)
{
    if (!condition)
        std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.c_str(); // the parser reads up to the first zero
    // Inches (decimal), picas (two-part), pixels (whole numbers), and an invalid code.
    for (UnitType unit : { 1, 3, 6, 99 }) {
        double value = 0;
        BOOL parsed = UnitParse(text.c_str(), unit, &value);
        Check(UnitParse(text.c_str(), unit, nullptr) == parsed);
    }
    return 0;
}
