/*
 * Checks what the system information and locale calls report, with hooks that replace the host's
 * figures by fixed ones. Tests set a hook, call the API and then put the default back, because the
 * hooked values live outside the test and would reach the next one. Where the real host answers,
 * the checks are bounds rather than exact values.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/base/LastError.h"
#include "platform/kernel/Locale.h"
#include "platform/kernel/SystemInfo.h"
#include "platform/kernel/TestHooks.h"

TEST(SystemInfoTest, VersionIsWindowsNt4AndNeedsTheRecordSize)
{
    // Callers pass this size in the record, so the layout is fixed: five 4-byte fields and 128
    // characters make 148.
    static_assert(sizeof(OSVERSIONINFO) == 148);
    OSVERSIONINFO info {};
    // The size field is still zero here, which must be refused; the same record passes once the
    // field is set.
    EXPECT_FALSE(GetVersionEx(&info));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_TRUE(GetVersionEx(&info));
    EXPECT_EQ(info.dwPlatformId, DWORD(VER_PLATFORM_WIN32_NT));
    EXPECT_EQ(info.dwMajorVersion, 4u);
    EXPECT_EQ(info.dwMinorVersion, 0u);
    EXPECT_EQ(info.dwBuildNumber, 1381u);
    EXPECT_STREQ(info.szCSDVersion, "Service Pack 6");
}

TEST(SystemInfoTest, MemoryFiguresAreClampedTo32Bits)
{
    const uint64_t gigabyte = 1ull << 30;
    // In order these act as total and free physical memory, then total and free swap. Load is (8 -
    // 2) / 8 = 75%. The page file figures add physical memory and swap: 8 + 2 = 10 GB is clamped
    // to 0xFFFFFFFF, while 2 + 1 = 3 GB fits as 0xC0000000.
    platform::SetHostMemory(platform::HostMemory { 8 * gigabyte, 2 * gigabyte, 2 * gigabyte, 1 * gigabyte });
    MEMORYSTATUS status;
    GlobalMemoryStatus(&status);
    EXPECT_EQ(status.dwLength, sizeof(MEMORYSTATUS));
    EXPECT_EQ(status.dwMemoryLoad, 75u);
    EXPECT_EQ(status.dwTotalPhys, 0xFFFFFFFFu);
    EXPECT_EQ(status.dwAvailPhys, 0x80000000u);
    EXPECT_EQ(status.dwTotalPageFile, 0xFFFFFFFFu);
    EXPECT_EQ(status.dwAvailPageFile, 0xC0000000u);

    // Small enough to pass unclamped; without swap the page file total equals physical memory.
    platform::SetHostMemory(platform::HostMemory { 512u << 20, 128u << 20, 0, 0 });
    GlobalMemoryStatus(&status);
    EXPECT_EQ(status.dwTotalPhys, 512u << 20);
    EXPECT_EQ(status.dwTotalPageFile, 512u << 20);

    // Goes back to the host's own figures, which differ by machine, so just their relations are
    // checked.
    platform::SetHostMemory(std::nullopt);
    GlobalMemoryStatus(&status);
    EXPECT_GT(status.dwTotalPhys, 0u);
    EXPECT_LE(status.dwAvailPhys, status.dwTotalPhys);
}

TEST(SystemInfoTest, ProcessorsFromTheHostOrTheHook)
{
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    EXPECT_GE(info.dwNumberOfProcessors, 1u);
    EXPECT_GT(info.dwPageSize, 0u);
    platform::SetProcessorCount(3);
    GetSystemInfo(&info);
    EXPECT_EQ(info.dwNumberOfProcessors, 3u);
    // One bit for each processor: three give binary 111, which is 7.
    EXPECT_EQ(info.dwActiveProcessorMask, DWORD_PTR(7));
    platform::SetProcessorCount(std::nullopt);
}

TEST(SystemInfoTest, DebugOutputOnlyWhenAskedFor)
{
    ::unsetenv("PLATFORM_DEBUG");
    // The capture must start before the call and be read after it; the variable is changed in
    // between tests of the same process, so its value has to be looked up at call time.
    testing::internal::CaptureStderr();
    OutputDebugString("UNIT initialization failed!");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ::setenv("PLATFORM_DEBUG", "1", 1);
    testing::internal::CaptureStderr();
    OutputDebugString("UNIT: Invalid parse state\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "UNIT: Invalid parse state\n");
    ::unsetenv("PLATFORM_DEBUG");
}

TEST(LocaleTest, FieldsOfTheUserLocale)
{
    // Each expected value is one character, so the call answers 2: the character and its
    // terminator.
    struct Case {
        LCTYPE type;
        const char* expected;
    } cases[] = {
        { LOCALE_SLIST, "," },
        { LOCALE_SDECIMAL, "." },
        { LOCALE_ILZERO, "1" },
        { LOCALE_SNEGATIVESIGN, "-" },
    };
    for (const auto& c : cases) {
        char buffer[4];
        EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, c.type, buffer, sizeof buffer), 2);
        EXPECT_STREQ(buffer, c.expected);
    }
    // A null buffer of size 0 asks for the size needed, terminator included.
    EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, nullptr, 0), 2);
    // Room for the terminator but not for the character as well, so the call fails instead of
    // cutting the value short.
    char small[1];
    EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, small, 1), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    char buffer[8];
    // An unknown field fails with a different error than a short buffer, so callers can tell the
    // two apart.
    EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, 0x1234, buffer, sizeof buffer), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_FLAGS));
}

TEST(LocaleTest, TestsSetAndBreakFields)
{
    char buffer[4];
    platform::SetLocaleInfoValue(LOCALE_SDECIMAL, ",");
    platform::SetLocaleInfoValue(LOCALE_SLIST, ";");
    GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, ",");
    GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SLIST, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, ";");
    // A null value makes the field fail, which lets a test reach a caller's error path.
    platform::SetLocaleInfoValue(LOCALE_ILZERO, nullptr);
    EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_ILZERO, buffer, sizeof buffer), 0);
    // Undoes both the replaced values and the broken field, as the two checks below show.
    platform::ResetLocaleInfo();
    GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, ".");
    EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_ILZERO, buffer, sizeof buffer), 2);
}
