// Format$: a number or text through a named or a custom format.
#pragma once

#include <string>

#include "suite/scriptengine/Value.h"

namespace qvb {

// Named formats: "General Number", "Fixed", "Standard", "Percent", "Scientific", "Yes/No",
// "True/False", "On/Off". Custom formats use 0 and # digits, a decimal point, a thousands comma and
// %, with other characters kept; a second section after ';' formats negative numbers.
std::string FormatValue(const Value& v, const std::string& format);

} // namespace qvb
