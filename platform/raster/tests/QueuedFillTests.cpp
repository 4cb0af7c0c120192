// Solid fills of a 32-bit device bitmap wait for the fills that cover them: whatever reads or
// draws in between, the bitmap ends as a DIB section (whose fills never wait) given the same calls.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/testing/Canvases.h"
#include "platform/win32.h"

namespace {

// Every step, copy and comparison uses this one size, and the whole-bitmap copies read W * H =
// 1200 pixels.
constexpr int W = 40, H = 30;

// Steps draw on a DC and may note what they read.
using Step = std::function<void(HDC dc, std::vector<uint32_t>& seen)>;

// The rectangle and colour are captured by value because the step runs later, once for each
// bitmap. The brush is deleted right after the call, so a fill that waits cannot depend on its
// handle.
Step Fill(RECT r, COLORREF colour)
{
    return [r, colour](HDC dc, std::vector<uint32_t>&) {
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, &r, brush);
        DeleteObject(brush);
    };
}

// PatBlt takes a width and height, so the corners are converted: { -5, -5, 20, 50 } becomes 25 by
// 55 and hangs over three sides of the bitmap. WHITENESS, BLACKNESS and DSTINVERT ignore the
// brush.
Step Pat(RECT r, DWORD rop)
{
    return [r, rop](HDC dc, std::vector<uint32_t>&) {
        HBRUSH brush = CreateSolidBrush(RGB(40, 90, 200));
        HGDIOBJ old = SelectObject(dc, brush);
        PatBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, rop);
        SelectObject(dc, old);
        DeleteObject(brush);
    };
}

// The value is noted at the moment of reading, so a wrong read is found even when later fills
// cover the pixel.
Step Read(int x, int y)
{
    return [x, y](HDC dc, std::vector<uint32_t>& seen) { seen.push_back(GetPixel(dc, x, y)); };
}

Step Dot(int x, int y, COLORREF colour)
{
    return [x, y, colour](HDC dc, std::vector<uint32_t>&) { SetPixel(dc, x, y, colour); };
}

// A copy of the bitmap so far, and that copy put back lower down.
Step CopyOut()
{
    return [](HDC dc, std::vector<uint32_t>& seen) {
        DibCanvas copy(W, H);
        // Needs the result of all earlier steps. Going through a separate canvas also keeps source
        // and target from overlapping when the block is put back.
        BitBlt(copy.dc, 0, 0, W, H, dc, 0, 0, SRCCOPY);
        seen.insert(seen.end(), copy.bits, copy.bits + W * H);
        BitBlt(dc, 5, 12, 20, 10, copy.dc, 0, 0, SRCCOPY);
    };
}

// With a transparent background the pixels between the strokes keep what earlier fills left there,
// so the order of text and fills shows.
Step Text(int x, int y)
{
    return [x, y](HDC dc, std::vector<uint32_t>&) {
        SetBkMode(dc, TRANSPARENT);
        TextOut(dc, x, y, "Fill", 4);
    };
}

// Exclusive-or leaves out what two of the rectangles share: (10, 10) lies in the first two and
// (22, 12) in the last two, so neither is painted, while (5, 5) is.
Step ClippedFill(COLORREF colour)
{
    return [colour](HDC dc, std::vector<uint32_t>& seen) {
        HRGN a = CreateRectRgn(2, 2, 12, 28), b = CreateRectRgn(8, 4, 36, 26);
        CombineRgn(a, a, b, RGN_XOR);
        HRGN c = CreateRectRgn(20, 10, 24, 18);
        CombineRgn(a, a, c, RGN_XOR);
        DeleteObject(c);
        SelectClipRgn(dc, a);
        Fill({ 0, 0, W, H }, colour)(dc, seen);
        // Passing null removes the clip; otherwise the following steps on this DC would be clipped
        // as well.
        SelectClipRgn(dc, nullptr);
        DeleteObject(a);
        DeleteObject(b);
    };
}

// Reads either kind of bitmap through the same BitBlt, and returns a vector because the canvas
// dies with the call.
std::vector<uint32_t> Pixels(HDC dc)
{
    DibCanvas copy(W, H);
    BitBlt(copy.dc, 0, 0, W, H, dc, 0, 0, SRCCOPY);
    return std::vector<uint32_t>(copy.bits, copy.bits + W * H);
}

} // namespace

TEST(QueuedFills, ADeviceBitmapEndsAsADibSectionGivenTheSameCalls)
{
    // A constant seed makes a failing run repeatable.
    std::mt19937 random(5);
    std::vector<Step> many;
    for (int i = 0; i < 80; ++i) {
        LONG x = LONG(random() % W), y = LONG(random() % H);
        // Sizes run from 1 to 20 by 1 to 15, never empty. Starting at column 39, a fill may end as
        // far out as 59, past the edge.
        many.push_back(Fill({ x, y, x + LONG(random() % 20) + 1, y + LONG(random() % 15) + 1 },
            RGB(random() % 256, random() % 256, random() % 256)));
    }
    struct Case {
        std::string name;
        std::vector<Step> steps;
    } cases[] = {
        { "nested fills",
            { Fill({ 0, 0, W, H }, RGB(255, 0, 0)), Fill({ 4, 4, 36, 26 }, RGB(0, 255, 0)),
                Fill({ 8, 8, 30, 20 }, RGB(0, 0, 255)) } },
        { "fills side by side and over the edges",
            { Pat({ -5, -5, 20, 50 }, WHITENESS), Pat({ 20, -3, 60, 15 }, BLACKNESS),
                Pat({ 10, 10, 30, 20 }, PATCOPY), Fill({ 15, 0, 25, 30 }, RGB(9, 9, 9)) } },
        { "cells that do not meet",
            { Fill({ 0, 0, 10, 10 }, RGB(1, 1, 1)), Fill({ 10, 0, 20, 10 }, RGB(2, 2, 2)),
                Fill({ 0, 10, 10, 20 }, RGB(3, 3, 3)), Fill({ 30, 25, 40, 30 }, RGB(4, 4, 4)) } },
        { "reads between fills",
            { Fill({ 0, 0, W, H }, RGB(1, 2, 3)), Read(5, 5), Fill({ 0, 0, 10, 10 }, RGB(4, 5, 6)),
                Read(5, 5), Read(20, 20), Fill({ 3, 3, 30, 30 }, RGB(7, 8, 9)), Read(5, 5) } },
        { "operations that read the pixels under them",
            { Fill({ 0, 0, W, H }, RGB(200, 100, 50)), Pat({ 5, 5, 25, 25 }, PATINVERT),
                Fill({ 10, 10, 20, 20 }, RGB(0, 0, 0)), Pat({ 0, 0, W, 12 }, DSTINVERT),
                Fill({ 30, 0, W, H }, RGB(250, 250, 250)), Pat({ 25, 5, 35, 25 }, PATINVERT) } },
        { "pixels, copies and text among fills",
            { Fill({ 0, 0, W, H }, RGB(255, 255, 255)), Dot(3, 3, RGB(255, 0, 255)), Fill({ 2, 2, 4, 4 }, 0),
                Dot(3, 2, RGB(0, 255, 255)), Fill({ 20, 0, W, 20 }, RGB(10, 200, 10)), CopyOut(),
                Fill({ 0, 15, 15, H }, RGB(90, 0, 0)), Text(1, 8), Fill({ 12, 10, 16, 40 }, RGB(0, 0, 90)),
                CopyOut() } },
        { "a fill through a clip region of many rectangles",
            { Fill({ 0, 0, W, H }, RGB(30, 30, 30)), ClippedFill(RGB(240, 10, 10)),
                Fill({ 18, 0, 22, H }, RGB(10, 240, 10)), ClippedFill(RGB(10, 10, 240)) } },
        { "more fills than wait at once", many },
    };
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The bitmap is given no initial pixels. Some cases, such as the cells that do not meet,
        // leave part of it untouched, so the final comparison also needs both bitmaps to start
        // alike.
        HBITMAP device = CreateBitmap(W, H, 1, 32, nullptr);
        HDC deviceDC = CreateCompatibleDC(screen);
        HGDIOBJ old = SelectObject(deviceDC, device);
        DibCanvas section(W, H);
        std::vector<uint32_t> seenDevice, seenSection;
        // Each step runs on both bitmaps before the next one, with a separate list of readings for
        // each.
        for (const Step& step : c.steps) {
            step(deviceDC, seenDevice);
            step(section.dc, seenSection);
        }
        // The readings compare states in the middle of the sequence; the next check compares only
        // the end.
        EXPECT_EQ(seenDevice, seenSection);
        EXPECT_EQ(Pixels(deviceDC), Pixels(section.dc));
        // The bitmap has to leave the DC before it can be deleted.
        SelectObject(deviceDC, old);
        DeleteDC(deviceDC);
        DeleteObject(device);
    }
    DeleteDC(screen);
}
