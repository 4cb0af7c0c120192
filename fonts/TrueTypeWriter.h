// The TrueType font writer: turns the font the engine has selected into a TrueType font file with
// generated hinting, through write, seek and tell callbacks of the caller. It drives the engine in
// outline mode at 2048 units per em and keeps one module-wide state: one font at a time.
//
// Use: TTWriteSetup, then TTWriteFont, then TTWriteLastError for the result, then TTWriteRelease.
#pragma once

#include "fonts/FontEngine.h"

#include <cstdint>

enum : int {
    TTWRITE_ERR_MEMORY = 2001, // an allocation of the writer failed
    TTWRITE_ERR_SEEK = 2002, // seeking back to the table directory failed
    TTWRITE_ERR_WRITE = 2003, // the write callback failed
};

// Writes all bytes (0) or fails (-1); the file position is then at the end of the file.
typedef int (*TTWriteProc)(const void* data, uint32_t count);
// Moves to an absolute position: 0 on success.
typedef int (*TTSeekProc)(uint32_t position);
typedef uint32_t (*TTTellProc)();

// Sets the engine's output spec to the writer's outline capture and keeps the callbacks. A nonzero
// low byte of printerFlag selects the printer form (a PCL 5 TrueType soft font, written by
// TTWriteDownloadChar); transform is then the 16.16 matrix of 300-dpi dots per em the font is
// printed at (null: the identity). Returns 0 or an error (also kept as the last error).
int TTWriteSetup(FontEngineContext* context, TTWriteProc write, TTSeekProc seek, TTTellProc tell,
    const int32_t transform[4], uint32_t printerFlag);
// Writes the whole font: an instance at 2048 units per em of the font named alternateName, or
// faceName when that is null, with the style of the selected font. The result goes to the last
// error only.
void TTWriteFont(FontEngineContext* context, const char* faceName, const char* alternateName);
// Selects the engine's font fontIndex and, the first time a font number is seen, writes it whole;
// in the printer form it first assigns the font ID (font number + 1000) and at the end selects the
// font by that ID and sets its height. The result goes to the last error only.
void TTWriteDownloadChar(FontEngineContext* context, uint16_t fontIndex);
int TTWriteLastError();
void TTWriteRelease();
