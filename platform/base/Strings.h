// String and character helpers of the platform, on the active ANSI code page (1252 by default;
// 932 can be selected for tests of double-byte text).
#pragma once

#include <cstdarg>

#include "platform/base/WinTypes.h"

int lstrlen(LPCSTR s);
LPSTR lstrcpy(LPSTR dst, LPCSTR src);
// Copies at most max - 1 characters and always terminates (when max > 0).
LPSTR lstrcpyn(LPSTR dst, LPCSTR src, int max);
LPSTR lstrcat(LPSTR dst, LPCSTR src);
// Ordinal comparison of the bytes; lstrcmpi folds case through CharLower first.
int lstrcmp(LPCSTR a, LPCSTR b);
int lstrcmpi(LPCSTR a, LPCSTR b);
#define lstrlenA lstrlen
#define lstrcpyA lstrcpy
#define lstrcpynA lstrcpyn
#define lstrcatA lstrcat
#define lstrcmpA lstrcmp
#define lstrcmpiA lstrcmpi

// Integer, character and string formats only (%d %i %u %x %X %c %s %%, flags - 0 #, width,
// precision, h and l sizes), at most 1024 characters; returns the length written.
int wsprintf(LPSTR out, LPCSTR format, ...);
int wvsprintf(LPSTR out, LPCSTR format, va_list args);
#define wsprintfA wsprintf
#define wvsprintfA wvsprintf

// Given a pointer whose upper bits are zero, these convert the single character in its low byte and
// return it the same way; given a string, they convert it in place and return it.
LPSTR CharUpper(LPSTR s);
LPSTR CharLower(LPSTR s);
DWORD CharUpperBuff(LPSTR s, DWORD length);
DWORD CharLowerBuff(LPSTR s, DWORD length);
LPSTR CharNext(LPCSTR s);
LPSTR CharPrev(LPCSTR start, LPCSTR s);
BOOL IsDBCSLeadByte(BYTE c);
BOOL IsCharAlpha(CHAR c);
BOOL IsCharAlphaNumeric(CHAR c);
BOOL IsCharUpper(CHAR c);
BOOL IsCharLower(CHAR c);
UINT GetACP();
#define CharUpperA CharUpper
#define CharLowerA CharLower
#define CharNextA CharNext
#define CharPrevA CharPrev

// C runtime helpers.
#define _MAX_PATH 260
#define _MAX_DRIVE 3
#define _MAX_DIR 256
#define _MAX_FNAME 256
#define _MAX_EXT 256
void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext);
void _makepath(char* path, const char* drive, const char* dir, const char* fname, const char* ext);
char* _strupr(char* s);
char* _strlwr(char* s);
int _stricmp(const char* a, const char* b);
int _strnicmp(const char* a, const char* b, size_t n);
