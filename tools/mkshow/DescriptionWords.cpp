/*
 * Splits a line of text into words and turns single words into checked values. SplitWords comes
 * first; Number, Decimal and Colour then each take one word and refuse it unless it was read to
 * its last character. Colour leaves the check of its hex digits to Number.
 */
#include "tools/mkshow/DescriptionWords.h"

#include <cctype>
#include <stdexcept>

namespace mkshow {

std::vector<std::string> SplitWords(const std::string& line)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == '#')
            break;
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        std::string word;
        // A quote counts only at the start of a word: a"b stays one word, while "" gives an empty
        // word.
        if (c == '"') {
            size_t close = line.find('"', i + 1);
            if (close == std::string::npos)
                throw std::invalid_argument("unclosed quote");
            word = line.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])) && line[i] != '#')
                word.push_back(line[i++]);
        }
        words.push_back(word);
    }
    return words;
}

LONG Number(const std::string& word)
{
    size_t used = 0;
    long long value = 0;
    try {
        // Base 0 lets the prefix choose the radix: 0x10 is 16 and 010 is octal 8.
        value = std::stoll(word, &used, 0);
    } catch (const std::exception&) {
        used = 0;
    }
    // The range spans signed and unsigned 32-bit values, so 0xFFFFFFFF passes and becomes -1 as a
    // LONG.
    if (used == 0 || used != word.size() || value < -0x80000000LL || value > 0xFFFFFFFFLL)
        throw std::invalid_argument("not a 32-bit number: " + word);
    return LONG(value);
}

double Decimal(const std::string& word)
{
    size_t used = 0;
    double value = 0;
    try {
        value = std::stod(word, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used == 0 || used != word.size() || value < -1000.0 || value > 1000.0)
        throw std::invalid_argument("not a factor: " + word);
    return value;
}

COLORREF Colour(const std::string& word)
{
    if (word.size() != 8 || word.compare(0, 2, "0x") != 0)
        throw std::invalid_argument("not a 0xRRGGBB colour: " + word);
    const DWORD rgb = DWORD(Number(word));
    // RGB keeps red in the lowest byte: 0xFF8000 becomes 0x000080FF.
    return RGB(BYTE(rgb >> 16), BYTE(rgb >> 8), BYTE(rgb));
}

void Expect(const std::vector<std::string>& words, size_t count)
{
    // The message reads words[0], so a line without words must not get here.
    if (words.size() != count)
        throw std::invalid_argument(words[0] + " takes " + std::to_string(count - 1) + " values");
}

} // namespace mkshow
