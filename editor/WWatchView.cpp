#include "editor/WWatchView.h"

IMPLEMENT_DYNAMIC(WWatchView, CView)
