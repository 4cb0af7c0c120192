// Umbrella header of this platform area.
#pragma once

#include "platform/base/base.h"

#include "platform/framework/Arrays.h"
#include "platform/framework/CArchive.h"
#include "platform/framework/CFile.h"
#include "platform/framework/CMemFile.h"
#include "platform/framework/CObject.h"
#include "platform/framework/COleStreamFile.h"
#include "platform/framework/CString.h"
#include "platform/framework/Debug.h"
#include "platform/framework/Exceptions.h"
#include "platform/framework/Geometry.h"
#include "platform/framework/Lists.h"
#include "platform/framework/Maps.h"
#include "platform/framework/ResourceHandle.h"
