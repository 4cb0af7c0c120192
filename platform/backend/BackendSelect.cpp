/*
 * Builds the one backend on the first request and returns it to later callers, with a flag that
 * marks the time of construction.
 */
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/backend/Backend.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/backend/sdl/SdlBackend.h"

namespace platform {

namespace {

    bool g_makingBackend = false;

    std::unique_ptr<Backend> MakeBackend()
    {
        const char* chosen = std::getenv("PLATFORM_BACKEND");
        if (chosen && std::strcmp(chosen, "headless") == 0)
            return std::make_unique<HeadlessBackend>();
        // An empty variable counts as unset and falls through to SDL.
        if (chosen && *chosen && std::strcmp(chosen, "sdl") != 0) {
            std::fprintf(stderr, "%s: PLATFORM_BACKEND is \"headless\" or \"sdl\", not \"%s\"\n",
                program_invocation_short_name, chosen);
            std::exit(1);
        }
        std::string reason;
        if (auto sdl = MakeSdlBackend(reason))
            return sdl;
        std::fprintf(stderr, "%s: no display to show on (%s); PLATFORM_BACKEND=headless runs without one\n",
            program_invocation_short_name, reason.c_str());
        std::exit(1);
    }

} // namespace

Backend& CurrentBackend()
{
    static Backend* backend = [] {
        g_makingBackend = true;
        // Ownership is given up on purpose of lifetime: the backend is not destroyed at exit, so
        // static destructors can still reach it.
        Backend* made = MakeBackend().release();
        g_makingBackend = false;
        return made;
    }();
    return *backend;
}

void PrepareHostScreen()
{
    // A call made during construction must not enter CurrentBackend again, because re-entering the
    // initialiser of a static local is undefined.
    if (!g_makingBackend)
        CurrentBackend();
}

void NoteScreenDamage(const RECT& changed)
{
    CurrentBackend().Damage(changed);
}

} // namespace platform
