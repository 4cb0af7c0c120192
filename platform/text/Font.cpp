/*
 * Makes logical fonts into GDI objects and finds the real font a device context draws with.
 * Creation only stores the LOGFONTA; matching waits until SelectedFont converts its size to device
 * units and calls Realize, which asks the mapper and the glyph cache. Each FontObject remembers
 * its last realization under a mutex and reuses it while size, smoothing and the catalogue's
 * generation stay the same. The stock fonts are registered during static initialization.
 */
#include "platform/text/Font.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/base/LastError.h"
#include "platform/base/Strings.h"
#include "platform/raster/Coordinates.h"
#include "platform/raster/CoordinatesInternal.h"
#include "platform/raster/DeviceContext.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/GdiConstants.h"
#include "platform/raster/GdiObjectInternal.h"
#include "platform/raster/StockObjects.h"
#include "platform/raster/StockObjectsInternal.h"
#include "platform/text/FontCatalog.h"
#include "platform/text/FontInternal.h"
#include "platform/text/FontMapper.h"
#include "platform/text/GlyphCache.h"

namespace platform {

namespace {

    LOGFONTA StockLog(LONG height, LONG weight, BYTE pitchAndFamily, const char* face)
    {
        LOGFONTA log {};
        log.lfHeight = height;
        log.lfWeight = weight;
        log.lfCharSet = ANSI_CHARSET;
        log.lfPitchAndFamily = pitchAndFamily;
        lstrcpyn(log.lfFaceName, face, LF_FACESIZE);
        return log;
    }

    // The stock fonts exist before the first device context, which holds SYSTEM_FONT.
    const bool StockFontsRegistered = [] {
        RegisterStockObject(SYSTEM_FONT,
            std::make_shared<FontObject>(StockLog(16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, "System")));
        RegisterStockObject(ANSI_VAR_FONT,
            std::make_shared<FontObject>(
                StockLog(12, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif")));
        RegisterStockObject(ANSI_FIXED_FONT,
            std::make_shared<FontObject>(StockLog(12, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Courier")));
        RegisterStockObject(DEFAULT_GUI_FONT,
            std::make_shared<FontObject>(StockLog(-11, FW_NORMAL, DEFAULT_PITCH, "MS Shell Dlg")));
        // Must follow the registration of SYSTEM_FONT, which it looks up.
        SetDefaultFont(StockObject(SYSTEM_FONT));
        return true;
    }();

    bool AsksForAntialiasing(BYTE quality)
    {
        return quality == ANTIALIASED_QUALITY || quality == CLEARTYPE_QUALITY;
    }

} // namespace

FontObject::FontObject(const LOGFONTA& log)
    : m_log(log)
{
}

DWORD FontObject::Type() const
{
    return OBJ_FONT;
}

int FontObject::Describe(int size, void* buffer) const
{
    // Without a buffer the answer is the size needed; otherwise as much of the LOGFONTA as fits is
    // copied, and its byte count returned.
    if (!buffer)
        return int(sizeof(LOGFONTA));
    int n = std::min<int>(size, int(sizeof(LOGFONTA)));
    if (n <= 0)
        return 0;
    std::memcpy(buffer, &m_log, size_t(n));
    return n;
}

FontObject::Realization FontObject::Realize(LONG deviceHeight, LONG deviceWidth, bool antialiased) const
{
    // Read before mapping, so if the catalogue changes meanwhile the result carries the older
    // number and the next call maps again.
    unsigned generation = FontCatalog::Instance().Generation();
    std::lock_guard lock(m_mutex);
    // A realization without a font is not reused; the next call tries again.
    if (m_last.font && m_last.generation == generation && m_last.deviceHeight == deviceHeight
        && m_last.deviceWidth == deviceWidth && m_last.antialiased == antialiased)
        return m_last;
    Realization r;
    r.generation = generation;
    r.deviceHeight = deviceHeight;
    r.deviceWidth = deviceWidth;
    r.antialiased = antialiased;
    r.choice = MapFont(m_log, deviceHeight, deviceWidth);
    r.font = CachedFont(r.choice, antialiased);
    m_last = r;
    return r;
}

std::shared_ptr<FontObject> LookupFont(HGDIOBJ handle)
{
    return GdiObjectAs<FontObject>(handle);
}

std::shared_ptr<FontObject> SelectedFontObject(const DeviceContext& dc)
{
    // Falls back to SYSTEM_FONT when the attributes hold no font, so callers need not test for
    // null.
    auto font = std::dynamic_pointer_cast<FontObject>(dc.m_attributes.font);
    return font ? font : std::static_pointer_cast<FontObject>(StockObject(SYSTEM_FONT));
}

FontObject::Realization SelectedFont(const DeviceContext& dc)
{
    auto font = SelectedFontObject(dc);
    const DcAttributes& a = dc.m_attributes;
    // Logical sizes beyond the drawing coordinates' 27 bits are taken as that large.
    auto limited = [](LONG v) { return LONG(std::min<long>(std::labs(long(v)), 1L << 27)); };
    // The size is converted as a magnitude and the sign restored after, because it carries
    // meaning: a negative lfHeight asks for a character height, a positive one for a cell height.
    // Where 11 units make 11 pixels, -11 gives -11.
    LONG height = LogicalHeightToDevice(a, limited(font->m_log.lfHeight));
    if (font->m_log.lfHeight < 0)
        height = -height;
    LONG width = LogicalWidthToDevice(a, limited(font->m_log.lfWidth));
    // Smoothing needs both the font's request and a target of at least 16 bits per pixel.
    bool antialiased = AsksForAntialiasing(font->m_log.lfQuality) && dc.Target().BitsPerPixel() >= 16;
    return font->Realize(height, width, antialiased);
}

} // namespace platform

HFONT CreateFontIndirect(const LOGFONTA* font)
{
    if (!font) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    LOGFONTA log = *font;
    // The caller's array may be filled without a terminator; ending the copy here keeps later
    // string reads inside it.
    log.lfFaceName[LF_FACESIZE - 1] = 0;
    return HFONT(platform::InsertGdiObject(std::make_shared<platform::FontObject>(log)));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
    DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
    DWORD pitchAndFamily, LPCSTR faceName)
{
    LOGFONTA log {};
    log.lfHeight = height;
    log.lfWidth = width;
    log.lfEscapement = escapement;
    log.lfOrientation = orientation;
    log.lfWeight = weight;
    // The casts keep the low 8 bits, so a flag passed as 256 becomes 0.
    log.lfItalic = BYTE(italic);
    log.lfUnderline = BYTE(underline);
    log.lfStrikeOut = BYTE(strikeOut);
    log.lfCharSet = BYTE(charSet);
    log.lfOutPrecision = BYTE(outPrecision);
    log.lfClipPrecision = BYTE(clipPrecision);
    log.lfQuality = BYTE(quality);
    log.lfPitchAndFamily = BYTE(pitchAndFamily);
    // A null face name leaves the name empty, as the structure starts zeroed.
    if (faceName)
        lstrcpyn(log.lfFaceName, faceName, LF_FACESIZE);
    return CreateFontIndirect(&log);
}
