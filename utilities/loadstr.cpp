/*
 * Loads resource strings one behind another into a fixed buffer and returns to its front once the
 * position has passed 2304.
 */
#include "utilities/loadstr.h"

#include "platform/kernel/Resources.h"
#include "utilities/uiservices.h"

namespace {

constexpr int RingBytes = 2560;
constexpr int LastStart = 2304;
constexpr int StringBytes = 256;

char g_ring[RingBytes];
int g_position = 0;

} // namespace

LPSTR LoadStringRing(UINT id)
{
    LPSTR start = g_ring + g_position;
    int length = LoadString(LibGetResourceInstance(), id, start, StringBytes);
    if (length == 0)
        start[0] = 0;
    g_position += length + 1;
    // From 2304 a full load of 256 bytes still ends exactly at 2560.
    if (g_position > LastStart)
        g_position = 0;
    return start;
}
