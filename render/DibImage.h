// The bitmap picture of the model. In memory it is a device bitmap made through the display
// palette; in a show document it is a pixel record (8-bit pixels run-length coded when that is
// smaller), written inline or kept in a numbered image stream of the document's compound file and
// read only when the pixels are first needed. Images draw opaque, through their own mask or
// through a transition step's mask, and fill themselves with raster operations.
#pragma once

#include "modelcore/Ref.h"
#include "platform/framework.h"
#include "render/ImageResource.h"

class ImageStreamDocument;
class MaskedImage;
class RenderContext;

class DibImage : public ImageResource {
    DECLARE_SERIAL(DibImage)
public:
    // Pixel records are refused beyond these bounds before anything is allocated. The device bitmap
    // of a record takes 4 bytes a pixel, so a run-length record of a few bytes may not ask for more
    // than MaxPixelBytes of it either (4096 x 4096 pixels, the largest picture mkshow makes).
    static constexpr LONG MaxSide = 16384;
    static constexpr DWORD MaxPixelBytes = 64u << 20;
    static constexpr DWORD MaxPixels = MaxPixelBytes / 4;

    DibImage();
    // A fresh resource with the source's width and height; its pixels are read back at the
    // screen's depth through the display palette (none without one). No mask, no stream.
    DibImage(const DibImage& other);
    DibImage& operator=(const DibImage&) = delete;
    // Gives the stream number back to its document and deletes the pixels and the mask.
    ~DibImage() override;

    int GetKind() const override { return KindDibImage; }
    BOOL IsKind(int kind) const override { return ObjectKindIncludes(KindDibImage, kind); }

    // An uninitialised device bitmap of that format; answers whether it was made.
    BOOL CreateBitmap(int width, int height, int planes, int bitsPerPixel);
    // The bitmap (may be null), once the pixels are in memory. The argument is ignored.
    CBitmap* GetBitmap(int = 0);
    // Reads the pixels from the image stream when they are not in memory yet; answers 1.
    BOOL EnsureResident(int = 0);
    LONG GetWidth() override;
    LONG GetHeight() override;
    // (0, 0, width, height), without reading the pixels.
    void GetBounds(RECT& rect) const override;
    ImageResource* Clone() const override;

    // Fills the rectangle (the whole image in the first form) with a raster operation, through
    // the context when given, else directly in the bitmap's pixels.
    BOOL FillRect(RenderContext* context, DWORD rop);
    BOOL FillRect(RenderContext* context, const RECT& rect, DWORD rop);
    // Takes ownership of the mask; a null mask answers 0 and changes nothing.
    BOOL SetMask(MaskedImage* mask);
    MaskedImage* GetMask() const { return m_pMask; }
    BOOL ClearMask();
    // Rebuilds the image from a packed DIB (BI_RLE8 ones are expanded first).
    BOOL SetFromDib(HGLOBAL dib);

    // Copies the image to the request's bounds, upside down as the model's y grows upward,
    // through the step mask and the image's own mask as present. Answers 1.
    BOOL Draw(DrawRequest* request) override;
    // The image's own data only: the stream number while the archive's document streams its
    // images, else the pixel record.
    void Serialize(CArchive& ar) override;
    // The pixel record: present, depth, header, colour table, bits, flags, then the mask's
    // record.
    void SaveRecord(CArchive& ar);
    // Refuses a record whose header is not a DIB this image can hold (an archive exception),
    // before anything is allocated. Bits that do not expand leave the image without a bitmap.
    void LoadRecord(CArchive& ar);
    // Transfers the pixel record from or to the image stream; a failure leaves the image without
    // pixels and is raised again.
    void LoadFromStream();
    void WriteToStream();

    // Replaces each pixel of an 8-bit DIB by the palette index nearest its colour and the colour
    // table by the palette's entries; answers 0 and changes nothing for other depths, a block too
    // small or a colour table too short for the indexes.
    static BOOL RemapToPalette(CPalette* palette, HGLOBAL dib);
    // A device bitmap made from the DIB through the display palette; null when none can be made.
    CBitmap* CreateDeviceBitmap(HGLOBAL dib);

    Ref<MaskedImage> m_pMask;
    CBitmap* m_pBitmap = nullptr;
    LONG m_nWidth = 0;
    LONG m_nHeight = 0;
    LONG m_nBitDepth = 0;
    BOOL m_bOrFirst = FALSE;
    // Enlargement of a rendering made by RenderToDib; 0.0 means none.
    double m_yRatio = 0.0;
    double m_xRatio = 0.0;
    LPSTORAGE m_pStorage = nullptr;
    BOOL m_bResident = TRUE;
    LONG m_nStreamNumber = -1;
    ImageStreamDocument* m_pDocument = nullptr;

protected:
    void MakeResident();
    // Deletes the bitmap and the mask.
    void ReleasePixels();
    void ReleaseBitmap();

private:
    // Opens the image stream (creating it when storing) and runs the pixel record through it.
    void TransferStream(BOOL storing);
};

// Reads an object reference that must be a DibImage (null allowed).
CArchive& ReadDibImage(CArchive& ar, DibImage*& image);

// A new packed DIB of the bitmap in a movable block, read through the palette (the default one
// when null) at the given depth (the bitmap's own when 0); null when it cannot be made.
HGLOBAL DibFromBitmap(CBitmap* bitmap, DWORD compression, int bitsPerPixel, CPalette* palette);
