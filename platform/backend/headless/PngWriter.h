// PNG files of true-colour pixels: the one writer behind the headless backend's screen pictures
// and the test pictures of golden-image comparisons.
#pragma once

#include <cstdint>

namespace platform {

// Rows top to bottom, `width` pixels each as 0x00RRGGBB. False when the size is empty or the file
// cannot be written whole.
bool WritePngFile(const char* path, int width, int height, const uint32_t* pixels);

} // namespace platform
