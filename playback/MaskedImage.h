// The transparency mask of the image system: a one-bit, one-plane bitmap, black where the masked
// picture is opaque and white where the target shows through. Transition steps are made as masks.
#pragma once

#include "playback/ImageResource.h"

class MaskedImage : public ImageResource {
    DECLARE_DYNAMIC(MaskedImage)
public:
    MaskedImage() = default;
    // The copy has a monochrome bitmap of its own with the same pixels.
    MaskedImage(const MaskedImage& other);
    ~MaskedImage() override;
    MaskedImage& operator=(const MaskedImage&) = delete;

    // Replaces the bitmap by a white-initialised width x height monochrome one; answers whether
    // it was created. The three further arguments of the image interface are ignored.
    BOOL Create(int width, int height, int = 0, int = 0, int = 0);
    HBITMAP GetBitmap() const { return m_hBitmap; }

    ImageResource* Clone() const override;
    // (0, 0, width, height).
    void GetBounds(RECT& rect) const override;
    BOOL IsDirty() const override { return FALSE; }
    int GetKind() const override { return KindDibImage; }
    BOOL IsKind(int kind) const override { return ObjectKindIncludes(KindDibImage, kind); }

private:
    void FreeBitmap();

    HBITMAP m_hBitmap = nullptr;
    int m_nWidth = 0;
    int m_nHeight = 0;
};
