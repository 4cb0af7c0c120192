// One face of a font file, opened by FreeType, and what its tables say about it in the terms of
// the platform's font interface: family and style names, weight, slant, pitch and family, the
// character set and the design metrics that text metrics are scaled from.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "platform/base/WinTypes.h"

typedef struct FT_FaceRec_* FT_Face;

namespace platform {

struct FaceDescription {
    std::string family; // the Windows family name (name 1), else FreeType's
    std::string style; // "Regular", "Bold" ...
    std::string fullName;
    int weight = 400;
    bool italic = false;
    bool fixedPitch = false;
    // Only a symbol character map: text bytes are looked up as 0xF000 + byte.
    bool symbol = false;
    BYTE pitchAndFamily = 0; // as a LOGFONT carries it
    // Design units.
    int unitsPerEm = 2048;
    int winAscent = 0;
    int winDescent = 0;
    int lineGap = 0; // external leading beyond the Windows ascent and descent
    int averageWidth = 0;
    int maxAdvance = 0;
    int underlinePosition = 0; // below the baseline when negative
    int underlineThickness = 0;
    int strikeoutPosition = 0;
    int strikeoutSize = 0;
    BYTE firstChar = 32;
    BYTE lastChar = 255;
};

class FontFace {
public:
    // Null when FreeType refuses the file or the index.
    static std::shared_ptr<FontFace> Open(const std::string& hostPath, int index);
    // The number of faces in the file, 0 when FreeType refuses it.
    static int FaceCount(const std::string& hostPath);

    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const FaceDescription& Description() const { return m_description; }
    // FreeType's face; use it only under FreeTypeLock().
    FT_Face Handle() const { return m_face; }
    // The glyph for a text byte in the code page (or the symbol map), 0 when the face lacks it.
    unsigned GlyphIndex(BYTE ch) const;
    // The host file and face index it was opened from (for output that embeds the font).
    const std::string& Path() const { return m_path; }
    int Index() const { return m_index; }

private:
    explicit FontFace(FT_Face face);
    FT_Face m_face;
    std::string m_path;
    int m_index = 0;
    FaceDescription m_description;
    unsigned m_glyphs[256] = {};
};

// FreeType is not thread-safe: every call into it holds this lock.
std::recursive_mutex& FreeTypeLock();

} // namespace platform
