// The glyph cache: realized fonts keyed by face, size and style and shared by every logical font
// and device context that asks for the same, so that repeated text never renders a glyph twice.
// The most recently used fonts stay; the others go when nothing uses them any more.
#pragma once

#include <memory>

#include "platform/text/FontMapper.h"
#include "platform/text/RealizedFont.h"

namespace platform {

std::shared_ptr<RealizedFont> CachedFont(const FontChoice& choice, bool antialiased);

// Realized fonts kept, for tests.
size_t CachedFontCount();

} // namespace platform
