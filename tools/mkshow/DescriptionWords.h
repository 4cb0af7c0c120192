// The words of a show description's lines and the values they give: numbers, decimal factors and
// 0xRRGGBB colours. Each reader throws std::invalid_argument naming the word it cannot read.
#pragma once

#include <string>
#include <vector>

#include "platform/win32.h"

namespace mkshow {

// Single words or "quoted names"; '#' outside quotes ends the line.
std::vector<std::string> SplitWords(const std::string& line);
// A 32-bit number, decimal or 0x hexadecimal.
LONG Number(const std::string& word);
// A decimal number such as 1.5.
double Decimal(const std::string& word);
// 0xRRGGBB as a colour reference.
COLORREF Colour(const std::string& word);
// Throws unless the line has exactly count words (its command included).
void Expect(const std::vector<std::string>& words, size_t count);

} // namespace mkshow
