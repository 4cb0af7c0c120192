#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/backend/Backend.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/backend/sdl/SdlBackend.h"

namespace platform {

namespace {

    std::unique_ptr<Backend> MakeBackend()
    {
        const char* chosen = std::getenv("PLATFORM_BACKEND");
        bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
        bool wantSdl = chosen ? std::strcmp(chosen, "sdl") == 0 : display;
        if (wantSdl) {
            if (auto sdl = MakeSdlBackend())
                return sdl;
            std::fprintf(stderr, "platform: no display for the sdl backend; running headless\n");
        }
        return std::make_unique<HeadlessBackend>();
    }

} // namespace

Backend& CurrentBackend()
{
    static Backend* backend = MakeBackend().release();
    return *backend;
}

void NoteScreenDamage(const RECT& changed)
{
    CurrentBackend().Damage(changed);
}

} // namespace platform
