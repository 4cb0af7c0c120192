// A place in a framework list or map, opaque to its users.
#pragma once

struct PositionTag;
typedef PositionTag* POSITION;
// The position GetStartPosition answers before a map's first association.
#define BEFORE_START_POSITION ((POSITION)-1L)
