// The platform's own side of Regions.h, for its areas and its tests only; clients use the API
// that Regions.h declares.
#pragma once

#include "platform/raster/GdiObjectInternal.h"
#include "platform/raster/Region.h"
#include "platform/raster/Regions.h"

namespace platform {

class RegionObject : public GdiObject {
public:
    DWORD Type() const override;
    Region m_region;
};

std::shared_ptr<RegionObject> LookupRegion(HGDIOBJ handle);

} // namespace platform
