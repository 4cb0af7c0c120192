/*
 * Formats script errors; a token without a file, such as the end of an empty list, is shown as
 * "<script>(0)".
 */
#include "tools/rc/Token.h"

namespace rc {

ScriptError::ScriptError(const std::string& file, int line, const std::string& message)
    : std::runtime_error(file + "(" + std::to_string(line) + "): error: " + message)
{
}

ScriptError ScriptError::At(const Token& token, const std::string& message)
{
    return ScriptError(token.file ? *token.file : std::string("<script>"), token.line, message);
}

} // namespace rc
