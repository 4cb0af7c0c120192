// The moving test pattern of a clip's frame: colour bars, a box that crosses the picture from
// left to right over the clip, and the frame number in binary as eight black or white blocks
// along the bottom (bit 0 leftmost), so that a shown frame can be told by its pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Packed RGB24 rows, top row first.
std::vector<uint8_t> DrawTestPattern(int width, int height, int frame, int frames);
