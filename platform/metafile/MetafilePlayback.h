// One play of an enhanced metafile on a DC: the picture's own mapping and saved states, its object
// table, and a handler for each kind of record it plays (the record kinds table names them). The
// DC's mapping stays in force: the picture is placed through the DC's world transform.
#pragma once

#include <optional>
#include <vector>

#include "platform/metafile/EnhMetaFile.h"
#include "platform/metafile/EnhMetaFileInternal.h"
#include "platform/metafile/MetafileRecordKinds.h"
#include "platform/raster/DeviceContext.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/GdiConstants.h"
#include "platform/raster/Region.h"

namespace platform {

// The picture's own mapping, kept here so that the DC's stays as it is.
struct PageState {
    int mapMode = MM_TEXT;
    POINT windowOrg { 0, 0 };
    POINT viewportOrg { 0, 0 };
    SIZE windowExt { 1, 1 };
    SIZE viewportExt { 1, 1 };
    WorldTransform world;
};

class MetafilePlayback {
public:
    MetafilePlayback(HDC hdc, DeviceContext& dc, const EnhMetaFileObject& picture);
    // rect: logical units of the DC.
    BOOL Play(const RECT& rect);
    // To whole units, inside the raster's coordinate range.
    static LONG Rounded(double v);

    // Record handlers; each record has passed its kind's check.
    void PlayPoly(const MetafileRecord& r);
    void PlayPolyPoly(const MetafileRecord& r);
    // The path brackets, EMR_CLOSEFIGURE and the uses of a path.
    void PlayPathCall(const MetafileRecord& r);
    void PlaySelectClipPath(const MetafileRecord& r);
    void PlayMapMode(const MetafileRecord& r);
    void PlayWindowExtent(const MetafileRecord& r);
    void PlayViewportExtent(const MetafileRecord& r);
    void PlayWindowOrigin(const MetafileRecord& r);
    void PlayViewportOrigin(const MetafileRecord& r);
    // EMR_SCALEWINDOWEXTEX and EMR_SCALEVIEWPORTEXTEX.
    void PlayScaleExtent(const MetafileRecord& r);
    void PlayWorldTransform(const MetafileRecord& r);
    void PlayModifyWorldTransform(const MetafileRecord& r);
    void PlaySaveDC(const MetafileRecord& r);
    void PlayRestoreDC(const MetafileRecord& r);
    // A record of one 32-bit value handed to the DC setter `Set` (modes, colours, alignment).
    template <auto Set> void PlayDcValue(const MetafileRecord& r) { Set(m_hdc, r.Value()); }
    void PlayBrushOrigin(const MetafileRecord& r);
    void PlayMoveTo(const MetafileRecord& r);
    void PlayLineTo(const MetafileRecord& r);
    void PlaySetPixel(const MetafileRecord& r);
    // EMR_INTERSECTCLIPRECT and EMR_EXCLUDECLIPRECT.
    void PlayClipRect(const MetafileRecord& r);
    void PlayClipRegion(const MetafileRecord& r);
    void PlaySelectObject(const MetafileRecord& r);
    void PlaySelectPalette(const MetafileRecord& r);
    void PlayDeleteObject(const MetafileRecord& r);
    void PlayCreatePen(const MetafileRecord& r);
    void PlayExtCreatePen(const MetafileRecord& r);
    void PlayMiterLimit(const MetafileRecord& r);
    void PlayCreateBrush(const MetafileRecord& r);
    // EMR_CREATEMONOBRUSH and EMR_CREATEDIBPATTERNBRUSHPT.
    void PlayPatternBrush(const MetafileRecord& r);
    void PlayCreateFont(const MetafileRecord& r);
    void PlayCreatePalette(const MetafileRecord& r);
    void PlaySetPaletteEntries(const MetafileRecord& r);
    void PlayRealizePalette(const MetafileRecord& r);
    // EMR_RECTANGLE and EMR_ELLIPSE.
    void PlayBox(const MetafileRecord& r);
    void PlayRoundRect(const MetafileRecord& r);
    // EMR_ARC, EMR_CHORD, EMR_PIE and EMR_ARCTO.
    void PlayArc(const MetafileRecord& r);
    void PlayAngleArc(const MetafileRecord& r);
    // EMR_BITBLT and EMR_STRETCHBLT.
    void PlayBlit(const MetafileRecord& r);
    // EMR_SETDIBITSTODEVICE and EMR_STRETCHDIBITS.
    void PlayDibBits(const MetafileRecord& r);
    // EMR_EXTTEXTOUTA and EMR_EXTTEXTOUTW.
    void PlayText(const MetafileRecord& r);

private:
    void Place();
    void SetMapMode(int mode);
    void SetExtent(SIZE PageState::*member, SIZE extent);
    void FixIsotropic();
    HGDIOBJ Object(DWORD index) const;
    void Keep(DWORD index, HGDIOBJ object);
    void SelectClip(const BYTE* data, DWORD bytes, DWORD mode);
    // Joins the picture's region (device units of the DC) to the clip, inside the clip the DC had.
    void CombineClip(const Region& picture, DWORD mode);
    std::vector<POINT> Points(const BYTE* at, DWORD count, bool narrow) const;

    HDC m_hdc;
    DeviceContext& m_dc;
    const EnhMetaFileObject& m_picture;
    SIZE m_pixels {};
    SIZE m_millimeters {};
    WorldTransform m_placement; // picture device pixels to the DC's logical units
    WorldTransform m_outerWorld; // the DC's world transform when the play began
    DcAttributes m_start; // the DC's attributes then, for device positions
    std::optional<Region> m_metaClip;
    PageState m_page;
    std::vector<PageState> m_saved;
    std::vector<HGDIOBJ> m_objects;
};

} // namespace platform
