/*
 * Paints a frame from filled rectangles, later ones over earlier ones: bars, then the grey box,
 * then the number blocks in the bottom eighth.
 */
#include "tools/mkvideo/TestPattern.h"

namespace {

const uint8_t Bars[8][3] = { { 255, 255, 255 }, { 255, 255, 0 }, { 0, 255, 255 }, { 0, 255, 0 },
    { 255, 0, 255 }, { 255, 0, 0 }, { 0, 0, 255 }, { 0, 0, 0 } };

// Right and bottom are exclusive. Nothing is clipped, so the rectangle must lie inside the
// picture.
void Fill(
    std::vector<uint8_t>& rgb, int width, int left, int top, int right, int bottom, const uint8_t* colour)
{
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            for (int c = 0; c < 3; ++c)
                rgb[(size_t(y) * width + x) * 3 + c] = colour[c];
}

} // namespace

std::vector<uint8_t> DrawTestPattern(int width, int height, int frame, int frames)
{
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    int codeTop = height - height / 8;
    for (int bar = 0; bar < 8; ++bar)
        Fill(rgb, width, bar * width / 8, 0, (bar + 1) * width / 8, codeTop, Bars[bar]);
    const uint8_t grey[3] = { 128, 128, 128 };
    int side = height / 4;
    // At 640 x 480 the box is 120 wide; frame 5 of 11 puts it at 5 * 520 / 10 = 260. A single
    // frame would divide by zero, so it stays at 0.
    int left = frames > 1 ? frame * (width - side) / (frames - 1) : 0;
    Fill(rgb, width, left, height / 4, left + side, height / 4 + side, grey);
    const uint8_t white[3] = { 255, 255, 255 }, black[3] = { 0, 0, 0 };
    for (int bit = 0; bit < 8; ++bit)
        Fill(rgb, width, bit * width / 8, codeTop, (bit + 1) * width / 8, height,
            (frame >> bit) & 1 ? white : black);
    return rgb;
}
