/*
 * Builds GDI drawing targets for tests and undoes them at the end of a scope. A canvas keeps its
 * bitmap selected into its own memory DC for its whole life: tests draw through the DC, then look
 * at the pixels directly or through BitmapBits. ScreenOfDepth changes state shared by the process.
 */
#include "platform/testing/Canvases.h"
#include "platform/raster/Screen.h"
#include "platform/raster/TestHooks.h"

#include <filesystem>

DibCanvas::DibCanvas(int w, int h, int bitCount)
    : width(w)
    , height(h)
{
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    // A negative height makes row 0 the top row, which At relies on.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = WORD(bitCount);
    void* p = nullptr;
    bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &p, nullptr, 0);
    bits = static_cast<uint32_t*>(p);
    dc = CreateCompatibleDC(nullptr);
    previous = SelectObject(dc, bitmap);
}

DibCanvas::~DibCanvas()
{
    // A bitmap still selected into a DC cannot be deleted, so the previous object goes back first.
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(bitmap);
}

BitmapCanvas::BitmapCanvas(int w, int h, int bitsPerPixel)
    : BitmapCanvas(CreateBitmap(w, h, 1, UINT(bitsPerPixel), nullptr))
{
}

// Takes ownership: the destructor deletes the bitmap passed in.
BitmapCanvas::BitmapCanvas(HBITMAP b)
    : bitmap(b)
{
    dc = CreateCompatibleDC(nullptr);
    previous = SelectObject(dc, bitmap);
}

BitmapCanvas::~BitmapCanvas()
{
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(bitmap);
}

std::vector<BYTE> BitmapBits(HBITMAP bitmap)
{
    // With a null buffer the call returns the size needed.
    std::vector<BYTE> bits(size_t(GetBitmapBits(bitmap, 0, nullptr)));
    GetBitmapBits(bitmap, LONG(bits.size()), bits.data());
    return bits;
}

ScreenOfDepth::ScreenOfDepth(int bitsPerPixel, int width, int height)
{
    platform::SetScreenFormat(platform::ScreenFormat { width, height, bitsPerPixel });
}

ScreenOfDepth::~ScreenOfDepth()
{
    // Sets the default format, not the one before, so nested instances do not restore each other.
    platform::SetScreenFormat(platform::ScreenFormat {});
}

std::string GoldenPath(const char* name, const char* testFile)
{
    return (std::filesystem::path(testFile).parent_path() / "golden" / name).string();
}
