// Whether an archive belongs to a show document whose kind flag is set; some model objects store
// more in such an archive.
#pragma once

#include "platform/framework.h"

// The player's show document always has the flag set (it refuses shows stored without it and
// never saves), so an archive that belongs to a document has it.
BOOL ArchiveHasKindFlag(const CArchive& ar);
