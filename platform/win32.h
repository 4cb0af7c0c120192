// The Windows API subset the system calls, declared by us with the platform's names and values.
#pragma once

#include "platform/base/base.h"
#include "platform/kernel/kernel.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"
#include "platform/comctl/comctl.h"
#include "platform/comdlg/comdlg.h"
#include "platform/mm/mm.h"
#include "platform/storage/storage.h"
#include "platform/shell/shell.h"
#include "platform/print/print.h"
