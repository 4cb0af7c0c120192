/*
 * Maps a run error's code to its message text and throws errors as RunError objects, so that a
 * failing conversion deep in the engine unwinds to whoever catches it.
 */
#include "suite/scriptengine/RunError.h"

namespace qvb {

std::string RunError::Message() const
{
    // Stays empty for a code that has no case below.
    const char* text = "";
    switch (code) {
    case RunErrorCode::DivisionByZero:
        text = "Division by zero";
        break;
    case RunErrorCode::Overflow:
        text = "Overflow";
        break;
    case RunErrorCode::TypeMismatch:
        text = "Type mismatch";
        break;
    case RunErrorCode::SubscriptOutOfRange:
        text = "Subscript out of range";
        break;
    case RunErrorCode::IllegalFunctionCall:
        text = "Illegal function call";
        break;
    case RunErrorCode::OutOfStringSpace:
        text = "Out of string space";
        break;
    case RunErrorCode::OutOfStackSpace:
        text = "Out of stack space";
        break;
    case RunErrorCode::OutOfMemory:
        text = "Out of memory";
        break;
    case RunErrorCode::UndefinedProcedure:
        text = "Sub or Function not defined";
        break;
    }
    // The detail goes after a colon: UndefinedProcedure with the detail FOO gives "Sub or Function
    // not defined: FOO".
    return detail.empty() ? std::string(text) : std::string(text) + ": " + detail;
}

void Raise(RunErrorCode code, std::string detail)
{
    throw RunError { code, std::move(detail) };
}

} // namespace qvb
