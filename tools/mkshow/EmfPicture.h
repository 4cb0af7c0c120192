// Pictures of a show read from enhanced metafiles that other programs wrote: the file's records
// played into a picture of our own, as large as the file's frame at 96 pixels per inch.
#pragma once

#include <string>

#include "platform/win32.h"

class MetafilePicture;

namespace mkshow {

struct EmfPicture {
    MetafilePicture* picture; // one reference for the caller
    LONG width; // pixels at 96 per inch
    LONG height;
};

// Throws std::invalid_argument naming the file when it cannot be read, is no enhanced metafile,
// or its frame is empty or larger than 4096 pixels either way.
EmfPicture ReadEmfPicture(const std::string& path);

} // namespace mkshow
