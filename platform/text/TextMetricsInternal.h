// The platform's own side of TextMetrics.h, for its areas and its tests only; clients use the API
// that TextMetrics.h declares.
#pragma once

#include "platform/text/FontMapper.h"
#include "platform/text/TextMetrics.h"

namespace platform {

struct FontChoice;
struct FontMetrics;

// The text metrics of a realized font in device units.
TEXTMETRICA DeviceTextMetrics(const FontChoice& choice, const FontMetrics& metrics, const LOGFONTA& log);

} // namespace platform
