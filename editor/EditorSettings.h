// The editor's settings: section "Settings" of the application's profile, one reader and one
// writer per key, read when needed. A missing key gives its default; integers are decimal text.
#pragma once

#include "platform/framework/framework.h"
#include "platform/user/UserTypes.h"

namespace EditorSettings {

// "WindowPos": flags, show command, minimized and maximized positions, normal rectangle. Fills the
// placement and answers 1 only when the text holds all ten numbers; otherwise leaves it alone.
BOOL ReadWindowPlacement(WINDOWPLACEMENT* placement);
void WriteWindowPlacement(const WINDOWPLACEMENT& placement);

BOOL ReadAutoSave();
void WriteAutoSave(BOOL bAutoSave);

// Columns per tab stop, 2 to 30; a stored value outside that gives the default.
int ReadTabWidth();
void WriteTabWidth(int tabWidth);

BOOL ReadAlwaysOnTop();
void WriteAlwaysOnTop(BOOL bAlwaysOnTop);

// The default face is the resource library's string, loaded at each read.
CString ReadFontName();
void WriteFontName(LPCSTR faceName);
// Character height in pixels.
int ReadFontSize();
void WriteFontSize(int size);

// Stored as "red,green,blue"; a text without three numbers gives the default colour.
COLORREF ReadForegroundColor();
void WriteForegroundColor(COLORREF color);
COLORREF ReadBackgroundColor();
void WriteBackgroundColor(COLORREF color);

// Pane sizes (-1: not yet chosen; a watch height of 0 hides the bottom row) and whether document
// windows open maximized.
int ReadWatchWidth();
void WriteWatchWidth(int width);
int ReadWatchHeight();
void WriteWatchHeight(int height);
BOOL ReadMaximized();
void WriteMaximized(BOOL bMaximized);

} // namespace EditorSettings
