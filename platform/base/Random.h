// The C runtime's rand/srand with the platform runtime's sequence: seed 1 until srand is called,
// seed = seed * 214013 + 2531011, results are bits 16..30 of the seed (0..32767). They replace
// the host C library's pair for every module that links the platform, so RAND_MAX is theirs too.
#pragma once

#include <cstdlib>

#undef RAND_MAX
#define RAND_MAX 0x7FFF
