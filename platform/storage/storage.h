// Umbrella header of this platform area: compound files.
#pragma once

#include "platform/base/base.h"
#include "platform/storage/ComTypes.h"
#include "platform/storage/StgFunctions.h"
#include "platform/storage/StorageInterfaces.h"
#include "platform/storage/StorageTypes.h"
