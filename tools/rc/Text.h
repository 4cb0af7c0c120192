// Text of string literals: escapes, UTF-8 script text to UTF-16, and the ANSI code page 1252.
#pragma once

#include <string>

#include "tools/rc/Token.h"

namespace rc {

// The string's characters: "" is a quote; \n \r \t \\ \" \' \0 and octal or \x escapes; \a is the
// menu's right-align mark 0x08. Narrow escapes name code page 1252 bytes, wide ones UTF-16 units.
std::u16string DecodeString(const Token& token);

// Code page 1252 bytes for UTF-16 text; a character outside the code page is an error at token.
std::string AnsiFromUtf16(const std::u16string& text, const Token& token);

// A file name written in a script: backslashes are separators ("\\" as well as "\").
std::string FileName(const Token& token);

// Resource names are upper-cased (ASCII letters), as the platform compares them without case.
std::u16string UpperCase(std::u16string text);

} // namespace rc
