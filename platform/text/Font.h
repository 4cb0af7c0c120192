// Logical fonts: CreateFont, CreateFontIndirect, GetObject of a font, the stock fonts
// (SYSTEM_FONT, the one new device contexts hold, ANSI_VAR_FONT, ANSI_FIXED_FONT and
// DEFAULT_GUI_FONT), and the font a device context draws with.
#pragma once

#include <memory>
#include <mutex>

#include "platform/raster/GdiObject.h"
#include "platform/text/FontMapper.h"
#include "platform/text/FontTypes.h"

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
    DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
    DWORD pitchAndFamily, LPCSTR faceName);
HFONT CreateFontIndirect(const LOGFONTA* font);
#define CreateFontA CreateFont
#define CreateFontIndirectA CreateFontIndirect

namespace platform {

class DeviceContext;
class RealizedFont;

class FontObject : public GdiObject {
public:
    explicit FontObject(const LOGFONTA& log);
    DWORD Type() const override;
    int Describe(int size, void* buffer) const override;

    const LOGFONTA m_log;

    // The font realized for these device sizes, reused while they and the catalog stay the same.
    struct Realization {
        unsigned generation = 0;
        LONG deviceHeight = 0;
        LONG deviceWidth = 0;
        bool antialiased = false;
        FontChoice choice;
        std::shared_ptr<RealizedFont> font;
    };
    Realization Realize(LONG deviceHeight, LONG deviceWidth, bool antialiased) const;

private:
    mutable std::mutex m_mutex;
    mutable Realization m_last;
};

std::shared_ptr<FontObject> LookupFont(HGDIOBJ handle);

// The DC's selected font, and that font realized for its mapping and surface.
std::shared_ptr<FontObject> SelectedFontObject(const DeviceContext& dc);
FontObject::Realization SelectedFont(const DeviceContext& dc);

} // namespace platform
