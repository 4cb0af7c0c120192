// The count of fuzz inputs a target took past its parsing, for replays that check that every seed
// a tool of ours wrote is read as a whole document.
#pragma once

#include <cstddef>

// Counts the input being run as taken.
void FuzzInputAccepted();
// How many inputs were taken since the program started.
size_t FuzzAcceptedCount();
