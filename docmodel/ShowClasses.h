// Every class whose objects a show file may hold. The archive makes objects by the class names it
// reads, so a program that opens shows must carry all of them, whether or not its own code names
// them; the show document refers to this table for that reason.
#pragma once

#include "platform/framework.h"

// The classes, and their number.
const CRuntimeClass* const* ShowClasses(int* count);
