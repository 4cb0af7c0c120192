// Test support: drawing canvases (DIB sections and bitmaps in memory DCs), a bitmap's bits, a
// virtual screen of another depth for one test, and the path of a golden image beside a test.
#pragma once

#include <string>
#include <vector>

#include "platform/win32.h"

// A 32-bit top-down DIB section selected into a fresh memory DC.
struct DibCanvas {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    uint32_t* bits = nullptr;
    int width = 0;
    int height = 0;

    DibCanvas(int w, int h, int bitCount = 32);
    ~DibCanvas();
    DibCanvas(const DibCanvas&) = delete;
    DibCanvas& operator=(const DibCanvas&) = delete;
    // The pixel at (x, y) as 0x00RRGGBB (32-bit canvases).
    uint32_t At(int x, int y) const { return bits[size_t(y) * size_t(width) + size_t(x)] & 0xFFFFFF; }
};

// A bitmap of the given depth selected into a fresh memory DC.
struct BitmapCanvas {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;

    BitmapCanvas(int w, int h, int bitsPerPixel);
    explicit BitmapCanvas(HBITMAP bitmap);
    ~BitmapCanvas();
    BitmapCanvas(const BitmapCanvas&) = delete;
    BitmapCanvas& operator=(const BitmapCanvas&) = delete;
};

// A bitmap's bits as GetBitmapBits gives them.
std::vector<BYTE> BitmapBits(HBITMAP bitmap);

// Switches the virtual screen for one test and puts the default back afterwards.
struct ScreenOfDepth {
    explicit ScreenOfDepth(int bitsPerPixel, int width = 640, int height = 480);
    ~ScreenOfDepth();
};

// The golden image `name` in the golden/ folder beside the calling test's source file.
std::string GoldenPath(const char* name, const char* testFile = __builtin_FILE());
