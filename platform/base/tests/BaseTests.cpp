/*
 * Checks the base calls against fixed expected values, from the random sequence and rounding to
 * text, paths and time. The code page and the installed clock are process-wide, so the tests that
 * change them keep the previous setting and put it back.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/base/ClockInternal.h"
#include "platform/base/TestHooks.h"
#include "platform/win32.h"

TEST(Random, FollowsThePlatformRuntimeSequence)
{
    srand(1);
    const int expected[] = { 41, 18467, 6334, 26500, 19169, 15724, 11478, 29358 };
    for (int value : expected)
        EXPECT_EQ(rand(), value);
    // Seeding again must restart the sequence at its first value.
    srand(1);
    EXPECT_EQ(rand(), 41);
}

TEST(MulDiv, RoundsHalfAwayFromZeroAndFailsOnZeroOrOverflow)
{
    // 0x40000000 * 8 is 2^33 and does not fit an int, while 100000 * 100000 / 100000 passes
    // through 10^10 and fits again, which needs the 64-bit product.
    struct Case {
        int a, b, c, result;
    } cases[] = {
        { 5, 1, 2, 3 },
        { -5, 1, 2, -3 },
        { 5, 1, -2, -3 },
        { -5, -1, -2, -3 },
        { 7, 3, 4, 5 },
        { 1, 1, 0, -1 },
        { 0x40000000, 8, 1, -1 },
        { 100000, 100000, 100000, 100000 },
        { 0, 5, 3, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.result) << c.a << "*" << c.b << "/" << c.c;
}

TEST(Rect, IntersectUnionSubtract)
{
    RECT a { 0, 0, 10, 10 }, b { 5, 5, 20, 20 }, r;
    EXPECT_TRUE(IntersectRect(&r, &a, &b));
    // The reference cast lets the address of a temporary be taken; the temporary outlives the
    // call.
    EXPECT_TRUE(EqualRect(&r, &(const RECT&)RECT { 5, 5, 10, 10 }));
    RECT far { 30, 30, 40, 40 };
    EXPECT_FALSE(IntersectRect(&r, &a, &far));
    EXPECT_TRUE(IsRectEmpty(&r));
    EXPECT_TRUE(UnionRect(&r, &a, &b));
    EXPECT_EQ(r.right, 20);
    RECT empty {};
    EXPECT_TRUE(UnionRect(&r, &empty, &a));
    EXPECT_TRUE(EqualRect(&r, &a));
    RECT left { 0, 0, 4, 10 };
    EXPECT_TRUE(SubtractRect(&r, &a, &left));
    EXPECT_EQ(r.left, 4);
    // x = 10 lies on the right edge and is outside; y = 9 is the last row inside.
    EXPECT_FALSE(PtInRect(&a, POINT { 10, 5 }));
    EXPECT_TRUE(PtInRect(&a, POINT { 0, 9 }));
}

TEST(Strings, FormatsTheIntegerSubset)
{
    char out[1100];
    EXPECT_EQ(wsprintf(out, "%d|%5d|%-4d|%04X|%lu|%s|%c|%%", -12, 7, 3, 0xAB, 4000000000u, "x", 'Q'), 36);
    EXPECT_STREQ(out, "-12|    7|3   |00AB|4000000000|x|Q|%");
    // %hd narrows 70000 to 70000 - 65536 = 4464, and %ls still takes a narrow string.
    wsprintf(out, "%.2s|%hd|%ls", "abcdef", 70000, "w");
    EXPECT_STREQ(out, "ab|4464|w");
    std::string longText(2000, 'a');
    EXPECT_EQ(wsprintf(out, "%s", longText.c_str()), 1024);
}

TEST(Strings, CaseConversionOnCodePage1252)
{
    char text[] = "abc\xe9\xff\xf7z";
    CharUpper(text);
    EXPECT_STREQ(text, "ABC\xc9\x9f\xf7Z");
    CharLower(text);
    EXPECT_STREQ(text, "abc\xe9\xff\xf7z");
    // A pointer with zero upper bits carries one character.
    EXPECT_EQ(
        reinterpret_cast<uintptr_t>(CharUpper(reinterpret_cast<LPSTR>(uintptr_t('q')))), uintptr_t('Q'));
    EXPECT_EQ(lstrcmpi("Hello", "hELLO"), 0);
    // Plain byte order would put B (0x42) before a (0x61); folding reverses that.
    EXPECT_LT(lstrcmpi("apple", "Banana"), 0);
    char buffer[4];
    lstrcpyn(buffer, "abcdef", 4);
    EXPECT_STREQ(buffer, "abc");
}

TEST(Strings, DoubleByteCodePageWalksCharacters)
{
    UINT previous = platform::SetAnsiCodePage(932);
    // The literal is split because \xa0 followed by b would be read as one longer hex escape.
    const char text[] = "a\x82\xa0"
                        "b\x5c";
    EXPECT_EQ(CharNext(text), text + 1);
    EXPECT_EQ(CharNext(text + 1), text + 3);
    EXPECT_EQ(CharPrev(text, text + 3), text + 1);
    EXPECT_EQ(CharPrev(text, text + 4), text + 3);
    char upper[] = "a\x82\x61z";
    CharUpper(upper); // the trail byte 0x61 is not a letter
    EXPECT_STREQ(upper, "A\x82\x61Z");
    platform::SetAnsiCodePage(previous);
    // Holds because the restored page is 1252, which has no lead bytes.
    EXPECT_FALSE(IsDBCSLeadByte(0x82));
}

TEST(Strings, SplitAndMakePath)
{
    char drive[_MAX_DRIVE], dir[_MAX_DIR], name[_MAX_FNAME], ext[_MAX_EXT];
    // The last dot starts the extension, and the one in v1.0 belongs to the directory.
    _splitpath("C:\\SHOWS\\v1.0\\A.B.SHW", drive, dir, name, ext);
    EXPECT_STREQ(drive, "C:");
    EXPECT_STREQ(dir, "\\SHOWS\\v1.0\\");
    EXPECT_STREQ(name, "A.B");
    EXPECT_STREQ(ext, ".SHW");
    _splitpath("dir.x\\noext", drive, dir, name, ext);
    EXPECT_STREQ(drive, "");
    EXPECT_STREQ(name, "noext");
    EXPECT_STREQ(ext, "");
    char path[_MAX_PATH];
    _makepath(path, "D", "\\X", "file", "txt");
    EXPECT_STREQ(path, "D:\\X\\file.txt");
}

TEST(Clock, VirtualClockDrivesTickCountAndLocalTime)
{
    platform::VirtualClock clock;
    platform::ClockSource* previous = platform::SetClockSource(&clock);
    EXPECT_EQ(GetTickCount(), 0u);
    // Sleep just advances the virtual clock, so nothing waits: 250 + 1000 gives 1250 ms.
    Sleep(250);
    clock.Advance(1000);
    EXPECT_EQ(GetTickCount(), 1250u);
    SYSTEMTIME t;
    GetLocalTime(&t);
    EXPECT_EQ(t.wYear, 2000);
    EXPECT_EQ(t.wMonth, 1);
    EXPECT_EQ(t.wDay, 1);
    EXPECT_EQ(t.wDayOfWeek, 6); // a Saturday
    EXPECT_EQ(t.wSecond, 1);
    EXPECT_EQ(t.wMilliseconds, 250);
    // The source is a local, so it must be uninstalled before it goes out of scope.
    platform::SetClockSource(previous);
}

TEST(LastError, IsKeptPerCall)
{
    SetLastError(ERROR_ALREADY_EXISTS);
    EXPECT_EQ(GetLastError(), 183u);
    // Leaves the thread's error at 0 for the tests that follow.
    SetLastError(0);
}
