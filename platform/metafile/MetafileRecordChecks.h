// The checks of records with variable parts: each takes a record of at least its kind's least
// size and tells whether every count, offset and byte count it holds stays inside `size`.
#pragma once

#include <cstddef>

#include "platform/base/WinTypes.h"

namespace platform {

bool CheckHeader(const BYTE* record, size_t size);
// EMR_POLYBEZIER ... EMR_POLYLINETO: 32-bit points.
bool CheckPoly(const BYTE* record, size_t size);
// EMR_POLYBEZIER16 ... EMR_POLYLINETO16: 16-bit points.
bool CheckPoly16(const BYTE* record, size_t size);
// Both point sizes; the counts of the parts add up to no more than the points.
bool CheckPolyPoly(const BYTE* record, size_t size);
bool CheckEof(const BYTE* record, size_t size);
bool CheckComment(const BYTE* record, size_t size);
bool CheckCreatePalette(const BYTE* record, size_t size);
bool CheckSetPaletteEntries(const BYTE* record, size_t size);
bool CheckFillRegion(const BYTE* record, size_t size);
bool CheckClipRegion(const BYTE* record, size_t size);
// EMR_BITBLT and EMR_STRETCHBLT.
bool CheckBlit(const BYTE* record, size_t size);
bool CheckSetDIBitsToDevice(const BYTE* record, size_t size);
bool CheckStretchDIBits(const BYTE* record, size_t size);
// EMR_CREATEMONOBRUSH and EMR_CREATEDIBPATTERNBRUSHPT.
bool CheckPatternBrush(const BYTE* record, size_t size);
bool CheckExtCreatePen(const BYTE* record, size_t size);
// EMR_EXTTEXTOUTA and EMR_EXTTEXTOUTW.
bool CheckText(const BYTE* record, size_t size);

} // namespace platform
