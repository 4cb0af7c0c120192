// Umbrella header of this platform area: enhanced metafiles, their recording DC and their player.
#pragma once

#include "platform/base/base.h"

#include "platform/metafile/EnhMetaFile.h"
#include "platform/metafile/MetafileDC.h"
#include "platform/metafile/MetafilePlayer.h"
#include "platform/metafile/MetafileRecords.h"
