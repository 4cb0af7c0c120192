// Test support for the bitmap modes: opens the engine over one PFR file, renders characters in
// black or gray through the bitmap callbacks into a pixel map, and renders the TrueType font the
// PFR file was built from through FreeType into the same kind of map.
#pragma once

#include "fonts/FontEngine.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace rastertest {

// Pixels by (x, y) in device coordinates, y up; values are coverage 0 to 255 (black pixels 255).
using Pixels = std::map<std::pair<int, int>, int>;

struct Bitmaps {
    Pixels pixels;
    int opens = 0, closes = 0, images = 0;
    int32_t openX = 0, openY = 0, openWidth = 0, openHeight = 0;
    int spans = 0;
    std::vector<int> grayRuns; // pixel counts of the gray calls
    int grayBits = 8;
    void Clear() { *this = Bitmaps { {}, 0, 0, 0, 0, 0, 0, 0, 0, {}, grayBits }; }
};

// How the engine gets its font: the file in memory, or through a read callback with the minimum,
// medium or full grant (so that sections are read on demand, or not).
enum class Feed { Memory, ReadMinimum, ReadMedium, ReadFull };

class RasterEngine {
public:
    // Opens the engine over the file with a work area for pointCapacity points (0: the default)
    // and, when cacheBytes is not 0, a character bitmap cache of that size.
    explicit RasterEngine(std::vector<uint8_t> file, int16_t pointCapacity = 2000, uint32_t cacheBytes = 0,
        Feed feed = Feed::Memory);
    RasterEngine(const RasterEngine&) = delete;
    RasterEngine& operator=(const RasterEngine&) = delete;
    int openResult = 0;
    FontEngineContext* context = nullptr;
    Bitmaps bitmaps;

    // A spec for mode (FONT_MODE_BLACK or FONT_MODE_GRAY) at size pixels per em.
    FontOutputSpec Spec(uint16_t mode, int32_t size, uint16_t grayBits = 8) const;
    // Selects the logical font, sets the spec and makes the character at pen (x, y), 16.16.
    int Render(uint16_t code, const FontOutputSpec& spec, int32_t x = 0, int32_t y = 0);

    std::vector<uint8_t> file, block, cache;
    Feed feed;
    void* engineReference = nullptr;
};

// FreeType's unhinted rendering of a character of a TrueType font at size pixels per em, in black
// (mono) or 8-bit gray; empty when the font or the character is missing.
// dx, dy move the outline in 1/64 pixel before it is rendered.
Pixels FreeTypeRender(const std::string& path, uint32_t code, int size, bool mono, int dx = 0, int dy = 0);
// Pixels in which the engine's black rendering differs from FreeType's, not counting those that
// FreeType itself renders the engine's way when the outline moves by 1/64 pixel (the precision
// of its input) in some direction.
int CountDifferencesWithin(const Pixels& engine, const std::string& path, uint32_t code, int size);

// Pixels set in one map and not in the other (gray: values above 127 count as set).
int CountDifferences(const Pixels& a, const Pixels& b);
// Mean absolute difference of the values over the union of both maps' pixels.
double MeanDifference(const Pixels& a, const Pixels& b);
// The map drawn as text rows ('#' set), top row first, for failure messages.
std::string Picture(const Pixels& pixels);
// Both maps in one picture: '#' set in both, 'A' only in the first, 'B' only in the second.
std::string DifferencePicture(const Pixels& a, const Pixels& b);

} // namespace rastertest
