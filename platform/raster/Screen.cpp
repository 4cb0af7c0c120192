/*
 * Holds the process-wide screen: one surface, its format and the damage hook, all guarded by one
 * mutex. The surface is made lazily by ScreenSurface or replaced outright by SetScreenFormat. The
 * mutex is not recursive, so the host preparation and the damage hook are called with it released.
 */
#include "platform/raster/Screen.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/backend/Backend.h"
#include "platform/raster/Surface.h"
#include "platform/raster/SystemPalette.h"
#include "platform/raster/TestHooks.h"

namespace platform {

namespace {

    struct ScreenState {
        std::mutex mutex;
        std::shared_ptr<Surface> surface;
        ScreenFormat format;
        ScreenDamageHook damage;
    };

    ScreenState& Screen()
    {
        static ScreenState state;
        return state;
    }

    // Both callers hold the screen mutex, so nothing called from here may ask for the screen
    // again. At 8 bits the system palette is reset before its colours are copied into the surface.
    std::shared_ptr<Surface> MakeScreen(const ScreenFormat& format)
    {
        auto surface = std::make_shared<Surface>(format.width, format.height, format.bitsPerPixel);
        if (format.bitsPerPixel == 8) {
            ResetSystemPalette();
            surface->m_colors = SystemPaletteColors();
        } else if (format.bitsPerPixel == 4) {
            surface->m_colors = VgaColors();
        } else if (format.bitsPerPixel == 1) {
            surface->m_monochromeDevice = true;
        }
        return surface;
    }

} // namespace

ScreenFormat ParseScreenFormat(const char* text)
{
    ScreenFormat format;
    int w = 0, h = 0, d = 0;
    char extra = 0;
    // The trailing %c catches leftovers: "800x600x16" converts three fields and passes,
    // "800x600x16b" converts four and gives the default.
    if (!text || std::sscanf(text, "%dx%dx%d%c", &w, &h, &d, &extra) != 3)
        return format;
    if (w < 1 || h < 1 || w > 16384 || h > 16384)
        return format;
    if (d != 1 && d != 4 && d != 8 && d != 16 && d != 24 && d != 32)
        return format;
    return ScreenFormat { w, h, d };
}

std::shared_ptr<Surface> ScreenSurface()
{
    auto& screen = Screen();
    bool made = false;
    {
        std::lock_guard lock(screen.mutex);
        made = screen.surface != nullptr;
    }
    // Without PLATFORM_SCREEN a backend with a display gives the screen its size.
    if (!made && !std::getenv("PLATFORM_SCREEN"))
        PrepareHostScreen();
    // The lock was dropped for PrepareHostScreen, so the surface is checked again: the host or
    // another thread may have made it meanwhile.
    std::lock_guard lock(screen.mutex);
    if (!screen.surface) {
        screen.format = ParseScreenFormat(std::getenv("PLATFORM_SCREEN"));
        screen.surface = MakeScreen(screen.format);
    }
    return screen.surface;
}

ScreenFormat CurrentScreenFormat()
{
    // Makes sure the screen exists, as the format is settled only then; called before locking
    // because it takes the same mutex.
    ScreenSurface();
    auto& screen = Screen();
    std::lock_guard lock(screen.mutex);
    return screen.format;
}

void SetScreenFormat(const ScreenFormat& format)
{
    auto& screen = Screen();
    std::lock_guard lock(screen.mutex);
    screen.format = format;
    // Callers still holding the old surface keep it alive but no longer draw on the screen.
    screen.surface = MakeScreen(format);
}

bool ScreenIsPaletteDevice()
{
    return CurrentScreenFormat().bitsPerPixel == 8;
}

void SetScreenDamageHook(ScreenDamageHook hook)
{
    auto& screen = Screen();
    std::lock_guard lock(screen.mutex);
    screen.damage = std::move(hook);
}

void NotifyScreenDamage(const RECT& changed)
{
    ScreenDamageHook hook;
    {
        auto& screen = Screen();
        std::lock_guard lock(screen.mutex);
        // Copied so that the hook runs unlocked and may itself call the screen functions or
        // install another hook. Empty rectangles are not reported.
        hook = screen.damage;
    }
    if (hook && changed.left < changed.right && changed.top < changed.bottom)
        hook(changed);
}

} // namespace platform
