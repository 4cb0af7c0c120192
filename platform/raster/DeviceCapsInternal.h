// The platform's own side of DeviceCaps.h, for its areas and its tests only; clients use the API
// that DeviceCaps.h declares.
#pragma once

#include "platform/raster/DeviceCaps.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/PageDevice.h"
#include "platform/raster/Paint.h"

namespace platform {

class DeviceContext;

struct DeviceMetrics {
    int horzRes;
    int vertRes;
    int horzSize; // millimetres
    int vertSize;
    int bitsPerPixel;
    int logPixelsX;
    int logPixelsY;
    // A printer's page: its map modes are exact fractions of an inch at its resolution.
    const PageGeometry* page = nullptr;
};

// The metrics every DC reports: those of the screen (memory DCs answer for their device).
DeviceMetrics MetricsOf(const DeviceContext& dc);

} // namespace platform
