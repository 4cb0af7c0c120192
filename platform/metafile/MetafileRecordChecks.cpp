/*
 * Tests whether the variable parts of a metafile record, such as point lists, bitmaps, regions and
 * strings, lie within its bytes. A check copies the record's fixed part out of the buffer and
 * passes its counts and offsets to shared helpers, which compute in 64 bits so that large 32-bit
 * values cannot wrap. Nothing is stored or changed. Apart from the header's, fixed parts are read
 * without a size test, so the caller must first compare the size with the kind's minimum, as
 * RecordIsSound does.
 */
#include "platform/metafile/MetafileRecordChecks.h"

#include "platform/metafile/MetafileRecords.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace platform {

namespace {

    // The bytes may lie at any address; copying avoids the misaligned access a cast could make.
    template <class T> T Field(const BYTE* record)
    {
        T value;
        std::memcpy(&value, record, sizeof(T));
        return value;
    }

    // A part of `count` items of `itemSize` bytes at `offset` lies inside the record.
    bool Inside(uint64_t offset, uint64_t count, uint64_t itemSize, uint64_t size)
    {
        // An empty part passes whatever its offset. Any other must start behind the type and size:
        // 3 items of 8 bytes at offset 28 need a size of at least 52.
        return count == 0 || (offset >= sizeof(EMR) && offset + count * itemSize <= size);
    }

    bool BitmapInside(const BYTE* record, size_t offsetOfOffsets, size_t size)
    {
        // Relies on the offset and byte count of the bitmap header, then those of the bits, being
        // four DWORDs in a row.
        DWORD offBmi = Field<DWORD>(record + offsetOfOffsets);
        DWORD cbBmi = Field<DWORD>(record + offsetOfOffsets + 4);
        DWORD offBits = Field<DWORD>(record + offsetOfOffsets + 8);
        DWORD cbBits = Field<DWORD>(record + offsetOfOffsets + 12);
        return Inside(offBmi, cbBmi, 1, size) && Inside(offBits, cbBits, 1, size);
    }

    bool RegionInside(const BYTE* data, uint64_t bytes)
    {
        if (bytes == 0)
            return true;
        if (bytes < sizeof(RGNDATAHEADER))
            return false;
        auto header = Field<RGNDATAHEADER>(data);
        // Two 16-byte rectangles behind the 32-byte header need at least 64 bytes.
        return header.dwSize == sizeof(RGNDATAHEADER) && header.iType == RDH_RECTANGLES
            && sizeof(RGNDATAHEADER) + uint64_t(header.nCount) * sizeof(RECT) <= bytes;
    }

} // namespace

bool CheckHeader(const BYTE* record, size_t size)
{
    // A header may end at its base size, before the fields of later versions.
    ENHMETAHEADER h {};
    std::memcpy(&h, record, std::min(size, sizeof(h)));
    return h.dSignature == ENHMETA_SIGNATURE && Inside(h.offDescription, h.nDescription, 2, size);
}

bool CheckPoly(const BYTE* record, size_t size)
{
    return Inside(sizeof(EMRPOLYLINE), Field<EMRPOLYLINE>(record).cptl, sizeof(POINTL), size);
}

bool CheckPoly16(const BYTE* record, size_t size)
{
    return Inside(sizeof(EMRPOLYLINE16), Field<EMRPOLYLINE16>(record).cpts, sizeof(POINTS), size);
}

bool CheckPolyPoly(const BYTE* record, size_t size)
{
    auto p = Field<EMRPOLYPOLYLINE>(record);
    uint64_t pointSize = p.emr.iType >= EMR_POLYPOLYLINE16 ? sizeof(POINTS) : sizeof(POINTL);
    uint64_t countsEnd = sizeof(EMRPOLYPOLYLINE) + uint64_t(p.nPolys) * 4;
    // The array of counts must be known to fit before the loop below reads it.
    if (!Inside(sizeof(EMRPOLYPOLYLINE), p.nPolys, 4, size) || !Inside(countsEnd, p.cptl, pointSize, size))
        return false;
    uint64_t total = 0;
    for (DWORD i = 0; i < p.nPolys; ++i)
        total += Field<DWORD>(record + sizeof(EMRPOLYPOLYLINE) + size_t(i) * 4);
    // Parts of 3 and 4 points need cptl to be at least 7; spare points are allowed.
    return total <= p.cptl;
}

bool CheckEof(const BYTE* record, size_t size)
{
    auto e = Field<EMREOF>(record);
    // The last DWORD is kept for the repeated record size, so the palette entries must end before
    // it.
    return Inside(e.offPalEntries, e.nPalEntries, sizeof(PALETTEENTRY), size - 4);
}

bool CheckComment(const BYTE* record, size_t size)
{
    // EMRSETMAPMODE is borrowed for its shape: the DWORD after type and size is here the byte
    // count of the data.
    return Inside(sizeof(EMRSETMAPMODE), Field<EMRSETMAPMODE>(record).iMode, 1, size);
}

bool CheckCreatePalette(const BYTE* record, size_t size)
{
    return Inside(
        sizeof(EMRCREATEPALETTE), Field<EMRCREATEPALETTE>(record).palNumEntries, sizeof(PALETTEENTRY), size);
}

bool CheckSetPaletteEntries(const BYTE* record, size_t size)
{
    return Inside(sizeof(EMRSETPALETTEENTRIES), Field<EMRSETPALETTEENTRIES>(record).cEntries,
        sizeof(PALETTEENTRY), size);
}

bool CheckFillRegion(const BYTE* record, size_t size)
{
    auto f = Field<EMRFILLRGN>(record);
    // The order matters: RegionInside reads the region header, so its bytes must first be known to
    // lie in the record.
    return Inside(sizeof(EMRFILLRGN), f.cbRgnData, 1, size)
        && RegionInside(record + sizeof(EMRFILLRGN), f.cbRgnData);
}

bool CheckClipRegion(const BYTE* record, size_t size)
{
    auto c = Field<EMREXTSELECTCLIPRGN>(record);
    return Inside(sizeof(EMREXTSELECTCLIPRGN), c.cbRgnData, 1, size)
        && RegionInside(record + sizeof(EMREXTSELECTCLIPRGN), c.cbRgnData);
}

bool CheckBlit(const BYTE* record, size_t size)
{
    return BitmapInside(record, offsetof(EMRBITBLT, offBmiSrc), size);
}

bool CheckSetDIBitsToDevice(const BYTE* record, size_t size)
{
    return BitmapInside(record, offsetof(EMRSETDIBITSTODEVICE, offBmiSrc), size);
}

bool CheckStretchDIBits(const BYTE* record, size_t size)
{
    return BitmapInside(record, offsetof(EMRSTRETCHDIBITS, offBmiSrc), size);
}

bool CheckPatternBrush(const BYTE* record, size_t size)
{
    return BitmapInside(record, offsetof(EMRCREATEDIBPATTERNBRUSHPT, offBmi), size);
}

bool CheckExtCreatePen(const BYTE* record, size_t size)
{
    auto p = Field<EMREXTCREATEPEN>(record);
    return BitmapInside(record, offsetof(EMREXTCREATEPEN, offBmi), size)
        && Inside(sizeof(EMREXTCREATEPEN), p.elpNumEntries, 4, size);
}

bool CheckText(const BYTE* record, size_t size)
{
    auto t = Field<EMREXTTEXTOUTA>(record);
    uint64_t charSize = t.emr.iType == EMR_EXTTEXTOUTW ? 2 : 1;
    // Five wide characters take 10 bytes and their spacing array 20; a zero offDx means there is
    // no such array.
    return Inside(t.emrtext.offString, t.emrtext.nChars, charSize, size)
        && (t.emrtext.offDx == 0 || Inside(t.emrtext.offDx, t.emrtext.nChars, 4, size));
}

} // namespace platform
