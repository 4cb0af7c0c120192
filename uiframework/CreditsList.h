// The credits screen's names: the list kept scrambled in the program, its unscrambling and check, and
// the prepared list of lines (the text with the offsets of its line starts).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The text with a terminating zero; offsets holds each line's start, then one past the end, so line
// i spans offsets[i] up to offsets[i + 1] - 1.
struct CreditsNames {
    std::vector<char> text;
    std::vector<uint16_t> offsets;
    int count = 0;
    std::string Line(int i) const;
};

// Unscrambles the blob with the key (a byte-wise exclusive or) into names; false, with names left
// empty, when the unscrambled bytes taken as signed bytes do not add up to the sum (mod 2^16) or
// the list is too long for 16-bit offsets.
bool UnscrambleCreditsList(
    const unsigned char* blob, size_t size, unsigned char key, uint16_t sum, CreditsNames& names);

// Prepares the program's own list for the next credits screen: 1 ready, 0 failed.
int PrepareCreditsList();
// Hands the prepared list over (empty when none was prepared) and forgets it.
CreditsNames TakeCreditsList();
