// Test support for images: pixel records written by hand, the display palette of a running
// player, and memory targets with a render context to draw into.
#pragma once

#include <functional>
#include <vector>

#include "platform/testing/Testing.h"
#include "render/DibImage.h"
#include "render/DrawRequest.h"
#include "render/RenderContext.h"

namespace image_test {

using Bytes = std::vector<BYTE>;
using platform::snapshot::Image;

// A pixel record of a width x height image. 24-bit pixels come from `colour` (0xRRGGBB, rows from
// the top); 8-, 4- and 1-bit pixels from `index` into `palette`. The header can be altered before
// it is written; biSizeImage is the size of the bits given.
struct RecordSpec {
    LONG width = 2;
    LONG height = 2;
    WORD bits = 24;
    LONG depth = 24;
    std::function<COLORREF(int x, int y)> colour = [](int, int) { return 0x336699u; };
    std::function<BYTE(int x, int y)> index = [](int, int) { return BYTE(0); };
    std::vector<COLORREF> palette;
    std::function<void(BITMAPINFOHEADER&)> alter;
    LONG flags = 0;
    // Appended after the flags (a mask's record, or whatever follows in the archive).
    Bytes trailer;
};
Bytes RecordBytes(const RecordSpec& spec);
// The record of a monochrome mask, black where `opaque` answers true, with its size trailer.
Bytes MaskRecordBytes(LONG width, LONG height, const std::function<bool(int x, int y)>& opaque);

Bytes Store(const std::function<void(CArchive&)>& write);
// Runs the load; answers the archive exception cause it raised, or -1.
int Load(const Bytes& bytes, const std::function<void(CArchive&)>& read);
void AppendLong(Bytes& bytes, LONG value);

// The shared palette and the display palette as the player sets them up, for one test.
class DisplayPaletteScope {
public:
    DisplayPaletteScope();
    ~DisplayPaletteScope();
    DisplayPaletteScope(const DisplayPaletteScope&) = delete;
    DisplayPaletteScope& operator=(const DisplayPaletteScope&) = delete;

private:
    bool m_bOwnsShared = false;
};

// A 32-bit memory bitmap filled with one colour, its memory context in a render context and a
// request over it. Logical units are pixels; y grows downward.
class Target {
public:
    Target(int width, int height, COLORREF fill);
    ~Target();
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;

    Image Capture() const;

    CDC m_dc;
    CBitmap m_bitmap;
    RenderContext m_context;
    DrawRequest m_request { &m_context };

private:
    CBitmap* m_pPrevious = nullptr;
};

// The image's pixels, or an empty image without a bitmap.
Image Pixels(DibImage& image);
// A mask of the size with `opaque` pixels black.
MaskedImage* MakeMask(int width, int height, const std::function<bool(int x, int y)>& opaque);

} // namespace image_test
