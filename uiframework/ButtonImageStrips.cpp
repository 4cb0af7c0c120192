/*
 * Draws button pictures from four strips, each with a bitmap id, a cell size and its own bitmap
 * cache. DrawImage picks the strip from the row and the size wanted, and the strip turns row and
 * column into a pixel offset. Both SetCellSizes and SetBitmaps must have run before the first
 * draw.
 */
#include "uiframework/ButtonImageStrips.h"

#include "utilities/bmpcache.h"
#include "utilities/btnbmp.h"

ImageStrip::~ImageStrip()
{
    if (m_cache)
        BitmapCacheDestroy(m_cache);
}

void ImageStrip::SetBitmap(HINSTANCE instance, UINT bitmapId)
{
    m_bitmapId = bitmapId;
    m_instance = instance;
    // The old cache is destroyed first, so calling this again does not leak it.
    if (m_cache)
        BitmapCacheDestroy(m_cache);
    m_cache = BitmapCacheCreate(instance);
}

void ImageStrip::SetCellSize(int width, int height)
{
    m_cellWidth = width;
    m_cellHeight = height;
}

void ImageStrip::DrawCell(HDC dc, const RECT& rect, UINT row, UINT column, UINT look)
{
    Draw3DBitmapButton(m_cache, dc, &rect, m_bitmapId, int(column) * m_cellWidth, int(row) * m_cellHeight,
        m_cellWidth, m_cellHeight, look);
}

void ButtonImageStrips::SetCellSizes(int largerWidth, int largerHeight, int smallerWidth, int smallerHeight)
{
    m_strips[0].SetCellSize(largerWidth, largerHeight);
    m_strips[1].SetCellSize(smallerWidth, smallerHeight);
    m_strips[2].SetCellSize(largerWidth, largerHeight);
    m_strips[3].SetCellSize(smallerWidth, smallerHeight);
}

void ButtonImageStrips::SetBitmaps(HINSTANCE hostInstance, UINT hostLarger, UINT hostSmaller,
    HINSTANCE frameworkInstance, UINT frameworkLarger, UINT frameworkSmaller)
{
    m_strips[0].SetBitmap(hostInstance, hostLarger);
    m_strips[1].SetBitmap(hostInstance, hostSmaller);
    m_strips[2].SetBitmap(frameworkInstance, frameworkLarger);
    m_strips[3].SetBitmap(frameworkInstance, frameworkSmaller);
}

void ButtonImageStrips::DrawImage(HDC dc, const RECT& rect, UINT row, UINT column, UINT look, BOOL smaller)
{
    int pair = 0;
    // Row 1002 in the smaller size becomes row 2 of strip 3.
    if (row >= 1000) {
        row -= 1000;
        pair = 2;
    }
    // A look of 1 is passed as 0x31, a look of 9 as 8.
    UINT flags = (look & 8) ? 8 : look | 0x30;
    m_strips[pair + (smaller ? 1 : 0)].DrawCell(dc, rect, row, column, flags);
}
