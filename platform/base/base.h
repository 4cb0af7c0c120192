// Types, rectangles, strings, rand, last error and the clock.
#pragma once

#include "platform/base/Clock.h"
#include "platform/base/LastError.h"
#include "platform/base/Random.h"
#include "platform/base/Rect.h"
#include "platform/base/Strings.h"
#include "platform/base/WinTypes.h"
