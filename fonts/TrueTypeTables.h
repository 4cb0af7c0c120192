// The TrueType writer's tables other than glyf, cvt, fpgm and prep, built from the writer's state
// after the sizing pass (hmtx, loca and maxp after the writing pass).
#pragma once

#include "fonts/TrueTypeWriterState.h"

#include <cstdint>
#include <vector>

namespace fontengine {

// Runs of consecutive codes, the final 0xFFFF segment, and the symbol segment when one is due.
uint16_t CountSegments(const WriterState& w);
bool HasSymbolSegment(const WriterState& w);
uint32_t CmapLength(uint16_t segments);
uint32_t NameTableLength(const WriterState& w);

std::vector<uint8_t> BuildOs2Table(const WriterState& w);
std::vector<uint8_t> BuildCmapTable(const WriterState& w);
std::vector<uint8_t> BuildHeadTable(const WriterState& w);
std::vector<uint8_t> BuildHheaTable(const WriterState& w);
std::vector<uint8_t> BuildHmtxTable(const WriterState& w);
std::vector<uint8_t> BuildLocaTable(const WriterState& w);
std::vector<uint8_t> BuildMaxpTable(const WriterState& w);
std::vector<uint8_t> BuildNameTable(const WriterState& w);
std::vector<uint8_t> BuildPostTable(const WriterState& w);

} // namespace fontengine
