// The platform's named constants that resource scripts use without including a header: window,
// dialog and control styles, virtual keys, dialog command ids, version and language values.
// One table for the compiler; the dialog code may share it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace rc {

std::optional<uint32_t> BuiltinConstant(std::string_view name);

} // namespace rc
