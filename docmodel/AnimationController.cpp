#include "docmodel/AnimationController.h"

IMPLEMENT_DYNAMIC(AnimationController, PathMotion)
