/*
 * Turns drawing surfaces into plain RGB images and checks them against PNG files. The captures
 * look up the object behind a handle and convert its surface pixel by pixel; window captures go
 * through the screen and Crop. MatchGolden ties the rest together: ReadPng loads the expected
 * image, Compare finds the differences and WritePng saves the actual picture on a mismatch.
 * Failures are returned as an empty image, false or a message, so callers must check them.
 */
#include "platform/testing/ImageSnapshot.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <png.h>

#include "platform/backend/headless/PngWriter.h"
#include "platform/raster/BitmapInternal.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/Surface.h"

namespace platform::snapshot {

namespace {

    Image FromSurface(const Surface& s)
    {
        Image image;
        image.width = s.Width();
        image.height = s.Height();
        image.pixels.resize(size_t(s.Width()) * size_t(s.Height()));
        for (int y = 0; y < s.Height(); ++y)
            for (int x = 0; x < s.Width(); ++x) {
                // A COLORREF has red in its low byte while Image has it on top, so the channels
                // are swapped: 0x00332211 becomes 0x00112233.
                COLORREF c = s.ToRgb(s.Get(x, y));
                image.pixels[size_t(y) * size_t(s.Width()) + size_t(x)]
                    = uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c);
            }
        return image;
    }

    struct FileCloser {
        void operator()(FILE* f) const { std::fclose(f); }
    };

} // namespace

Image CaptureBitmap(HBITMAP bitmap)
{
    auto object = LookupBitmap(bitmap);
    // A handle that is not found gives a 0x0 image.
    return object ? FromSurface(*object->m_surface) : Image {};
}

Image CaptureDC(HDC dc)
{
    auto object = LookupDC(dc);
    return object ? FromSurface(object->Target()) : Image {};
}

// The right and bottom edges are exclusive: {2, 1, 5, 3} gives a 3x2 image of 6 pixels, appended
// row by row in the order At expects. At does no bounds check, hence the need for r to lie inside.
Image Crop(const Image& image, const RECT& r)
{
    Image out;
    out.width = r.right - r.left;
    out.height = r.bottom - r.top;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            out.pixels.push_back(image.At(x, y));
    return out;
}

Image CaptureScreen(const RECT& r)
{
    HDC screen = GetDC(nullptr);
    Image whole = CaptureDC(screen);
    ReleaseDC(nullptr, screen);
    return Crop(whole, r);
}

// Takes what the screen shows, so a window lying on top is captured too. The window must be wholly
// on the screen, as Crop requires.
Image CaptureWindowArea(HWND window)
{
    RECT r;
    GetWindowRect(window, &r);
    return CaptureScreen(r);
}

bool WritePng(const Image& image, const std::string& path)
{
    // The writer gets only a pointer and the dimensions, so the pixel count is checked against
    // them first.
    if (image.pixels.size() != size_t(std::max(image.width, 0)) * size_t(std::max(image.height, 0)))
        return false;
    return WritePngFile(path.c_str(), image.width, image.height, image.pixels.data());
}

bool ReadPng(const std::string& path, Image& image)
{
    // Owns the file from here on, so the returns below close it.
    std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // One check covers both creations, as info stays null when png could not be made.
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    // With no error handlers given, libpng reports an error by jumping back here, so a damaged
    // file ends in false. The image may already have its new size by then.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file.get());
    png_read_info(png, info);
    // These four bring palette, gray, 16-bit and alpha files to one layout of three 8-bit
    // channels, which the loop below relies on. png_read_update_info must follow them, so that the
    // row size describes the converted rows.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
    png_read_update_info(png, info);
    image.width = int(png_get_image_width(png, info));
    image.height = int(png_get_image_height(png, info));
    image.pixels.assign(size_t(image.width) * size_t(image.height), 0);
    std::vector<png_byte> row(png_get_rowbytes(png, info));
    for (int y = 0; y < image.height; ++y) {
        png_read_row(png, row.data(), nullptr);
        for (int x = 0; x < image.width; ++x)
            image.pixels[size_t(y) * size_t(image.width) + size_t(x)] = uint32_t(row[size_t(x) * 3]) << 16
                | uint32_t(row[size_t(x) * 3 + 1]) << 8 | row[size_t(x) * 3 + 2];
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

Difference Compare(const Image& a, const Image& b)
{
    Difference d;
    if (a.width != b.width || a.height != b.height) {
        d.sameSize = false;
        return d;
    }
    // Starts inside out, so the first differing pixel sets all four edges. In a 4x3 image where
    // only (2, 1) differs, the result is {2, 1, 3, 2}, right and bottom exclusive.
    d.bounds = RECT { a.width, a.height, 0, 0 };
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.At(x, y) != b.At(x, y)) {
                ++d.pixels;
                d.bounds.left = std::min<LONG>(d.bounds.left, x);
                d.bounds.top = std::min<LONG>(d.bounds.top, y);
                d.bounds.right = std::max<LONG>(d.bounds.right, x + 1);
                d.bounds.bottom = std::max<LONG>(d.bounds.bottom, y + 1);
            }
    // Replaces the inside-out start value when nothing differed.
    if (!d.pixels)
        d.bounds = RECT {};
    return d;
}

std::string MatchGolden(const Image& image, const std::string& goldenPath)
{
    const char* update = std::getenv("PLATFORM_UPDATE_GOLDEN");
    // Only the first character is looked at. In this mode nothing is compared, so a test passes
    // whenever the file can be written.
    if (update && *update == '1')
        return WritePng(image, goldenPath) ? "" : "cannot write " + goldenPath;
    Image golden;
    if (!ReadPng(goldenPath, golden))
        return "cannot read " + goldenPath;
    Difference d = Compare(image, golden);
    // Compare leaves pixels at 0 when the sizes differ, so the count alone does not prove a match.
    if (d.sameSize && d.pixels == 0)
        return "";
    // Cuts the extension: golden/box.png gives golden/box.actual.png.
    std::string actual = goldenPath.substr(0, goldenPath.rfind('.')) + ".actual.png";
    WritePng(image, actual);
    if (!d.sameSize)
        return "size " + std::to_string(image.width) + "x" + std::to_string(image.height) + " against "
            + std::to_string(golden.width) + "x" + std::to_string(golden.height) + " of " + goldenPath;
    char text[160];
    // snprintf cuts the text to the buffer, so a very long path loses its end.
    std::snprintf(text, sizeof(text), "%zu pixels differ in (%d,%d)-(%d,%d); see %s", d.pixels,
        int(d.bounds.left), int(d.bounds.top), int(d.bounds.right), int(d.bounds.bottom), actual.c_str());
    return text;
}

} // namespace platform::snapshot
