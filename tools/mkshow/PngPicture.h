// Pictures of a show read from PNG files: the pixels as a DIB image, with a transparency mask made
// from the file's alpha channel when any pixel is less than half opaque.
#pragma once

#include <string>

class DibImage;

namespace mkshow {

// The picture of the PNG file, with one reference for the caller; throws std::invalid_argument
// naming the file when it cannot be read or is larger than 4096 pixels either way.
DibImage* ReadPngPicture(const std::string& path);

} // namespace mkshow
