// The platform's own side of Font.h, for its areas and its tests only; clients use the API
// that Font.h declares.
#pragma once

#include <memory>
#include <mutex>

#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/GdiObjectInternal.h"
#include "platform/raster/Paint.h"
#include "platform/text/Font.h"
#include "platform/text/FontMapper.h"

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
