// Fuzz inputs that start with '#' are hexadecimal text, so that seed corpora stay readable: on
// each line '#' starts a comment. Other inputs are raw bytes.
#pragma once

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <vector>

inline std::vector<uint8_t> FuzzInputBytes(const uint8_t* data, size_t size)
{
    if (size == 0 || data[0] != '#')
        return std::vector<uint8_t>(data, data + size);
    std::vector<uint8_t> bytes;
    int high = -1;
    bool comment = false;
    for (size_t i = 0; i < size; ++i) {
        int c = data[i];
        if (c == '#')
            comment = true;
        else if (c == '\n')
            comment = false;
        if (comment || !std::isxdigit(c))
            continue;
        int v = std::isdigit(c) ? c - '0' : std::tolower(c) - 'a' + 10;
        if (high < 0) {
            high = v;
        } else {
            bytes.push_back(uint8_t(high * 16 + v));
            high = -1;
        }
    }
    return bytes;
}
