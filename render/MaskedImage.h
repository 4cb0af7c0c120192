// The transparency mask of the image system: a DIB image whose bitmap is one bit deep, black where
// the masked picture is opaque and white where the target shows through. Images own one as their
// mask; transition steps and renderings of drawables are made as masks.
#pragma once

#include "render/DibImage.h"

class MaskedImage : public DibImage {
    DECLARE_SERIAL(MaskedImage)
public:
    MaskedImage() = default;
    // The copy's pixels come back at the screen's depth through the display palette.
    MaskedImage(const MaskedImage& other) = default;
    MaskedImage& operator=(const MaskedImage&) = delete;

    // An uninitialised width x height bitmap of one plane and one bit; answers whether it was made.
    // The three further arguments of the image interface are ignored.
    BOOL Create(int width, int height, int = 0, int = 0, int = 0);
    ImageResource* Clone() const override;

    // The DIB image's form, then present, width and height.
    void Serialize(CArchive& ar) override;
    // The same inside another image's pixel record, where the pixels are always inline.
    void SerializeRecord(CArchive& ar);

private:
    void SerializeSize(CArchive& ar);
};
