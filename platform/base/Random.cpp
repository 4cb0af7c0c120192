/*
 * Steps a per-thread seed, so a thread's srand leaves other threads' sequences alone.
 */
#include "platform/base/Random.h"

#include <cstdint>

namespace {
thread_local uint32_t g_seed = 1;
}

extern "C" int rand() noexcept
{
    g_seed = g_seed * 214013u + 2531011u;
    return int((g_seed >> 16) & 0x7FFF);
}

extern "C" void srand(unsigned seed) noexcept
{
    g_seed = seed;
}
