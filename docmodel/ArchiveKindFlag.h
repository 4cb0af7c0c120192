// Whether an archive belongs to a show document whose kind flag is set; some model objects store
// more in such an archive.
#pragma once

#include "platform/framework.h"

// The kind flag of the archive's show document; an archive of another document counts as set.
BOOL ArchiveHasKindFlag(const CArchive& ar);
