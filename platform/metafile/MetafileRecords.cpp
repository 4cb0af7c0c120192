/*
 * Decides whether the size, counts and offsets of one metafile record fit together. RecordIsSound
 * tests the header and the least size of the type first, then goes by type to the variable parts
 * and compares where they end with the record's size. The order matters, because counts are read
 * from the fixed part and later parts are placed by earlier counts. Only the layout is judged:
 * object indices, coordinates and the contents of bitmaps are left to whoever plays the record.
 */
#include "platform/metafile/MetafileRecords.h"

#include <cstdint>
#include <cstring>

namespace platform {

namespace {

    // Copies the value out, because a record in a byte buffer need not be aligned for T. The
    // caller must know that sizeof(T) bytes are there.
    template <class T> T Field(const BYTE* record)
    {
        T value;
        std::memcpy(&value, record, sizeof(T));
        return value;
    }

    // A part of `count` items of `itemSize` bytes at `offset` lies inside the record.
    bool Inside(uint64_t offset, uint64_t count, uint64_t itemSize, uint64_t size)
    {
        // An absent part passes whatever its offset says. Otherwise it must start behind the
        // 8-byte record header and end within the record: offset 28 with 3 items of 8 bytes needs
        // 52 bytes. Counts come from 32-bit fields, so the 64-bit product can't wrap to a small
        // number.
        return count == 0 || (offset >= sizeof(EMR) && offset + count * itemSize <= size);
    }

    // Relies on four DWORDs in a row, in the order header offset, header size, bits offset, bits
    // size. The record types that carry a DIB place them at different offsets, which the caller
    // gives.
    bool BitmapInside(const BYTE* record, size_t offsetOfOffsets, size_t size)
    {
        DWORD offBmi = Field<DWORD>(record + offsetOfOffsets);
        DWORD cbBmi = Field<DWORD>(record + offsetOfOffsets + 4);
        DWORD offBits = Field<DWORD>(record + offsetOfOffsets + 8);
        DWORD cbBits = Field<DWORD>(record + offsetOfOffsets + 12);
        return Inside(offBmi, cbBmi, 1, size) && Inside(offBits, cbBits, 1, size);
    }

    // No data at all is accepted, as a clip record without a region has none. Otherwise the
    // header's count must fit the bytes at hand: 2 rectangles need 32 + 2 * 16 = 64.
    bool RegionInside(const BYTE* data, uint64_t bytes)
    {
        if (bytes == 0)
            return true;
        if (bytes < sizeof(RGNDATAHEADER))
            return false;
        auto header = Field<RGNDATAHEADER>(data);
        return header.dwSize == sizeof(RGNDATAHEADER) && header.iType == RDH_RECTANGLES
            && sizeof(RGNDATAHEADER) + uint64_t(header.nCount) * sizeof(RECT) <= bytes;
    }

    // Gives the bytes a type needs before its variable parts. Types with equal layouts share a
    // struct, so a struct's name doesn't always match the record; a type that isn't listed needs
    // only the header.
    size_t MinimumSize(DWORD type)
    {
        switch (type) {
        case EMR_HEADER:
            return EnhMetaHeaderBaseSize;
        case EMR_POLYBEZIER:
        case EMR_POLYGON:
        case EMR_POLYLINE:
        case EMR_POLYBEZIERTO:
        case EMR_POLYLINETO:
        case EMR_POLYBEZIER16:
        case EMR_POLYGON16:
        case EMR_POLYLINE16:
        case EMR_POLYBEZIERTO16:
        case EMR_POLYLINETO16:
            return sizeof(EMRPOLYLINE);
        case EMR_POLYPOLYLINE:
        case EMR_POLYPOLYGON:
        case EMR_POLYPOLYLINE16:
        case EMR_POLYPOLYGON16:
            return sizeof(EMRPOLYPOLYLINE);
        case EMR_SETWINDOWEXTEX:
        case EMR_SETWINDOWORGEX:
        case EMR_SETVIEWPORTEXTEX:
        case EMR_SETVIEWPORTORGEX:
        case EMR_SETBRUSHORGEX:
        case EMR_OFFSETCLIPRGN:
        case EMR_MOVETOEX:
        case EMR_LINETO:
            return sizeof(EMRSETVIEWPORTORGEX);
        case EMR_EOF:
            // The end record closes with a DWORD that repeats its size, behind any palette
            // entries, hence the 4 bytes on top of the struct.
            return sizeof(EMREOF) + 4;
        case EMR_SETPIXELV:
            return sizeof(EMRSETPIXELV);
        case EMR_SETMAPPERFLAGS:
        case EMR_SETMAPMODE:
        case EMR_SETBKMODE:
        case EMR_SETPOLYFILLMODE:
        case EMR_SETROP2:
        case EMR_SETSTRETCHBLTMODE:
        case EMR_SETTEXTALIGN:
        case EMR_SETTEXTCOLOR:
        case EMR_SETBKCOLOR:
        case EMR_RESTOREDC:
        case EMR_SELECTOBJECT:
        case EMR_DELETEOBJECT:
        case EMR_SELECTPALETTE:
        case EMR_GDICOMMENT:
            return sizeof(EMRSETMAPMODE);
        case EMR_EXCLUDECLIPRECT:
        case EMR_INTERSECTCLIPRECT:
        case EMR_ELLIPSE:
        case EMR_RECTANGLE:
            return sizeof(EMRRECTANGLE);
        case EMR_SCALEVIEWPORTEXTEX:
        case EMR_SCALEWINDOWEXTEX:
            return sizeof(EMRSCALEVIEWPORTEXTEX);
        case EMR_SETWORLDTRANSFORM:
            return sizeof(EMRSETWORLDTRANSFORM);
        case EMR_MODIFYWORLDTRANSFORM:
            return sizeof(EMRMODIFYWORLDTRANSFORM);
        case EMR_CREATEPEN:
            return sizeof(EMRCREATEPEN);
        case EMR_CREATEBRUSHINDIRECT:
            return sizeof(EMRCREATEBRUSHINDIRECT);
        case EMR_ROUNDRECT:
            return sizeof(EMRROUNDRECT);
        case EMR_ARC:
        case EMR_CHORD:
        case EMR_PIE:
        case EMR_ARCTO:
            return sizeof(EMRARC);
        case EMR_CREATEPALETTE:
            return sizeof(EMRCREATEPALETTE);
        case EMR_SETPALETTEENTRIES:
            return sizeof(EMRSETPALETTEENTRIES);
        case EMR_FILLRGN:
            return sizeof(EMRFILLRGN);
        case EMR_EXTSELECTCLIPRGN:
            return sizeof(EMREXTSELECTCLIPRGN);
        case EMR_BITBLT:
            return sizeof(EMRBITBLT);
        case EMR_STRETCHBLT:
            return sizeof(EMRSTRETCHBLT);
        case EMR_SETDIBITSTODEVICE:
            return sizeof(EMRSETDIBITSTODEVICE);
        case EMR_STRETCHDIBITS:
            return sizeof(EMRSTRETCHDIBITS);
        case EMR_EXTCREATEFONTINDIRECTW:
            return sizeof(EMREXTCREATEFONTINDIRECTW);
        case EMR_EXTTEXTOUTA:
        case EMR_EXTTEXTOUTW:
            return sizeof(EMREXTTEXTOUTA);
        case EMR_CREATEMONOBRUSH:
        case EMR_CREATEDIBPATTERNBRUSHPT:
            return sizeof(EMRCREATEDIBPATTERNBRUSHPT);
        case EMR_EXTCREATEPEN:
            return sizeof(EMREXTCREATEPEN);
        default:
            return sizeof(EMR);
        }
    }

} // namespace

bool RecordIsSound(const BYTE* record, size_t size)
{
    // The type and size can be read only once 8 bytes are known to be there. Records are made of
    // whole DWORDs, so any other length is refused.
    if (size < sizeof(EMR) || size % 4 != 0)
        return false;
    auto emr = Field<EMR>(record);
    // The size in the record must equal the one the caller measured. The least size is tested
    // ahead of the switch because the cases copy fixed fields without testing again.
    if (emr.nSize != size || size < MinimumSize(emr.iType))
        return false;
    switch (emr.iType) {
    case EMR_HEADER: {
        auto h = Field<ENHMETAHEADER>(record);
        return h.dSignature == ENHMETA_SIGNATURE && Inside(h.offDescription, h.nDescription, 2, size);
    }
    case EMR_POLYBEZIER:
    case EMR_POLYGON:
    case EMR_POLYLINE:
    case EMR_POLYBEZIERTO:
    case EMR_POLYLINETO:
        return Inside(sizeof(EMRPOLYLINE), Field<EMRPOLYLINE>(record).cptl, sizeof(POINTL), size);
    case EMR_POLYBEZIER16:
    case EMR_POLYGON16:
    case EMR_POLYLINE16:
    case EMR_POLYBEZIERTO16:
    case EMR_POLYLINETO16:
        // The 16-bit kinds have the same fixed part but points of 4 bytes instead of 8, so the
        // same count needs half the space.
        return Inside(sizeof(EMRPOLYLINE16), Field<EMRPOLYLINE16>(record).cpts, sizeof(POINTS), size);
    case EMR_POLYPOLYLINE:
    case EMR_POLYPOLYGON:
    case EMR_POLYPOLYLINE16:
    case EMR_POLYPOLYGON16: {
        auto p = Field<EMRPOLYPOLYLINE>(record);
        // The 16-bit types have the higher numbers, so one comparison tells the point size for all
        // four.
        uint64_t pointSize = emr.iType >= EMR_POLYPOLYLINE16 ? sizeof(POINTS) : sizeof(POINTL);
        uint64_t countsEnd = sizeof(EMRPOLYPOLYLINE) + uint64_t(p.nPolys) * 4;
        // The counts must be known to lie inside the record before the loop below reads them, and
        // their end is where the points start.
        if (!Inside(sizeof(EMRPOLYPOLYLINE), p.nPolys, 4, size)
            || !Inside(countsEnd, p.cptl, pointSize, size))
            return false;
        uint64_t total = 0;
        for (DWORD i = 0; i < p.nPolys; ++i)
            total += Field<DWORD>(record + sizeof(EMRPOLYPOLYLINE) + size_t(i) * 4);
        // The polygons may not use more points than the record holds: counts of 3 and 4 pass with
        // cptl 7 and fail with 6. Points left over are allowed.
        return total <= p.cptl;
    }
    case EMR_EOF: {
        auto e = Field<EMREOF>(record);
        // The closing DWORD is kept out of the space for palette entries. The least size includes
        // it, so the subtraction can't go below zero.
        return Inside(e.offPalEntries, e.nPalEntries, sizeof(PALETTEENTRY), size - 4);
    }
    case EMR_GDICOMMENT:
        // A comment record is a header, a byte count and the bytes; the count sits where
        // EMRSETMAPMODE has iMode.
        return Inside(sizeof(EMRSETMAPMODE), Field<EMRSETMAPMODE>(record).iMode, 1, size);
    case EMR_CREATEPALETTE:
        return Inside(sizeof(EMRCREATEPALETTE), Field<EMRCREATEPALETTE>(record).palNumEntries,
            sizeof(PALETTEENTRY), size);
    case EMR_SETPALETTEENTRIES:
        return Inside(sizeof(EMRSETPALETTEENTRIES), Field<EMRSETPALETTEENTRIES>(record).cEntries,
            sizeof(PALETTEENTRY), size);
    case EMR_FILLRGN: {
        auto f = Field<EMRFILLRGN>(record);
        // The region's bytes must lie in the record before its header is read, so the order of the
        // two tests matters.
        return Inside(sizeof(EMRFILLRGN), f.cbRgnData, 1, size)
            && RegionInside(record + sizeof(EMRFILLRGN), f.cbRgnData);
    }
    case EMR_EXTSELECTCLIPRGN: {
        auto c = Field<EMREXTSELECTCLIPRGN>(record);
        return Inside(sizeof(EMREXTSELECTCLIPRGN), c.cbRgnData, 1, size)
            && RegionInside(record + sizeof(EMREXTSELECTCLIPRGN), c.cbRgnData);
    }
    case EMR_BITBLT:
    case EMR_STRETCHBLT:
        return BitmapInside(record, offsetof(EMRBITBLT, offBmiSrc), size);
    case EMR_SETDIBITSTODEVICE:
        return BitmapInside(record, offsetof(EMRSETDIBITSTODEVICE, offBmiSrc), size);
    case EMR_STRETCHDIBITS:
        return BitmapInside(record, offsetof(EMRSTRETCHDIBITS, offBmiSrc), size);
    case EMR_CREATEMONOBRUSH:
    case EMR_CREATEDIBPATTERNBRUSHPT:
        return BitmapInside(record, offsetof(EMRCREATEDIBPATTERNBRUSHPT, offBmi), size);
    case EMR_EXTCREATEPEN: {
        auto p = Field<EMREXTCREATEPEN>(record);
        // A pen has two variable parts, the DIB of a patterned pen and the 4-byte style entries
        // behind the fixed part; either may be absent.
        return BitmapInside(record, offsetof(EMREXTCREATEPEN, offBmi), size)
            && Inside(sizeof(EMREXTCREATEPEN), p.elpNumEntries, 4, size);
    }
    case EMR_EXTTEXTOUTA:
    case EMR_EXTTEXTOUTW: {
        auto t = Field<EMREXTTEXTOUTA>(record);
        uint64_t charSize = emr.iType == EMR_EXTTEXTOUTW ? 2 : 1;
        // Both text types share one struct and differ in character size. A spacing offset of 0
        // means that none is stored; otherwise there must be one 4-byte advance for each
        // character.
        return Inside(t.emrtext.offString, t.emrtext.nChars, charSize, size)
            && (t.emrtext.offDx == 0 || Inside(t.emrtext.offDx, t.emrtext.nChars, 4, size));
    }
    default:
        // Types without a case have no variable part tested here; for them the header and least
        // size decide, and an unknown type passes with a sound header alone.
        return true;
    }
}

} // namespace platform
