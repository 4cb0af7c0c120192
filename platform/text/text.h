// Umbrella header of this platform area: fonts, the font mapper and text output.
#pragma once

#include "platform/base/base.h"

#include "platform/text/DrawText.h"
#include "platform/text/Font.h"
#include "platform/text/FontEnumeration.h"
#include "platform/text/FontResources.h"
#include "platform/text/FontTypes.h"
#include "platform/text/TabbedText.h"
#include "platform/text/TextMetrics.h"
#include "platform/text/TextOut.h"
