// Runtime errors of a script run. They travel as exceptions inside the engine and end the run with
// their message and the line of the statement that raised them.
#pragma once

#include <string>

namespace qvb {

enum class RunErrorCode {
    DivisionByZero,
    Overflow,
    TypeMismatch,
    SubscriptOutOfRange,
    IllegalFunctionCall,
    OutOfStringSpace,
    OutOfStackSpace,
    OutOfMemory,
    UndefinedProcedure,
};

struct RunError {
    RunErrorCode code;
    std::string detail; // a name to add to the message, or empty

    std::string Message() const;
};

[[noreturn]] void Raise(RunErrorCode code, std::string detail = {});

} // namespace qvb
