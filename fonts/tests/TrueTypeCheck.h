// Test support for written TrueType fonts: a memory file for the writer's callbacks, a parse of
// the table directory, and a comparison of FreeType's outlines with the engine's.
#pragma once

#include "fonts/FontEngine.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace enginetest {

// Auxiliary records of a physical font: a family name and, with metrics, text metrics (ascent 800,
// descent 200, external leading 90, average width 500, and the given style bytes).
std::vector<uint8_t> AuxRecords(const std::string& family, bool metrics, uint8_t charset = 0,
    uint16_t weight = 700, uint8_t italic = 1, uint8_t pitchAndFamily = 0);

// Writes the selected font of the context into memory; the writer's last error in *error.
std::vector<uint8_t> WriteTrueType(FontEngineContext* context, const char* faceName, int* error);

struct TableEntry {
    uint32_t offset = 0, length = 0;
};
// The directory's entries by tag, in file order in *order.
std::map<std::string, TableEntry> ReadDirectory(
    const std::vector<uint8_t>& file, std::vector<std::string>* order = nullptr);
uint16_t U16(const std::vector<uint8_t>& file, size_t at);
uint32_t U32(const std::vector<uint8_t>& file, size_t at);

// Sampled contours of an outline in font units.
using Polyline = std::vector<std::pair<double, double>>;
using Contours = std::vector<Polyline>;
// The engine's outline of a code at 2048 units per em, curves sampled.
Contours EngineOutline(FontEngineContext* context, uint16_t code);
// FreeType's unscaled, unhinted outline of a glyph.
Contours FreeTypeOutline(void* face, unsigned glyph);
// The largest distance of a point of one outline from the other, both ways; contours must pair.
double OutlineDistance(const Contours& a, const Contours& b);

} // namespace enginetest
