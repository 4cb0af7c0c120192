/*
 * Turns one bitmap glyph, given as rows of text, into its binary record. A first byte tells how
 * position, size, advance and pixels are stored, and those fields follow in that order. Unless the
 * position format is given, each field gets the shortest form that holds its value. The pixels are
 * gathered into one row-after-row sequence, which is then packed as bits or as run lengths.
 */
#include "tools/pfrbuild/PfrBuilder.h"

#include <algorithm>
#include <stdexcept>

namespace pfrbuild {

namespace {

    // Most significant byte first. Higher bits are dropped, so a negative value comes out in two's
    // complement: -256 in two bytes is FF 00.
    void Put(std::vector<uint8_t>& out, uint32_t value, int bytes)
    {
        for (int i = bytes - 1; i >= 0; --i)
            out.push_back(uint8_t(value >> (8 * i)));
    }

    bool Fits(int v, int low, int high)
    {
        return v >= low && v <= high;
    }

    // Background and ink runs of the pixels in stored order; the last run is ink.
    std::vector<std::pair<uint32_t, uint32_t>> Runs(const std::vector<bool>& ink)
    {
        std::vector<std::pair<uint32_t, uint32_t>> runs;
        size_t i = 0;
        while (i < ink.size()) {
            uint32_t background = 0, inked = 0;
            for (; i < ink.size() && !ink[i]; ++i)
                ++background;
            for (; i < ink.size() && ink[i]; ++i)
                ++inked;
            // Only background at the very end has no ink after it. It is left out here and PutRuns
            // adds it: "..##." gives the single pair 2, 2.
            if (inked)
                runs.push_back({ background, inked });
        }
        return runs;
    }

    // Runs as pairs of counts of at most limit: a long background run goes into pairs without
    // ink, a long ink run continues in pairs without background.
    void PutRuns(std::vector<uint8_t>& out, const std::vector<bool>& ink, uint32_t limit, bool nibbles)
    {
        // A nibble pair has the background in the high half, so limit must not exceed 15 there.
        auto pair = [&](uint32_t background, uint32_t inked) {
            if (nibbles)
                out.push_back(uint8_t(background << 4 | inked));
            else {
                out.push_back(uint8_t(background));
                out.push_back(uint8_t(inked));
            }
        };
        uint32_t covered = 0;
        // With a limit of 15, 20 background and 18 ink pixels become (15, 0), (5, 15), (0, 3). A
        // background of exactly the limit still shares a pair with its ink.
        for (auto [background, inked] : Runs(ink)) {
            covered += background + inked;
            for (; background > limit; background -= limit)
                pair(limit, 0);
            uint32_t first = std::min(inked, limit);
            pair(background, first);
            for (inked -= first; inked; inked -= std::min(inked, limit))
                pair(0, std::min(inked, limit));
        }
        // The background after the last ink is written too, so that every pixel is counted.
        for (uint32_t rest = uint32_t(ink.size()) - covered; rest; rest -= std::min(rest, limit))
            pair(std::min(rest, limit), 0);
    }

} // namespace

std::vector<uint8_t> BitmapGlyphRecord(const BitmapGlyphDesc& glyph, uint8_t colourFlags)
{
    int height = int(glyph.rows.size());
    // A glyph without rows has width 0 and gets a record without pixels.
    int width = height ? int(glyph.rows[0].size()) : 0;
    for (const std::string& row : glyph.rows)
        if (int(row.size()) != width)
            throw std::runtime_error("bitmap rows of different widths");
    if (width > 0xFFFF || height > 0xFFFF || glyph.imageFormat < 0 || glyph.imageFormat > 2)
        throw std::runtime_error("bitmap too large or of an unknown image format");

    // The automatic choice takes nibbles, bytes or three-byte values; format 2 is written only
    // when the glyph asks for it.
    int position = glyph.positionFormat;
    if (position < 0)
        position = Fits(glyph.x, -8, 7) && Fits(glyph.y, -8, 7)    ? 0
            : Fits(glyph.x, -128, 127) && Fits(glyph.y, -128, 127) ? 1
                                                                   : 3;
    // Both sides share one form, so 8 x 16 needs whole bytes although 8 would fit a nibble.
    int size = width * height == 0 ? 0 : width < 16 && height < 16 ? 1 : width < 256 && height < 256 ? 2 : 3;
    int advance = 0;
    // The advance is in 1/256 units. 2560 is exactly 10 and takes one byte; 2600 has a fraction
    // and takes two.
    if (glyph.hasAdvance)
        advance = glyph.advance % 256 == 0 && Fits(glyph.advance / 256, -128, 127) ? 1
            : Fits(glyph.advance, -32768, 32767)                                   ? 2
                                                                                   : 3;

    std::vector<uint8_t> out;
    // Two bits per field: position 0, an 8 x 8 size, a one-byte advance and image format 0 give
    // 0x14.
    out.push_back(uint8_t(position | size << 2 | advance << 4 | glyph.imageFormat << 6));
    switch (position) {
    case 0:
        // Four-bit two's complement: x -1 and y 2 give 0xF2.
        out.push_back(uint8_t((glyph.x & 15) << 4 | (glyph.y & 15)));
        break;
    case 1:
        out.push_back(uint8_t(glyph.x));
        out.push_back(uint8_t(glyph.y));
        break;
    default:
        // The longer forms have eight fraction bits: x 200 in three bytes is 00 C8 00.
        Put(out, uint32_t(glyph.x * 256), position == 2 ? 2 : 3);
        Put(out, uint32_t(glyph.y * 256), position == 2 ? 2 : 3);
        break;
    }
    if (size == 1)
        out.push_back(uint8_t(width << 4 | height));
    else if (size >= 2) {
        Put(out, uint32_t(width), size == 2 ? 1 : 2);
        Put(out, uint32_t(height), size == 2 ? 1 : 2);
    }
    if (advance == 1)
        out.push_back(uint8_t(glyph.advance / 256));
    else if (advance >= 2)
        Put(out, uint32_t(glyph.advance), advance == 2 ? 2 : 3);
    if (!size)
        return out;

    // Pixels in stored order: the lowest row first unless the colour flags put the top row first.
    std::vector<bool> ink;
    for (int i = 0; i < height; ++i) {
        const std::string& row = glyph.rows[size_t((colourFlags & 2) ? i : height - 1 - i)];
        for (char c : row)
            ink.push_back(c == '#' || c == 'X');
    }
    if (glyph.imageFormat == 0) {
        // Bit 0 of the colour flags is the value an ink pixel is stored with.
        bool inkBit = colourFlags & 1;
        uint8_t byte = 0;
        size_t bits = 0;
        for (bool pixel : ink) {
            // Bits run on from row to row without padding, so 5 x 3 pixels take 15 bits in two
            // bytes.
            byte = uint8_t(byte << 1 | (pixel == inkBit ? 1 : 0));
            if (++bits % 8 == 0)
                out.push_back(byte), byte = 0;
        }
        // The last byte is filled up with background, whichever bit value that has.
        if (bits % 8) {
            for (; bits % 8; ++bits)
                byte = uint8_t(byte << 1 | (inkBit ? 0 : 1));
            out.push_back(byte);
        }
    } else {
        PutRuns(out, ink, glyph.imageFormat == 1 ? 15 : 255, glyph.imageFormat == 1);
    }
    return out;
}

} // namespace pfrbuild
