/*
 * Implements the Windows string calls on byte strings, with case folding and character stepping
 * governed by one process-wide code page. UpperByte and LowerByte hold the case rules that the
 * conversion, case-blind comparison and IsChar calls draw on, while IsDBCSLeadByte decides where
 * CharNext, CharPrev and the buffer conversion see two-byte characters. wvsprintf formats through
 * a bounded string, and the path calls accept either slash.
 */
#include "platform/base/Strings.h"
#include "platform/base/TestHooks.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// 1252 adds case pairs above ASCII and 932 adds lead bytes; under another value just the ASCII
// letters change case and each byte is a character.
UINT g_codePage = 1252;

bool IsSingleCharacter(const void* p)
{
    // Strings are taken to lie above the first 64 KiB, so a pointer below 0x10000 is a character
    // value.
    return (reinterpret_cast<uintptr_t>(p) >> 16) == 0;
}

BYTE UpperByte(BYTE c)
{
    if (c >= 'a' && c <= 'z')
        return c - 0x20;
    if (g_codePage != 1252)
        return c;
    // This range sits 0x20 above its capitals, except 0xF7: it is the division sign, and 0xD7 is
    // the multiplication sign.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return c - 0x20;
    // These pairs lie at other distances, so they are listed one by one; LowerByte has to mirror
    // the list.
    switch (c) {
    case 0x9A:
        return 0x8A;
    case 0x9C:
        return 0x8C;
    case 0x9E:
        return 0x8E;
    case 0xFF:
        return 0x9F;
    default:
        return c;
    }
}

BYTE LowerByte(BYTE c)
{
    if (c >= 'A' && c <= 'Z')
        return c + 0x20;
    if (g_codePage != 1252)
        return c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 0x20;
    switch (c) {
    case 0x8A:
        return 0x9A;
    case 0x8C:
        return 0x9C;
    case 0x8E:
        return 0x9E;
    case 0x9F:
        return 0xFF;
    default:
        return c;
    }
}

template <BYTE (*Convert)(BYTE)> DWORD ConvertBuffer(LPSTR s, DWORD length)
{
    for (DWORD i = 0; i < length; ++i) {
        BYTE c = BYTE(s[i]);
        // The trail byte of a pair is skipped because it can equal an ASCII letter. A lead byte in
        // the last position has no partner within length and goes through Convert like a single
        // byte.
        if (IsDBCSLeadByte(c) && i + 1 < length) {
            ++i;
            continue;
        }
        s[i] = char(Convert(c));
    }
    return length;
}

template <BYTE (*Convert)(BYTE)> LPSTR ConvertString(LPSTR s)
{
    if (!s)
        return nullptr;
    if (IsSingleCharacter(s))
        return reinterpret_cast<LPSTR>(uintptr_t(Convert(BYTE(reinterpret_cast<uintptr_t>(s)))));
    ConvertBuffer<Convert>(s, DWORD(std::strlen(s)));
    return s;
}

} // namespace

UINT platform::SetAnsiCodePage(UINT codePage)
{
    UINT previous = g_codePage;
    g_codePage = codePage;
    return previous;
}

UINT GetACP()
{
    return g_codePage;
}

int lstrlen(LPCSTR s)
{
    return s ? int(std::strlen(s)) : 0;
}

LPSTR lstrcpy(LPSTR dst, LPCSTR src)
{
    if (!dst || !src)
        return nullptr;
    return std::strcpy(dst, src);
}

LPSTR lstrcpyn(LPSTR dst, LPCSTR src, int max)
{
    if (!dst || !src || max <= 0)
        return dst;
    int i = 0;
    // Stops one short of max to leave room for the terminator: max 4 copies abc from abcdef.
    for (; i < max - 1 && src[i]; ++i)
        dst[i] = src[i];
    dst[i] = 0;
    return dst;
}

LPSTR lstrcat(LPSTR dst, LPCSTR src)
{
    if (!dst || !src)
        return nullptr;
    return std::strcat(dst, src);
}

int lstrcmp(LPCSTR a, LPCSTR b)
{
    a = a ? a : "";
    b = b ? b : "";
    int r = std::strcmp(a, b);
    // strcmp promises no more than a sign; callers here get exactly -1, 0 or 1.
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

int lstrcmpi(LPCSTR a, LPCSTR b)
{
    a = a ? a : "";
    b = b ? b : "";
    for (;; ++a, ++b) {
        // Going through BYTE makes the comparison unsigned, so 0xE9 sorts after z. Folding to
        // lower case puts _ (0x5F) before the letters.
        int ca = LowerByte(BYTE(*a)), cb = LowerByte(BYTE(*b));
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (!ca)
            return 0;
    }
}

int _stricmp(const char* a, const char* b)
{
    return lstrcmpi(a, b);
}

int _strnicmp(const char* a, const char* b, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        int ca = LowerByte(BYTE(a[i])), cb = LowerByte(BYTE(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (!ca)
            return 0;
    }
    return 0;
}

LPSTR CharUpper(LPSTR s)
{
    return ConvertString<UpperByte>(s);
}
LPSTR CharLower(LPSTR s)
{
    return ConvertString<LowerByte>(s);
}
DWORD CharUpperBuff(LPSTR s, DWORD length)
{
    return s ? ConvertBuffer<UpperByte>(s, length) : 0;
}
DWORD CharLowerBuff(LPSTR s, DWORD length)
{
    return s ? ConvertBuffer<LowerByte>(s, length) : 0;
}
char* _strupr(char* s)
{
    return CharUpper(s);
}
char* _strlwr(char* s)
{
    return CharLower(s);
}

BOOL IsDBCSLeadByte(BYTE c)
{
    if (g_codePage != 932)
        return FALSE;
    // The gap from 0xA0 to 0xDF holds single-byte characters in 932.
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

BOOL IsCharUpper(CHAR c)
{
    return LowerByte(BYTE(c)) != BYTE(c);
}
BOOL IsCharLower(CHAR c)
{
    return UpperByte(BYTE(c)) != BYTE(c);
}
BOOL IsCharAlpha(CHAR c)
{
    // 0xDF is the sharp s of 1252; neither case table changes it, so the two case tests would miss
    // it.
    return IsCharUpper(c) || IsCharLower(c) || BYTE(c) == 0xDF;
}
BOOL IsCharAlphaNumeric(CHAR c)
{
    return IsCharAlpha(c) || (c >= '0' && c <= '9');
}

LPSTR CharNext(LPCSTR s)
{
    if (!s || !*s)
        return const_cast<LPSTR>(s);
    // A lead byte directly before the terminator counts as one byte, which keeps a walk from
    // stepping over the end.
    if (IsDBCSLeadByte(BYTE(*s)) && s[1])
        return const_cast<LPSTR>(s + 2);
    return const_cast<LPSTR>(s + 1);
}

LPSTR CharPrev(LPCSTR start, LPCSTR s)
{
    if (!start || !s || s <= start)
        return const_cast<LPSTR>(start);
    // Walk forward from the start: only then are lead bytes known for certain.
    LPCSTR p = start;
    for (;;) {
        LPCSTR next = CharNext(p);
        // Here p is the last character that starts before s. next == p means the terminator came
        // first; without that test the loop would not end for an s beyond it.
        if (next >= s || next == p)
            return const_cast<LPSTR>(p);
        p = next;
    }
}

// Turns each conversion into a spec for snprintf and collects the text in result, so out is
// written once, at the end, and needs room for up to 1025 bytes.
int wvsprintf(LPSTR out, LPCSTR format, va_list args)
{
    constexpr size_t Limit = 1024;
    std::string result;
    for (const char* f = format; *f && result.size() < Limit; ++f) {
        if (*f != '%') {
            result += *f;
            continue;
        }
        ++f;
        if (*f == '%') {
            result += '%';
            continue;
        }
        // Rebuild a C format spec from the accepted subset only.
        std::string spec = "%";
        while (*f == '-' || *f == '0' || *f == '#')
            spec += *f++;
        while (*f >= '0' && *f <= '9')
            spec += *f++;
        if (*f == '.') {
            spec += *f++;
            while (*f >= '0' && *f <= '9')
                spec += *f++;
        }
        char size = 0;
        if (*f == 'l' || *f == 'h')
            size = *f++;
        // Larger than Limit, so a field that snprintf has to cut still reaches past Limit and the
        // final resize settles the length.
        char buffer[1100];
        char kind = *f;
        switch (kind) {
        case 'd':
        case 'i': {
            // LONG has 32 bits whatever the host's long has, so %ld reads a LONG and widens it;
            // one ld spec then serves the three sizes. %hd narrows: 70000 prints as 4464.
            long value = size == 'h' ? short(va_arg(args, int))
                : size == 'l'        ? long(va_arg(args, LONG))
                                     : va_arg(args, int);
            std::snprintf(buffer, sizeof buffer, (spec + "ld").c_str(), value);
            break;
        }
        case 'u':
        case 'x':
        case 'X': {
            unsigned long value = size == 'h' ? (unsigned short)va_arg(args, unsigned)
                : size == 'l'                 ? (unsigned long)va_arg(args, ULONG)
                                              : va_arg(args, unsigned);
            std::snprintf(buffer, sizeof buffer, (spec + "l" + kind).c_str(), value);
            break;
        }
        case 'c':
            std::snprintf(buffer, sizeof buffer, (spec + "c").c_str(), va_arg(args, int));
            break;
        case 's': {
            const char* s = va_arg(args, const char*);
            std::snprintf(buffer, sizeof buffer, (spec + "s").c_str(), s ? s : "(null)");
            break;
        }
        default:
            // Unknown conversions print the character itself, as the platform does.
            buffer[0] = kind;
            buffer[1] = 0;
            // The format ended inside a conversion; stepping back lets the loop's ++f land on the
            // terminator instead of past it.
            if (!kind)
                --f;
            break;
        }
        result += buffer;
    }
    // The loop checks the size before an item is added, so the last item can overshoot.
    if (result.size() > Limit)
        result.resize(Limit);
    std::memcpy(out, result.c_str(), result.size() + 1);
    return int(result.size());
}

int wsprintf(LPSTR out, LPCSTR format, ...)
{
    va_list args;
    va_start(args, format);
    int n = wvsprintf(out, format, args);
    va_end(args);
    return n;
}

void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext)
{
    const char* p = path ? path : "";
    if (drive)
        *drive = 0;
    if (p[0] && p[1] == ':') {
        if (drive) {
            drive[0] = p[0];
            drive[1] = ':';
            drive[2] = 0;
        }
        p += 2;
    }
    const char* lastSlash = nullptr;
    const char* lastDot = nullptr;
    // CharNext steps over trail bytes, which in 932 can equal a backslash.
    for (const char* q = p; *q; q = CharNext(q)) {
        if (*q == '\\' || *q == '/')
            lastSlash = q;
        else if (*q == '.')
            lastDot = q;
    }
    const char* nameStart = lastSlash ? lastSlash + 1 : p;
    // A dot inside a directory name starts no extension: dir.x\noext yields the name noext.
    if (lastDot && lastDot < nameStart)
        lastDot = nullptr;
    const char* end = p + std::strlen(p);
    // A null out skips that part; longer text is cut to max - 1 bytes.
    auto copy = [](char* out, const char* from, const char* to, size_t max) {
        if (!out)
            return;
        size_t n = std::min<size_t>(size_t(to - from), max - 1);
        std::memcpy(out, from, n);
        out[n] = 0;
    };
    copy(dir, p, nameStart, _MAX_DIR);
    copy(fname, nameStart, lastDot ? lastDot : end, _MAX_FNAME);
    copy(ext, lastDot ? lastDot : end, end, _MAX_EXT);
}

void _makepath(char* path, const char* drive, const char* dir, const char* fname, const char* ext)
{
    std::string out;
    if (drive && *drive) {
        // D and D: give the same result, as just the first character is used.
        out += drive[0];
        out += ':';
    }
    if (dir && *dir) {
        out += dir;
        char last = out.back();
        if (last != '\\' && last != '/')
            out += '\\';
    }
    if (fname)
        out += fname;
    if (ext && *ext) {
        if (*ext != '.')
            out += '.';
        out += ext;
    }
    // path needs room for up to _MAX_PATH bytes, terminator included.
    if (out.size() >= _MAX_PATH)
        out.resize(_MAX_PATH - 1);
    std::memcpy(path, out.c_str(), out.size() + 1);
}
