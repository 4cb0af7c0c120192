// Types, rectangles, strings, rand, last error, the clock and the heap.
#pragma once

#include "platform/base/Clock.h"
#include "platform/base/Heap.h"
#include "platform/base/LastError.h"
#include "platform/base/Random.h"
#include "platform/base/Rect.h"
#include "platform/base/Strings.h"
#include "platform/base/WinTypes.h"
