// A small TrueType font written by the tests: one family name, a weight, and for each character
// of `codes` a filled box of the given advance (in units of a 1000-unit em), 700 units high unless given
// standing on the baseline; glyph 0 is empty. A symbol font maps its codes at 0xF000 + code
// through a (3, 0) character map, as symbol fonts do.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TestGlyph {
    char code;
    int advance;
    int height = 700;
};

std::vector<uint8_t> BuildTestTrueType(
    const std::string& family, int weight, const std::vector<TestGlyph>& glyphs, bool symbol = false);

// Writes bytes to a fresh file in the temporary directory and answers its path.
std::string WriteTemporaryFile(const std::string& name, const std::vector<uint8_t>& bytes);
