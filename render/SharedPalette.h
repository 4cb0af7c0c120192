// The program-wide 236-colour palette (a 6x6x6 colour cube in steps of 51, then 20 greys) that is
// realized into every device context that draws.
#pragma once

#include "platform/win32.h"
#include "utilities/memman.h"

constexpr int SharedPaletteColors = 236;

struct SharedPalette {
    HPALETTE palette; // created on the first realization
    int32_t setUp; // 1 once a realization ran after a set-up attempt
    int32_t created; // 1 when the palette was created
    MHANDLE handle; // the record's own handle in the handle table
};

// The program's palette record, made at start-up; every render context realizes it.
inline SharedPalette* g_pSharedPalette = nullptr;

// The record, zero-filled, from the handle table and locked for the life of the program; null when
// no memory. The arguments are not used.
SharedPalette* SharedPaletteCreate(int, int, int, int);
// Selects and realizes the palette into dc (the screen's when null), creating it on first use;
// answers the entries realized, 0 without record or palette. The palette stays selected in dc.
UINT RealizeSharedPalette(SharedPalette* record, HDC dc);
// Fills 236 entries: the cube with blue varying fastest, then the greys (flag PC_NOCOLLAPSE).
int BuildColorCube(PALETTEENTRY* entries);
