// The built-in functions of qvb: their names, argument counts and the calls themselves.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/WinTypes.h"
#include "suite/scriptengine/Value.h"

namespace qvb {

enum class BuiltinId : uint8_t {
    Len,
    Left,
    Right,
    Mid,
    InStr,
    UCase,
    LCase,
    Trim,
    LTrim,
    RTrim,
    Str,
    Val,
    Chr,
    Asc,
    Format,
    Space,
    String,
    Hex,
    Int,
    Fix,
    Abs,
    Sqr,
    Sgn,
    Rnd,
    Sin,
    Cos,
    Tan,
    Atn,
    Exp,
    Log,
    CInt,
    CLng,
    CSng,
    CDbl,
    CCur,
    CStr,
    CBool,
    LBound,
    UBound,
    MsgBox,
};
constexpr int BuiltinCount = 40;

struct BuiltinInfo {
    const char* name; // upper-case
    uint8_t minArgs;
    uint8_t maxArgs;
    bool returnsText; // may be written with the $ type character
    bool statement; // may also be called as a statement, its result dropped
};

const BuiltinInfo& InfoOf(BuiltinId id);
// Finds a built-in by its upper-case name; false when there is none.
bool FindBuiltin(const std::string& upperName, BuiltinId& id);

// What built-ins keep between calls in one run: the random number generator, which starts from
// the same seed in every run, and the window that owns message boxes.
struct BuiltinContext {
    uint32_t seed = 0x50000;
    double last = 0;
    HWND owner = nullptr;
};

// args holds count values (within the built-in's range), which the call may take apart; raises
// RunError.
Value CallBuiltin(BuiltinId id, Value* args, int count, BuiltinContext& context);

} // namespace qvb
