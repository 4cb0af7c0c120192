// Umbrella header of this platform area.
#pragma once

#include "platform/base/base.h"

#include "platform/kernel/Atom.h"
#include "platform/kernel/CriticalSection.h"
#include "platform/kernel/Directories.h"
#include "platform/kernel/Disk.h"
#include "platform/kernel/FileManagement.h"
#include "platform/kernel/FileTime.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/FindFiles.h"
#include "platform/kernel/GlobalMemory.h"
#include "platform/kernel/HostPath.h"
#include "platform/kernel/KernelObject.h"
#include "platform/kernel/Locale.h"
#include "platform/kernel/Modules.h"
#include "platform/kernel/Processes.h"
#include "platform/kernel/Profile.h"
#include "platform/kernel/Registry.h"
#include "platform/kernel/Resources.h"
#include "platform/kernel/SystemInfo.h"
#include "platform/kernel/TempFiles.h"
