// Umbrella header of this platform area.
#pragma once

#include "platform/base/base.h"
#include "platform/print/PrintJob.h"
#include "platform/print/PrintTypes.h"
#include "platform/print/Printers.h"
