#include "docmodel/FramePathMotion.h"

IMPLEMENT_DYNAMIC(FramePathMotion, PathMotion)
