// String and path helpers of the shared library. Strings are ANSI strings in the system's multibyte
// code page; every character step goes through CharNext and CharPrev, so double-byte characters are
// never split. Path buffers hold MAX_PATH characters unless a size is given.
#pragma once

#include "platform/base/WinTypes.h"

// The last occurrence of the character, or null.
LPSTR StrRChrMB(LPCSTR string, int character);

// Appends "\" unless the path already ends in one; the buffer needs room for one more character.
void PathEnsureBackslash(LPSTR path);
// Appends "\" at position length unless the character before it is one; answers the new length.
int PathEnsureBackslashAt(LPSTR string, int length);

// Drive and directory of the first path (taken as a directory) joined with the name and extension
// of the second.
void PathJoinDirAndName(LPSTR out, LPCSTR directoryPath, LPCSTR namePath);
// Drive and directory into the first output, name and extension into the second; either may be null.
void PathSplitDirAndName(LPCSTR path, LPSTR directoryOut, LPSTR nameOut);

// A profile entry holding a path: relative values with dot components are resolved against the
// profile file's directory. Copied into out only when shorter than outSize; answers its length,
// or 0 with out unchanged when it does not fit.
int ProfileGetPath(
    LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR out, int outSize, LPCSTR profileFile);

// Resolves a value without a drive against the base directory when it holds "." or ".."
// components (the result lower-cased); answers 1 when resolved, 0 when out holds the value as given.
int PathResolveRelative(LPCSTR baseDirectory, LPCSTR value, LPSTR out);
// 0 when the path has no drive; otherwise out = drive, "\" and the rest with its dot components
// collapsed, answering PathCollapseDots of the rest.
int PathNormalize(LPSTR out, LPCSTR path);
// Drops "." components and lets ".." remove the component before it. Answers 1 when that changed
// the path, 0 when nothing changed or on an error (a ".." above the start, another name starting
// with a dot), in which case out receives the path as given.
int PathCollapseDots(LPSTR out, LPCSTR path);
// The length of the first component including its backslash; the component goes to out when given.
int PathNextComponent(LPCSTR path, LPSTR out);
// Cuts the last component off the path; 0 for an empty path, else 1.
int PathDropLastComponent(LPSTR path);

// Copies length bytes; answers 1.
int MemCopy(void* destination, const void* source, SIZE_T length);
