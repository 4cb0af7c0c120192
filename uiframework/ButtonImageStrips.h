// The image strips the toolbar buttons draw their pictures from: the host's and the framework's
// bitmaps, each in larger (24 x 24) and smaller (16 x 16) cells addressed by row and column, loaded
// through the library's bitmap cache when first drawn.
#pragma once

#include "platform/framework.h"
#include "utilities/listman.h"

class ImageStrip {
public:
    ImageStrip() = default;
    ~ImageStrip();
    ImageStrip(const ImageStrip&) = delete;
    ImageStrip& operator=(const ImageStrip&) = delete;
    // Keeps the id and makes a new cache for the instance; the bitmap loads when first drawn.
    void SetBitmap(HINSTANCE instance, UINT bitmapId);
    void SetCellSize(int width, int height);
    // Draws the 3D face with the cell of (row, column) on it.
    void DrawCell(HDC dc, const RECT& rect, UINT row, UINT column, UINT look);

private:
    HLIST m_cache = 0;
    HINSTANCE m_instance = nullptr;
    UINT m_bitmapId = 0;
    int m_cellWidth = 0;
    int m_cellHeight = 0;
};

class ButtonImageStrips {
public:
    void SetCellSizes(int largerWidth, int largerHeight, int smallerWidth, int smallerHeight);
    void SetBitmaps(HINSTANCE hostInstance, UINT hostLarger, UINT hostSmaller, HINSTANCE frameworkInstance,
        UINT frameworkLarger, UINT frameworkSmaller);
    // Rows of 1000 and above come from the framework's pair; look flags are ORed with 0x30, a look
    // with bit 8 passed as 8 alone.
    void DrawImage(HDC dc, const RECT& rect, UINT row, UINT column, UINT look, BOOL smaller);

private:
    ImageStrip m_strips[4]; // host larger, host smaller, framework larger, framework smaller
};
