// The Windows API subset the system calls, declared by us with the platform's names and values.
#pragma once

#include "platform/base/base.h"
#include "platform/comctl/comctl.h"
#include "platform/comdlg/comdlg.h"
#include "platform/kernel/kernel.h"
#include "platform/metafile/metafile.h"
#include "platform/mm/mm.h"
#include "platform/print/print.h"
#include "platform/raster/raster.h"
#include "platform/shell/shell.h"
#include "platform/storage/storage.h"
#include "platform/text/text.h"
#include "platform/user/user.h"
