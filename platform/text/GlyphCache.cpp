/*
 * Finds or makes the realized font for a mapper's choice: CachedFont builds a key and searches one
 * shared list, most recent first, under its mutex.
 */
#include "platform/text/GlyphCache.h"
#include "platform/text/FontMapper.h"

#include <cmath>
#include <list>
#include <mutex>

namespace platform {

namespace {

    constexpr size_t KeptFonts = 32;

    struct Cache {
        std::mutex mutex;
        std::list<std::shared_ptr<RealizedFont>> fonts; // most recently used first
    };

    Cache& TheCache()
    {
        // Never deleted, so the cache stays usable while other statics are destroyed at exit.
        static Cache* cache = new Cache();
        return *cache;
    }

} // namespace

std::shared_ptr<RealizedFont> CachedFont(const FontChoice& choice, bool antialiased)
{
    RealizeKey key;
    // A bare address is enough: the cached font owns its face, so the address cannot be reused
    // while the entry exists.
    key.face = choice.face ? choice.face->face.get() : nullptr;
    key.emHeight64 = int(std::lround(choice.emHeight * 64));
    key.emWidth64 = int(std::lround(choice.emWidth * 64));
    key.cellHeight = choice.cellHeight;
    key.emboldened = choice.emboldened;
    key.slanted = choice.slanted;
    key.antialiased = antialiased;

    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    for (auto it = cache.fonts.begin(); it != cache.fonts.end(); ++it)
        if ((*it)->Key() == key) {
            cache.fonts.splice(cache.fonts.begin(), cache.fonts, it);
            return cache.fonts.front();
        }
    auto font = std::make_shared<RealizedFont>(choice.face ? choice.face->face : nullptr, key);
    cache.fonts.push_front(font);
    // Dropping the oldest entry releases only the cache's share; other holders keep their font
    // alive.
    if (cache.fonts.size() > KeptFonts)
        cache.fonts.pop_back();
    return font;
}

size_t CachedFontCount()
{
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    return cache.fonts.size();
}

} // namespace platform
