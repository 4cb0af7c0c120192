/*
 * Answers questions about the font selected in a device context. The calls look up the context,
 * obtain its realized font and, where they report sizes, convert device pixels to logical units
 * with the context's attributes. DeviceTextMetrics fills a whole record in pixels, which
 * GetTextMetrics then converts. A bad handle or rejected argument sets the last error before the
 * caller's buffer is touched.
 */
#include "platform/text/TextMetrics.h"

#include <algorithm>
#include <cstring>

#include "platform/base/LastError.h"
#include "platform/raster/DeviceContext.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/text/Font.h"
#include "platform/text/FontFace.h"
#include "platform/text/FontInternal.h"
#include "platform/text/FontMapper.h"
#include "platform/text/GlyphCache.h"
#include "platform/text/TextMetricsInternal.h"
#include "platform/text/TextRender.h"

namespace platform {

TEXTMETRICA DeviceTextMetrics(const FontChoice& choice, const FontMetrics& m, const LOGFONTA& log)
{
    TEXTMETRICA tm {};
    tm.tmHeight = m.height;
    tm.tmAscent = m.ascent;
    tm.tmDescent = m.descent;
    tm.tmInternalLeading = m.internalLeading;
    tm.tmExternalLeading = m.externalLeading;
    tm.tmAveCharWidth = m.averageWidth;
    tm.tmMaxCharWidth = m.maxWidth;
    tm.tmWeight = choice.weight;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 32;
    tm.tmLastChar = 255;
    tm.tmBreakChar = 32;
    tm.tmUnderlined = log.lfUnderline ? 255 : 0;
    tm.tmStruckOut = log.lfStrikeOut ? 255 : 0;
    tm.tmPitchAndFamily = FF_SWISS | TMPF_FIXED_PITCH;
    // Without a face the values above stand: an upright swiss font of variable pitch, characters
    // 32 to 255.
    if (choice.face) {
        const FaceDescription& d = choice.face->Description();
        tm.tmFirstChar = d.firstChar;
        tm.tmLastChar = d.lastChar;
        tm.tmItalic = d.italic || choice.slanted ? 255 : 0;
        tm.tmCharSet = choice.face->CharSet();
        // Keeps the family and rebuilds the pitch bit from fixedPitch, because its sense is
        // inverted here: 0x12 on a variable-pitch face becomes 0x11, then 0x17 once the TrueType
        // bits are added.
        tm.tmPitchAndFamily = BYTE((d.pitchAndFamily & 0xF0) | (d.fixedPitch ? 0 : TMPF_FIXED_PITCH));
        if (choice.face->fontType == TRUETYPE_FONTTYPE)
            tm.tmPitchAndFamily |= TMPF_VECTOR | TMPF_TRUETYPE;
    }
    // The character just before the first one, such as 31 for 32; a first character of 0 stays 0
    // instead of wrapping to 255.
    tm.tmDefaultChar = tm.tmFirstChar > 0 ? BYTE(tm.tmFirstChar - 1) : 0;
    return tm;
}

} // namespace platform

using platform::LookupDC;

BOOL GetTextMetrics(HDC hdc, LPTEXTMETRICA metrics)
{
    auto dc = LookupDC(hdc);
    if (!dc || !metrics) {
        SetLastError(dc ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    auto realized = platform::SelectedFont(*dc);
    TEXTMETRICA tm = platform::DeviceTextMetrics(
        realized.choice, realized.font->Metrics(), platform::SelectedFontObject(*dc)->m_log);
    const platform::DcAttributes& a = dc->m_attributes;
    // Only lengths are converted, vertical ones here and horizontal ones below; weight, aspect and
    // character codes have no unit to convert.
    for (LONG* v :
        { &tm.tmHeight, &tm.tmAscent, &tm.tmDescent, &tm.tmInternalLeading, &tm.tmExternalLeading })
        *v = platform::LogicalHeight(a, *v);
    for (LONG* v : { &tm.tmAveCharWidth, &tm.tmMaxCharWidth, &tm.tmOverhang })
        *v = platform::LogicalWidth(a, *v);
    *metrics = tm;
    return TRUE;
}

BOOL GetTextExtentPoint32(HDC hdc, LPCSTR text, int count, LPSIZE size)
{
    auto dc = LookupDC(hdc);
    if (!dc || !size || count < 0 || (count && !text)) {
        SetLastError(dc ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    auto realized = platform::SelectedFont(*dc);
    const platform::DcAttributes& a = dc->m_attributes;
    // The run is summed in pixels and converted once, so the result can differ from adding up
    // GetCharWidth32's separately converted widths.
    size->cx = platform::LogicalWidth(a, platform::RunWidth(*realized.font, text, count));
    size->cy = platform::LogicalHeight(a, realized.font->Metrics().height);
    return TRUE;
}

BOOL GetTextExtentPoint(HDC dc, LPCSTR text, int count, LPSIZE size)
{
    return GetTextExtentPoint32(dc, text, count, size);
}

BOOL GetCharWidth32(HDC hdc, UINT first, UINT last, LPINT widths)
{
    auto dc = LookupDC(hdc);
    // The range is inclusive and must fit a BYTE. The caller's array needs last - first + 1
    // entries: 6 for 65 to 70.
    if (!dc || !widths || first > last || last > 255) {
        SetLastError(dc ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    auto realized = platform::SelectedFont(*dc);
    for (UINT c = first; c <= last; ++c)
        widths[c - first] = platform::LogicalWidth(dc->m_attributes, realized.font->Advance(BYTE(c)));
    return TRUE;
}

BOOL GetCharWidth(HDC dc, UINT first, UINT last, LPINT widths)
{
    return GetCharWidth32(dc, first, last, widths);
}

int GetTextFace(HDC hdc, int count, LPSTR name)
{
    auto dc = LookupDC(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    auto realized = platform::SelectedFont(*dc);
    std::string face = realized.choice.face ? realized.choice.face->family : std::string();
    // A null buffer asks for the size needed, terminator included, whatever count says: 6 for
    // "Arial", 1 when there is no face.
    if (!name)
        return int(face.size()) + 1;
    // Has to come before count - 1 is turned into a size_t, where a negative value would become
    // huge.
    if (count <= 0)
        return 0;
    // Cuts the name to leave room for the terminator: a count of 4 turns "Arial" into "Ari" and
    // answers 4.
    size_t n = std::min(face.size(), size_t(count - 1));
    std::memcpy(name, face.data(), n);
    name[n] = 0;
    return int(n) + 1;
}
