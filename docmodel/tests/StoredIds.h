// Stored forms of loaded objects compared with the forms they were read from: a loaded object has
// an id of its own, so its stored form is compared with the ids it was read with put back.
#pragma once

#include "modelcore/tests/ArchiveBytes.h"

class TimelineItem;

namespace model_test {

// The bytes stored from an item loaded from original, with every id of the item, its selection, its
// children and what its image references show replaced by the id it was read with, where original
// holds that id.
Bytes WithStoredIds(Bytes bytes, const Bytes& original, TimelineItem* loaded);

} // namespace model_test
