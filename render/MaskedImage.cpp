/*
 * Keeps masks one bit deep and appends a presence flag and the size to both stored forms, through
 * one shared routine.
 */
#include "render/MaskedImage.h"

IMPLEMENT_SERIAL(MaskedImage, DibImage, 1)

BOOL MaskedImage::Create(int width, int height, int, int, int)
{
    return CreateBitmap(width, height, 1, 1);
}

ImageResource* MaskedImage::Clone() const
{
    // Pixels may still be waiting in their stream, so they are brought in before copying; the cast
    // is needed because loading alters the object.
    const_cast<MaskedImage*>(this)->MakeResident();
    return new MaskedImage(*this);
}

void MaskedImage::Serialize(CArchive& ar)
{
    DibImage::Serialize(ar);
    SerializeSize(ar);
}

void MaskedImage::SerializeRecord(CArchive& ar)
{
    if (ar.IsStoring()) {
        MakeResident();
        SaveRecord(ar);
    } else {
        LoadRecord(ar);
        m_bResident = TRUE;
    }
    SerializeSize(ar);
}

void MaskedImage::SerializeSize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << LONG(m_pBitmap != nullptr) << m_nWidth << m_nHeight;
        return;
    }
    LONG present = 0;
    ar >> present >> m_nWidth >> m_nHeight;
}
