#include "docmodel/PathMotion.h"

IMPLEMENT_DYNAMIC(PathMotion, TimedBehaviour)
