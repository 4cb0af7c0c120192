/*
 * Keeps a one-bit mask in a GDI bitmap that each object owns alone: Create and the destructor free
 * it, and copying paints the pixels into a new one. Drawing goes through temporary memory
 * contexts.
 */
#include "playback/MaskedImage.h"

IMPLEMENT_DYNAMIC(MaskedImage, ImageResource)

MaskedImage::MaskedImage(const MaskedImage& other)
    : ImageResource(other)
{
    // Copying a mask without a bitmap leaves this one empty too, with a size of 0 x 0.
    if (!other.m_hBitmap || !Create(other.m_nWidth, other.m_nHeight))
        return;
    HDC source = CreateCompatibleDC(nullptr);
    HDC dest = CreateCompatibleDC(nullptr);
    HGDIOBJ sourcePrevious = SelectObject(source, other.m_hBitmap);
    HGDIOBJ destPrevious = SelectObject(dest, m_hBitmap);
    BitBlt(dest, 0, 0, m_nWidth, m_nHeight, source, 0, 0, SRCCOPY);
    // Each bitmap is deselected before its context goes, because GDI cannot delete a bitmap that
    // is still selected.
    SelectObject(source, sourcePrevious);
    SelectObject(dest, destPrevious);
    DeleteDC(source);
    DeleteDC(dest);
}

MaskedImage::~MaskedImage()
{
    FreeBitmap();
}

BOOL MaskedImage::Create(int width, int height, int, int, int)
{
    FreeBitmap();
    m_nWidth = width;
    m_nHeight = height;
    if (width <= 0 || height <= 0)
        return FALSE;
    m_hBitmap = CreateBitmap(width, height, 1, 1, nullptr);
    if (!m_hBitmap)
        return FALSE;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, m_hBitmap);
    // CreateBitmap leaves the pixels undefined when given no bits.
    PatBlt(dc, 0, 0, width, height, WHITENESS);
    SelectObject(dc, previous);
    DeleteDC(dc);
    return TRUE;
}

ImageResource* MaskedImage::Clone() const
{
    return new MaskedImage(*this);
}

void MaskedImage::GetBounds(RECT& rect) const
{
    SetRect(&rect, 0, 0, m_nWidth, m_nHeight);
}

void MaskedImage::FreeBitmap()
{
    if (m_hBitmap)
        DeleteObject(m_hBitmap);
    m_hBitmap = nullptr;
}
