// Ownership of objects read from an archive. An object read by reference starts with no
// references; the one holder that owns it outright claims it. A damaged file can name the same
// object twice: the second holder then takes a copy, so that nothing is freed twice.
#pragma once

#include "modelcore/ChangeNotifier.h"

// Answers 0 when another holder already took the object; otherwise adds the owner's reference.
BOOL ClaimLoadedObject(ChangeNotifier* object);
