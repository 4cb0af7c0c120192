/*
 * Reads a PNG file into a 24-bit picture, with a mask when some pixels are transparent. ReadRgba
 * brings the accepted PNG kinds to one layout of four bytes per pixel, and ReadPngPicture copies
 * that into a bottom-up DIB. Alpha is reduced to on or off at 128, and the same test decides both
 * the black pixels in the picture and the mask, so the two must change together.
 */
#include "tools/mkshow/PngPicture.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

#include "render/DibImage.h"
#include "render/MaskedImage.h"

namespace mkshow {

namespace {

    constexpr png_uint_32 MaxSide = 4096;

    struct Rgba {
        png_uint_32 width = 0;
        png_uint_32 height = 0;
        std::vector<png_byte> pixels;
    };

    // The file's pixels as 8-bit RGBA rows from the top.
    Rgba ReadRgba(const std::string& path)
    {
        // The unique_ptr closes the file on every way out, including the throws.
        std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
        if (!file)
            throw std::invalid_argument("cannot read picture file " + path);
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png ? png_create_info_struct(png) : nullptr;
        if (!info) {
            png_destroy_read_struct(&png, nullptr, nullptr);
            throw std::invalid_argument("out of memory reading " + path);
        }
        Rgba image;
        std::vector<png_bytep> rows;
        // With no error handler given, libpng reports a failure by jumping back here, where setjmp
        // then returns nonzero. Objects with destructors belong above this line, so that the jump
        // does not skip them.
        if (setjmp(png_jmpbuf(png))) {
            png_destroy_read_struct(&png, &info, nullptr);
            throw std::invalid_argument("not a readable PNG file: " + path);
        }
        png_init_io(png, file.get());
        png_read_info(png, info);
        image.width = png_get_image_width(png, info);
        image.height = png_get_image_height(png, info);
        // Checked before the pixels are allocated, which limits the buffer to 4096 * 4096 * 4
        // bytes, or 64 MiB.
        if (image.width == 0 || image.height == 0 || image.width > MaxSide || image.height > MaxSide) {
            png_destroy_read_struct(&png, &info, nullptr);
            throw std::invalid_argument("a PNG picture is 1 to 4096 pixels wide and high: " + path);
        }
        // Palettes, low bit depths and transparency entries are expanded, 16-bit samples cut to 8,
        // grey turned into RGB, and an opaque alpha added where there is none. The buffer size
        // below relies on the resulting four bytes per pixel.
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
        png_read_update_info(png, info);
        image.pixels.resize(size_t(image.width) * image.height * 4);
        rows.resize(image.height);
        for (png_uint_32 y = 0; y < image.height; ++y)
            rows[y] = image.pixels.data() + size_t(y) * image.width * 4;
        png_read_image(png, rows.data());
        png_read_end(png, nullptr);
        png_destroy_read_struct(&png, &info, nullptr);
        return image;
    }

} // namespace

DibImage* ReadPngPicture(const std::string& path)
{
    Rgba rgba = ReadRgba(path);
    const LONG width = LONG(rgba.width), height = LONG(rgba.height);
    // DIB rows are padded to a multiple of 4 bytes: a width of 5 takes 15 bytes, rounded up to 16.
    const LONG stride = (width * 3 + 3) & ~3;
    bool transparent = false;
    // GHND memory is movable, hence the lock before use, and zeroed, so the row padding stays 0.
    HGLOBAL dib = GlobalAlloc(GHND, sizeof(BITMAPINFOHEADER) + SIZE_T(stride) * SIZE_T(height));
    auto* header = dib ? static_cast<BITMAPINFOHEADER*>(GlobalLock(dib)) : nullptr;
    if (!header)
        throw std::invalid_argument("out of memory for " + path);
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = width;
    header->biHeight = height;
    header->biPlanes = 1;
    header->biBitCount = 24;
    header->biCompression = BI_RGB;
    header->biSizeImage = DWORD(stride * height);
    // A 24-bit DIB has no colour table, so the pixels follow the header directly.
    BYTE* bits = reinterpret_cast<BYTE*>(header + 1);
    for (LONG y = 0; y < height; ++y) {
        // DIB rows go from the bottom up.
        BYTE* row = bits + (height - 1 - y) * stride;
        for (LONG x = 0; x < width; ++x) {
            const png_byte* p = &rgba.pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
            // Masked pixels are drawn by OR-ing over the cleared target, so they are black.
            const bool opaque = p[3] >= 128;
            transparent |= !opaque;
            // DIB pixels are stored blue, green, red, the reverse of the PNG order.
            row[x * 3 + 0] = opaque ? p[2] : 0;
            row[x * 3 + 1] = opaque ? p[1] : 0;
            row[x * 3 + 2] = opaque ? p[0] : 0;
        }
    }
    GlobalUnlock(dib);
    auto* image = new DibImage;
    BOOL made = image->SetFromDib(dib);
    GlobalFree(dib);
    if (!made) {
        image->Release();
        throw std::invalid_argument("cannot make a picture of " + path);
    }
    // A fully opaque picture needs no mask.
    if (!transparent)
        return image;
    auto* mask = new MaskedImage;
    // A failed Create and a failed device context both leave dc null and share the cleanup below.
    HDC dc = mask->Create(width, height) ? CreateCompatibleDC(nullptr) : nullptr;
    if (!dc) {
        mask->Release();
        image->Release();
        throw std::invalid_argument("cannot make the mask of " + path);
    }
    HGDIOBJ previous = SelectObject(dc, mask->GetBitmap()->GetSafeHandle());
    // The mask starts white, meaning transparent, and the loop turns opaque pixels black.
    PatBlt(dc, 0, 0, width, height, WHITENESS);
    for (LONG y = 0; y < height; ++y)
        for (LONG x = 0; x < width; ++x)
            if (rgba.pixels[(size_t(y) * size_t(width) + size_t(x)) * 4 + 3] >= 128)
                SetPixel(dc, x, y, RGB(0, 0, 0));
    // The bitmap is taken out of the device context before the image gets the mask, as a bitmap
    // can be selected into only one context at a time.
    SelectObject(dc, previous);
    DeleteDC(dc);
    image->SetMask(mask);
    return image;
}

} // namespace mkshow
