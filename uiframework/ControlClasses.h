// The framework's custom control window classes, in the order the library's start registers them.
#pragma once

#include "utilities/uiservices.h"

// Ended by an entry without a register operation.
const LibControlClass* FrameworkControlClasses();
