/*
 * Ties record types to their least size, their check and their playback handler, and judges single
 * records by that table. FindRecordKind turns a type into its row through an index built once from
 * the table, so a lookup costs one array access. RecordIsSound reads the type and size at the
 * record's start, finds the row, and runs the row's check only after the least size is met. The
 * handlers are member pointers of MetafilePlayback; they are only stored here, not called.
 */
#include "platform/metafile/MetafileRecordKinds.h"

#include <algorithm>
#include <array>

#include "platform/metafile/MetafilePlayback.h"
#include "platform/metafile/MetafileRecordChecks.h"
#include "platform/raster/DeviceContext.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/text/TextOut.h"

namespace platform {

namespace {

    using P = MetafilePlayback;

    // The order of the rows is free, since lookups go through an index by type, but a type must
    // appear once: a second row would silently replace the first. A row's least size has to cover
    // the fixed fields its check reads. Many records borrow a struct of the same shape:
    // EMRSETVIEWPORTORGEX stands for two 32-bit values, EMRSETMAPMODE for one. Where kinds share a
    // handler, the handler can tell them apart by the type in the MetafileRecord it is given. Rows
    // without a handler still have their size tested.
    constexpr MetafileRecordKind Kinds[] = {
        { EMR_HEADER, EnhMetaHeaderBaseSize, CheckHeader, nullptr },
        { EMR_POLYBEZIER, sizeof(EMRPOLYLINE), CheckPoly, &P::PlayPoly },
        { EMR_POLYGON, sizeof(EMRPOLYLINE), CheckPoly, &P::PlayPoly },
        { EMR_POLYLINE, sizeof(EMRPOLYLINE), CheckPoly, &P::PlayPoly },
        { EMR_POLYBEZIERTO, sizeof(EMRPOLYLINE), CheckPoly, &P::PlayPoly },
        { EMR_POLYLINETO, sizeof(EMRPOLYLINE), CheckPoly, &P::PlayPoly },
        { EMR_POLYPOLYLINE, sizeof(EMRPOLYPOLYLINE), CheckPolyPoly, &P::PlayPolyPoly },
        { EMR_POLYPOLYGON, sizeof(EMRPOLYPOLYLINE), CheckPolyPoly, &P::PlayPolyPoly },
        { EMR_SETWINDOWEXTEX, sizeof(EMRSETVIEWPORTORGEX), nullptr, &P::PlayWindowExtent },
        { EMR_SETWINDOWORGEX, sizeof(EMRSETVIEWPORTORGEX), nullptr, &P::PlayWindowOrigin },
        { EMR_SETVIEWPORTEXTEX, sizeof(EMRSETVIEWPORTORGEX), nullptr, &P::PlayViewportExtent },
        { EMR_SETVIEWPORTORGEX, sizeof(EMRSETVIEWPORTORGEX), nullptr, &P::PlayViewportOrigin },
        { EMR_SETBRUSHORGEX, sizeof(EMRSETVIEWPORTORGEX), nullptr, &P::PlayBrushOrigin },
        // The player stops at the end record.
        { EMR_EOF, sizeof(EMREOF) + 4, CheckEof, nullptr },
        { EMR_SETPIXELV, sizeof(EMRSETPIXELV), nullptr, &P::PlaySetPixel },
        { EMR_SETMAPPERFLAGS, sizeof(EMRSETMAPMODE), nullptr, nullptr },
        { EMR_SETMAPMODE, sizeof(EMRSETMAPMODE), nullptr, &P::PlayMapMode },
        { EMR_SETBKMODE, sizeof(EMRSETMAPMODE), nullptr, &P::PlayDcValue<SetBkMode> },
        { EMR_SETPOLYFILLMODE, sizeof(EMRSETMAPMODE), nullptr, &P::PlayDcValue<SetPolyFillMode> },
        { EMR_SETROP2, sizeof(EMRSETMAPMODE), nullptr, &P::PlayDcValue<SetROP2> },
        { EMR_SETSTRETCHBLTMODE, sizeof(EMRSETMAPMODE), nullptr, &P::PlayDcValue<SetStretchBltMode> },
        { EMR_SETTEXTALIGN, sizeof(EMRSETMAPMODE), nullptr, &P::PlayDcValue<SetTextAlign> },
        { EMR_SETTEXTCOLOR, sizeof(EMRSETMAPMODE), nullptr, &P::PlayDcValue<SetTextColor> },
        { EMR_SETBKCOLOR, sizeof(EMRSETMAPMODE), nullptr, &P::PlayDcValue<SetBkColor> },
        { EMR_OFFSETCLIPRGN, sizeof(EMRSETVIEWPORTORGEX), nullptr, nullptr },
        { EMR_MOVETOEX, sizeof(EMRSETVIEWPORTORGEX), nullptr, &P::PlayMoveTo },
        { EMR_EXCLUDECLIPRECT, sizeof(EMRRECTANGLE), nullptr, &P::PlayClipRect },
        { EMR_INTERSECTCLIPRECT, sizeof(EMRRECTANGLE), nullptr, &P::PlayClipRect },
        { EMR_SCALEVIEWPORTEXTEX, sizeof(EMRSCALEVIEWPORTEXTEX), nullptr, &P::PlayScaleExtent },
        { EMR_SCALEWINDOWEXTEX, sizeof(EMRSCALEVIEWPORTEXTEX), nullptr, &P::PlayScaleExtent },
        { EMR_SAVEDC, sizeof(EMR), nullptr, &P::PlaySaveDC },
        { EMR_RESTOREDC, sizeof(EMRSETMAPMODE), nullptr, &P::PlayRestoreDC },
        { EMR_SETWORLDTRANSFORM, sizeof(EMRSETWORLDTRANSFORM), nullptr, &P::PlayWorldTransform },
        { EMR_MODIFYWORLDTRANSFORM, sizeof(EMRMODIFYWORLDTRANSFORM), nullptr, &P::PlayModifyWorldTransform },
        { EMR_SELECTOBJECT, sizeof(EMRSETMAPMODE), nullptr, &P::PlaySelectObject },
        { EMR_CREATEPEN, sizeof(EMRCREATEPEN), nullptr, &P::PlayCreatePen },
        { EMR_CREATEBRUSHINDIRECT, sizeof(EMRCREATEBRUSHINDIRECT), nullptr, &P::PlayCreateBrush },
        { EMR_DELETEOBJECT, sizeof(EMRSETMAPMODE), nullptr, &P::PlayDeleteObject },
        { EMR_ANGLEARC, sizeof(EMRANGLEARC), nullptr, &P::PlayAngleArc },
        { EMR_ELLIPSE, sizeof(EMRRECTANGLE), nullptr, &P::PlayBox },
        { EMR_RECTANGLE, sizeof(EMRRECTANGLE), nullptr, &P::PlayBox },
        { EMR_ROUNDRECT, sizeof(EMRROUNDRECT), nullptr, &P::PlayRoundRect },
        { EMR_ARC, sizeof(EMRARC), nullptr, &P::PlayArc },
        { EMR_CHORD, sizeof(EMRARC), nullptr, &P::PlayArc },
        { EMR_PIE, sizeof(EMRARC), nullptr, &P::PlayArc },
        { EMR_SELECTPALETTE, sizeof(EMRSETMAPMODE), nullptr, &P::PlaySelectPalette },
        { EMR_CREATEPALETTE, sizeof(EMRCREATEPALETTE), CheckCreatePalette, &P::PlayCreatePalette },
        { EMR_SETPALETTEENTRIES, sizeof(EMRSETPALETTEENTRIES), CheckSetPaletteEntries,
            &P::PlaySetPaletteEntries },
        { EMR_REALIZEPALETTE, sizeof(EMR), nullptr, &P::PlayRealizePalette },
        { EMR_LINETO, sizeof(EMRSETVIEWPORTORGEX), nullptr, &P::PlayLineTo },
        { EMR_ARCTO, sizeof(EMRARC), nullptr, &P::PlayArc },
        { EMR_SETMITERLIMIT, sizeof(EMRSETMAPMODE), nullptr, &P::PlayMiterLimit },
        { EMR_BEGINPATH, sizeof(EMR), nullptr, &P::PlayPathCall },
        { EMR_ENDPATH, sizeof(EMR), nullptr, &P::PlayPathCall },
        { EMR_CLOSEFIGURE, sizeof(EMR), nullptr, &P::PlayPathCall },
        { EMR_FILLPATH, sizeof(EMRFILLPATH), nullptr, &P::PlayPathCall },
        { EMR_STROKEANDFILLPATH, sizeof(EMRFILLPATH), nullptr, &P::PlayPathCall },
        { EMR_STROKEPATH, sizeof(EMRFILLPATH), nullptr, &P::PlayPathCall },
        { EMR_FLATTENPATH, sizeof(EMR), nullptr, &P::PlayPathCall },
        { EMR_WIDENPATH, sizeof(EMR), nullptr, &P::PlayPathCall },
        { EMR_SELECTCLIPPATH, sizeof(EMRSETMAPMODE), nullptr, &P::PlaySelectClipPath },
        { EMR_ABORTPATH, sizeof(EMR), nullptr, &P::PlayPathCall },
        { EMR_GDICOMMENT, sizeof(EMRSETMAPMODE), CheckComment, nullptr },
        { EMR_FILLRGN, sizeof(EMRFILLRGN), CheckFillRegion, nullptr },
        { EMR_EXTSELECTCLIPRGN, sizeof(EMREXTSELECTCLIPRGN), CheckClipRegion, &P::PlayClipRegion },
        { EMR_BITBLT, sizeof(EMRBITBLT), CheckBlit, &P::PlayBlit },
        { EMR_STRETCHBLT, sizeof(EMRSTRETCHBLT), CheckBlit, &P::PlayBlit },
        { EMR_SETDIBITSTODEVICE, sizeof(EMRSETDIBITSTODEVICE), CheckSetDIBitsToDevice, &P::PlayDibBits },
        { EMR_STRETCHDIBITS, sizeof(EMRSTRETCHDIBITS), CheckStretchDIBits, &P::PlayDibBits },
        { EMR_EXTCREATEFONTINDIRECTW, sizeof(EMREXTCREATEFONTINDIRECTW), nullptr, &P::PlayCreateFont },
        { EMR_EXTTEXTOUTA, sizeof(EMREXTTEXTOUTA), CheckText, &P::PlayText },
        { EMR_EXTTEXTOUTW, sizeof(EMREXTTEXTOUTA), CheckText, &P::PlayText },
        // The 16-bit forms: their own fixed parts, then points of two 16-bit coordinates.
        { EMR_POLYBEZIER16, sizeof(EMRPOLYLINE16), CheckPoly16, &P::PlayPoly },
        { EMR_POLYGON16, sizeof(EMRPOLYLINE16), CheckPoly16, &P::PlayPoly },
        { EMR_POLYLINE16, sizeof(EMRPOLYLINE16), CheckPoly16, &P::PlayPoly },
        { EMR_POLYBEZIERTO16, sizeof(EMRPOLYLINE16), CheckPoly16, &P::PlayPoly },
        { EMR_POLYLINETO16, sizeof(EMRPOLYLINE16), CheckPoly16, &P::PlayPoly },
        { EMR_POLYPOLYLINE16, sizeof(EMRPOLYPOLYLINE16), CheckPolyPoly, &P::PlayPolyPoly },
        { EMR_POLYPOLYGON16, sizeof(EMRPOLYPOLYLINE16), CheckPolyPoly, &P::PlayPolyPoly },
        { EMR_CREATEMONOBRUSH, sizeof(EMRCREATEDIBPATTERNBRUSHPT), CheckPatternBrush, &P::PlayPatternBrush },
        { EMR_CREATEDIBPATTERNBRUSHPT, sizeof(EMRCREATEDIBPATTERNBRUSHPT), CheckPatternBrush,
            &P::PlayPatternBrush },
        { EMR_EXTCREATEPEN, sizeof(EMREXTCREATEPEN), CheckExtCreatePen, &P::PlayExtCreatePen },
    };

    // Taken from the table at compile time, so a new row with a higher type widens the index by
    // itself. The highest type here is EMR_EXTCREATEPEN, 95, which gives an index of 96 slots, 0
    // to 95.
    constexpr DWORD LastType = std::max_element(
        std::begin(Kinds), std::end(Kinds), [](auto& a, auto& b) { return a.type < b.type; }) -> type;

} // namespace

const MetafileRecordKind* FindRecordKind(DWORD type)
{
    // Built on the first call; the language makes that initialisation happen once even when
    // threads race for it. The slots point into Kinds, which lives as long as the program, so
    // callers may keep the returned pointer. Types without a row keep the null from the empty
    // braces.
    static const auto byType = [] {
        std::array<const MetafileRecordKind*, LastType + 1> index {};
        for (const MetafileRecordKind& kind : Kinds)
            index[kind.type] = &kind;
        return index;
    }();
    // The type comes from the picture's bytes and can be any DWORD, so it is compared with the
    // length before it is used as an index. Type 96 gives null here, just as a gap inside the
    // table does.
    return type < byType.size() ? byType[type] : nullptr;
}

bool RecordIsSound(const BYTE* record, size_t size)
{
    // The first test must come before the copy below, which reads the 8 bytes of type and size.
    // Records are made of whole DWORDs, so a size of 10 is refused and 12 goes on.
    if (size < sizeof(EMR) || size % 4 != 0)
        return false;
    EMR emr;
    std::memcpy(&emr, record, sizeof(emr));
    // The size written in the record must be exactly the size the caller passed. From here on the
    // checks can take `size` as the record's own length.
    if (emr.nSize != size)
        return false;
    const MetafileRecordKind* kind = FindRecordKind(emr.iType);
    // Evaluation stops at the first failure, so a check runs only once the fixed part it reads is
    // known to be there. An EMR_LINETO of 12 bytes fails, since its point needs 16; an EMR_SAVEDC
    // of 8 bytes passes on its size alone. A type without a row passes too.
    return !kind || (size >= kind->minimumSize && (!kind->check || kind->check(record, size)));
}

} // namespace platform
