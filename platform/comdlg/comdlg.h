// Umbrella header of this platform area: the common dialogs.
#pragma once

#include "platform/base/base.h"

#include "platform/comdlg/CommDlg.h"
