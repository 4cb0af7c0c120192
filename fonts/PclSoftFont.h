// The printer form of the TrueType writer: the font as a PCL 5 downloadable TrueType soft font, a
// format 15 font header whose segments carry the font-wide tables, then a class 15 download for
// every character with contours.
#pragma once

#include "fonts/TrueTypeWriterState.h"

namespace fontengine {

// After the sizing pass: the font header command, header, segments and checksum, then the
// character downloads. 0 or the first failure (-1 for a failed write).
int WritePrinterForm(WriterState& w);
// A PCL command with one number, through the counted write.
int WritePclCommand(const char* format, long value);

} // namespace fontengine
