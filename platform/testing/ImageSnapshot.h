// Test support: pictures of bitmaps and device contexts as PNG files, and their comparison, for
// golden-image tests. Golden files are written by our own code on purpose: with
// PLATFORM_UPDATE_GOLDEN=1 a comparison writes the golden file instead of reading it.
#pragma once

#include <string>
#include <vector>

#include "platform/win32.h"

namespace platform::snapshot {

// Pixels as 0x00RRGGBB, rows top to bottom.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

Image CaptureBitmap(HBITMAP bitmap);
// The whole surface the DC draws on (its bitmap, or the screen).
Image CaptureDC(HDC dc);
// The part of an image inside r, which lies within the image.
Image Crop(const Image& image, const RECT& r);
// The screen's pixels inside r, as it shows now.
Image CaptureScreen(const RECT& r);
// The screen under the window's rectangle.
Image CaptureWindowArea(HWND window);

bool WritePng(const Image& image, const std::string& path);
bool ReadPng(const std::string& path, Image& image);

struct Difference {
    bool sameSize = true;
    size_t pixels = 0; // pixels that differ
    RECT bounds {}; // where they lie
};
Difference Compare(const Image& a, const Image& b);

// Empty when the image matches the golden PNG; otherwise what differs. A mismatch leaves the
// image beside the golden file as NAME.actual.png.
std::string MatchGolden(const Image& image, const std::string& goldenPath);

} // namespace platform::snapshot
