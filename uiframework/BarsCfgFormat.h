// The bytes of the toolbar configuration file "bars.cfg": a header stamped with the host's product
// name and version, then one record per toolbar (flags, sizes, title, both placements, command ids).
// Integers are little-endian, strings carry the archive's length prefix. The reader checks the
// whole file before anything is used: a file is taken whole or refused.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/WinTypes.h"

inline constexpr char BarsCfgTitle[] = "Toolbar Configuration File";
inline constexpr uint32_t BarsCfgMagic = 0x1CC95556;
inline constexpr uint16_t BarsCfgVersion = 5;

// One bar record.
struct BarsCfgBar {
    int32_t visible = 0;
    int32_t barId = 0;
    int32_t wrapWidth = 0;
    int32_t buttonSize = 0;
    std::string title;
    int32_t previousPosition = 0;
    int32_t position = 0;
    RECT rect {}; // docked rectangle, dock bar client coordinates
    POINT point {}; // floating frame's top-left, screen coordinates
    int32_t builtIn = 0;
    int32_t locked = 0;
    int32_t pressTracking = 0;
    int32_t listedWhenVisible = 0;
    std::vector<uint32_t> commands; // 0 is a separator
    bool operator==(const BarsCfgBar&) const;
};

// Outcome of reading, by the codes the error message uses.
enum class BarsCfgStatus {
    Ok = 0,
    NotValid = 2, // short header, another product or version string, wrong title or magic
    OtherVersion = 4, // another format version
    Damaged = 5, // the header is right but the bar records are cut short or inconsistent
};

struct BarsCfgContents {
    BarsCfgStatus status = BarsCfgStatus::NotValid;
    std::vector<BarsCfgBar> bars;
};

// The archive's string form: a length prefix (one byte; 0xFF and 16 bits; 0xFF, 0xFFFF and 32 bits)
// and the bytes.
void AppendArchiveString(std::string& out, std::string_view text);

// The whole file for these bars.
std::string EncodeBarsCfg(
    std::string_view product, std::string_view version, const std::vector<BarsCfgBar>& bars);

// Checks in this order: the header can be read, its format version is 5, then the product name,
// version string, title and magic; then the body must hold exactly the bar records its counts
// announce.
BarsCfgContents DecodeBarsCfg(std::string_view bytes, std::string_view product, std::string_view version);
