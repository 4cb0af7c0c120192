/*
 * Keeps a process-wide tally that starts at zero and only grows.
 */
#include "fuzz/Accepted.h"

namespace {

size_t g_accepted = 0;

} // namespace

void FuzzInputAccepted()
{
    ++g_accepted;
}

size_t FuzzAcceptedCount()
{
    return g_accepted;
}
