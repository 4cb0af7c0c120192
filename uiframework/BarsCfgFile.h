// The toolbar configuration file on disk: a frame's toolbars made from "bars.cfg" (or from the
// host's built-in descriptions when there is no usable file) and written back to it. A damaged file
// is refused whole; the file is replaced atomically, so a failed save keeps the old one.
#pragma once

#include <string>

#include "platform/framework.h"

// Makes the frame's toolbars, owned by owner (the frame when null); 0 when a bar window cannot
// be made.
int LoadToolBars(CFrameWnd* frame, CWnd* owner);
// Writes the frame's toolbars (the toolbar host frame when null); 1 when the file was written.
int SaveToolBars(CFrameWnd* frame);
// The message box of a failure: code 1 open or create, 2 not valid, 3 read-only, 4 other version.
void ReportBarsCfgError(LPCSTR path, BOOL loading, int code);
// The bars directory, the file-name prefix and "bars.cfg"; empty without a library context.
std::string BarsCfgPath();
