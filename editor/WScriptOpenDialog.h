// The editor's Open dialog for scripts: the platform's file-open dialog set up for script files,
// with a panel below the file list showing the description of the selected script (the comment
// on its first two lines), remembering the last directory for the rest of the run.
#pragma once

#include "platform/framework.h"

// 1 when a file was chosen (its path in path), else 0. A null initial directory starts in the one
// remembered.
int WScriptOpenDialog(CString& path, LPCSTR initialDirectory);
// The hook of the dialog's panel: shows the description of each newly selected file.
UINT_PTR CALLBACK ScriptOpenHook(HWND hDialog, UINT message, WPARAM wParam, LPARAM lParam);
// The comments on the first two lines of the file, each from after its "REM" (found anywhere in
// the line, before an apostrophe) or else its first apostrophe, leading blanks removed, each with its
// line end; at most 119 characters and a zero in the 120 bytes of out. 0 when the file cannot be
// opened.
int ReadScriptDescription(LPCSTR path, char out[120]);
// The string from the framework's resource instance in one of two buffers used in turn, or an error
// text naming the id when there is no such string.
LPCSTR LoadStringAlternate(UINT id);
// The directory remembered from the last file chosen, without a trailing backslash.
LPCSTR ScriptOpenDirectory();
