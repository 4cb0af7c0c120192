// Bitmap, icon and cursor files turned into their resource forms.
//
// BITMAP: the file less its 14-byte BITMAPFILEHEADER (a packed DIB).
// ICON: one RT_ICON per image (the image's bytes as in the file) and an RT_GROUP_ICON directory:
//   WORD 0, WORD 1, WORD count, then per image BYTE width, BYTE height, BYTE colour count,
//   BYTE 0, WORD planes, WORD bits per pixel, DWORD image size, WORD RT_ICON id (14 bytes).
// CURSOR: one RT_CURSOR per image (WORD hot spot x, WORD hot spot y, then the image's bytes) and an
//   RT_GROUP_CURSOR directory: WORD 0, WORD 2, WORD count, then per image WORD width,
//   WORD height * 2 (mask and colour halves), WORD planes, WORD bits per pixel, DWORD size of the
//   RT_CURSOR resource, WORD RT_CURSOR id (14 bytes).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/rc/Token.h"

namespace rc {

std::vector<uint8_t> PackedDibFromBitmapFile(const std::string& file, const Token& where);

struct IconResources {
    std::vector<std::vector<uint8_t>> images; // RT_ICON or RT_CURSOR, ids firstId, firstId + 1 ...
    std::vector<uint8_t> group; // RT_GROUP_ICON or RT_GROUP_CURSOR
};

IconResources IconResourcesFromFile(
    const std::string& file, bool cursor, uint16_t firstId, const Token& where);

} // namespace rc
