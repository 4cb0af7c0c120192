/*
 * Checks that starting and stopping the library creates and frees its brushes, fonts, bitmap cache
 * and window classes as one unit, counted over nested starts. The fixture hands the library a
 * table of test classes, and g_failing makes one of them refuse to register so that the way back
 * can be followed. Other tests cover the language code read from the locale settings, the menu
 * check marks and the dialog font.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/testing/Testing.h"
#include "platform/win32.h"
#include "utilities/langfont.h"
#include "utilities/libgdi.h"
#include "utilities/libstart.h"
#include "utilities/menucheck.h"
#include "utilities/uiservices.h"

namespace {

// Control classes of the test: real window classes, of which one may be made to fail.
const char* const g_names[] = { "PLM60_TabCtl", "PLM60_MoreBtn", "PLM60_UnitNumBox", "PLM60_Slider",
    "PLM60_ScrollSlider", "PLM60_Circle", "PLM60_Arcball" };
// Index into g_names of the class that refuses to register; -1 lets them all through.
int g_failing = -1;

LRESULT CALLBACK TestProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(window, message, wParam, lParam);
}

// The table holds plain function pointers that receive only the instance, so the class index has
// to be a template argument.
template <int I> BOOL RegisterTest(HINSTANCE instance)
{
    // Returns before RegisterClass, so the failing entry leaves nothing behind to undo.
    if (I == g_failing)
        return FALSE;
    WNDCLASS wc {};
    wc.lpfnWndProc = TestProc;
    wc.hInstance = instance;
    wc.lpszClassName = g_names[I];
    return RegisterClass(&wc) != 0;
}

template <int I> void UnregisterTest(HINSTANCE instance)
{
    UnregisterClass(g_names[I], instance);
}

// Registration follows this order, so with index 4 failing, 0 to 3 are already in place. The null
// entry ends the table.
const LibControlClass g_classes[] = {
    { g_names[0], RegisterTest<0>, UnregisterTest<0> },
    { g_names[1], RegisterTest<1>, UnregisterTest<1> },
    { g_names[2], RegisterTest<2>, UnregisterTest<2> },
    { g_names[3], RegisterTest<3>, UnregisterTest<3> },
    { g_names[4], RegisterTest<4>, UnregisterTest<4> },
    { g_names[5], RegisterTest<5>, UnregisterTest<5> },
    { g_names[6], RegisterTest<6>, UnregisterTest<6> },
    { nullptr, nullptr, nullptr },
};

class LibStartupTest : public ::testing::Test {
protected:
    // Instance and table must be known before LibStartup, which registers the classes.
    void SetUp() override
    {
        LibSetClassInstance(GetModuleHandle(nullptr));
        LibSetControlClasses(g_classes);
        g_failing = -1;
    }
    void TearDown() override
    {
        // Several tests end with the library still started. The count is run down to 0 while the
        // class table is still set, since stopping takes the classes back.
        while (LibStartCount() > 0)
            LibShutdown();
        LibSetControlClasses(nullptr);
    }
    // Asks the system and not the library, so it shows what is really registered: 0 to 7.
    static int Registered()
    {
        int count = 0;
        WNDCLASS wc;
        for (const char* name : g_names)
            count += GetClassInfo(GetModuleHandle(nullptr), name, &wc) ? 1 : 0;
        return count;
    }
};

} // namespace

TEST_F(LibStartupTest, NestedStartsShareOneSetOfResources)
{
    EXPECT_EQ(LibStartup(), 1);
    // These handles are kept to compare them after the nested start and to see below that the
    // objects are gone.
    HBRUSH face = GetButtonFaceBrush();
    HFONT font = GetDialogFont();
    HLIST cache = LibGetBitmapCache();
    ASSERT_NE(face, nullptr);
    ASSERT_NE(font, nullptr);
    ASSERT_NE(cache, 0u);
    EXPECT_NE(GetPatternBrush(), nullptr);
    EXPECT_NE(GetMenuCheckMarkBitmap(), nullptr);
    EXPECT_EQ(Registered(), 7);

    EXPECT_EQ(LibStartup(), 1);
    EXPECT_EQ(LibStartCount(), 2);
    EXPECT_EQ(GetButtonFaceBrush(), face) << "a nested start only counts";
    LibShutdown();
    EXPECT_EQ(GetButtonFaceBrush(), face);
    // GetObjectType answers 0 for a handle that is no longer valid, so this shows the brush
    // outlived the inner stop.
    EXPECT_EQ(GetObjectType(face), DWORD(OBJ_BRUSH));
    EXPECT_EQ(Registered(), 7);

    // The second stop matches the first start, so the count reaches 0 and the resources go.
    LibShutdown();
    EXPECT_EQ(LibStartCount(), 0);
    EXPECT_EQ(GetButtonFaceBrush(), nullptr);
    EXPECT_EQ(GetDialogFont(), nullptr);
    EXPECT_EQ(GetDialogUnitHeight(), 0);
    EXPECT_EQ(GetObjectType(face), 0u) << "the brush is deleted";
    EXPECT_EQ(GetObjectType(font), 0u);
    EXPECT_EQ(LibGetBitmapCache(), 0u);
    EXPECT_EQ(GetMenuCheckMarkBitmap(), nullptr);
    EXPECT_EQ(Registered(), 0);

    // Were the count to drop to -1 here, the next start would only bring it back to 0.
    LibShutdown();
    EXPECT_EQ(LibStartCount(), 0) << "a stop without a start does nothing";
    EXPECT_EQ(LibStartup(), 1);
    EXPECT_NE(GetButtonFaceBrush(), nullptr) << "and the next start makes everything again";
}

TEST_F(LibStartupTest, DialogFontSmallFontAndDialogUnits)
{
    ASSERT_EQ(LibStartup(), 1);
    LOGFONT dialog {}, small {};
    // A negative lfHeight gives the character height without the internal leading.
    GetObject(GetDialogFont(), sizeof dialog, &dialog);
    GetObject(GetSmallFont(), sizeof small, &small);
    EXPECT_EQ(dialog.lfHeight, -13) << "10 points of the template";
    EXPECT_EQ(dialog.lfWeight, FW_NORMAL);
    EXPECT_EQ(small.lfHeight, -10) << "-13 * 5 / 6 in integers";
    EXPECT_STREQ(small.lfFaceName, "Arial");
    SIZE units {};
    EXPECT_TRUE(GetDialogUnits(&units));
    EXPECT_EQ(units.cy, GetDialogUnitHeight());
    EXPECT_GT(units.cx, 0);
}

TEST_F(LibStartupTest, AFailingClassUndoesTheStart)
{
    // The start as a whole must fail: brushes and cache go as well as the classes, and the count
    // stays 0.
    g_failing = 4;
    EXPECT_EQ(LibStartup(), 0);
    EXPECT_EQ(LibStartCount(), 0);
    EXPECT_EQ(Registered(), 0) << "the four classes before the failing one are taken back";
    EXPECT_EQ(GetButtonFaceBrush(), nullptr);
    EXPECT_EQ(LibGetBitmapCache(), 0u);

    g_failing = -1;
    EXPECT_EQ(LibStartup(), 1) << "a later start registers them all";
    EXPECT_EQ(Registered(), 7);
}

TEST_F(LibStartupTest, RegistrationStopsAtTheFirstFailure)
{
    // Unlike LibStartup, RegisterControlClasses leaves the four earlier classes registered. The
    // caller takes them back, and UnregisterControlClasses copes with a table that is only partly
    // registered.
    g_failing = 4;
    EXPECT_FALSE(RegisterControlClasses());
    EXPECT_EQ(Registered(), 4);
    UnregisterControlClasses();
    EXPECT_EQ(Registered(), 0);
}

TEST(LangFontTest, TheLanguageCodeFromTheLocaleSettings)
{
    // A directory for this process alone, set as the data home while profile strings are written
    // and removed at the end.
    const std::filesystem::path root
        = std::filesystem::temp_directory_path() / ("utilities-lang-" + std::to_string(::getpid()));
    ::setenv("XDG_DATA_HOME", root.c_str(), 1);
    struct Case {
        const char* language;
        const char* country;
        int code;
    };
    const Case cases[] = {
        { nullptr, nullptr, 9 },
        { "jpn", "81", 17 },
        { "JPN", "81", 17 },
        { "jpn", "1", 9 },
        { "cht", "886", 4 },
        { "kor", "82", 18 },
        { "enu", "1", 9 },
    };
    // A null value deletes the profile entry, so the first case shows the default, 9. Language and
    // country must agree: "jpn" with 81 gives 17 in either case of letters, but with 1 it falls
    // back to 9.
    for (const Case& c : cases) {
        WriteProfileString("intl", "sLanguage", c.language);
        WriteProfileString("intl", "iCountry", c.country);
        EXPECT_EQ(LangGetCode(), c.code) << (c.language ? c.language : "(none)");
    }
    WriteProfileString("intl", "sLanguage", "kor");
    WriteProfileString("intl", "iCountry", "82");
    // The settings have to be written before this call, as LangGetSetupCode is expected to answer
    // the code for them afterwards.
    LangSetup();
    EXPECT_EQ(LangGetSetupCode(), 18);
    EXPECT_STREQ(LangGetFontFace(), "") << "no Hangeul face is installed";
    ::unsetenv("XDG_DATA_HOME");
    std::filesystem::remove_all(root);
}

TEST_F(LibStartupTest, MenuCheckMarksAndTheDialogFontOnChildren)
{
    ASSERT_EQ(LibStartup(), 1);
    // The on mark (12 x 10, its tick's lowest point at (5, 7)) centred in a 20 x 20 rectangle.
    DibCanvas canvas(20, 20);
    // Black everywhere first, so the white ground of the mark can be told from what it does not
    // cover.
    PatBlt(canvas.dc, 0, 0, 20, 20, BLACKNESS);
    RECT r = { 0, 0, 20, 20 };
    // Centring puts the mark at ((20 - 12) / 2, (20 - 10) / 2) = (4, 5), and the tick's lowest
    // point at (4 + 5, 5 + 7) = (9, 12).
    DrawMenuCheck(canvas.dc, &r, 1);
    EXPECT_EQ(canvas.At(3, 4), 0u) << "the mark starts at (4, 5)";
    EXPECT_EQ(canvas.At(4, 5), 0xFFFFFFu);
    EXPECT_EQ(canvas.At(9, 12), 0u) << "the tick";
    EXPECT_EQ(canvas.At(9, 11), 0xFFFFFFu);
    // Drawn over the on mark without clearing, so the off mark must cover the old tick with white.
    DrawMenuCheck(canvas.dc, &r, 0);
    EXPECT_EQ(canvas.At(9, 12), 0xFFFFFFu) << "the off mark has no tick";
    BITMAP mark {};
    ASSERT_TRUE(GetObject(GetMenuCheckMarkBitmap(), sizeof mark, &mark));
    EXPECT_EQ(mark.bmBitsPixel, 1);
    // MAKELONG puts the width in the low word and the height in the high word, the form in which
    // the dimensions are returned.
    EXPECT_EQ(DWORD(MAKELONG(mark.bmWidth, mark.bmHeight)), DWORD(GetMenuCheckMarkDimensions()));

    HWND parent = CreateWindow("STATIC", "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    HWND child = CreateWindow("STATIC", "", WS_CHILD, 0, 0, 10, 10, parent, nullptr, nullptr, nullptr);
    SetDialogFontOnChildren(parent, TRUE);
    EXPECT_EQ(HFONT(SendMessage(child, WM_GETFONT, 0, 0)), GetDialogFont());
    // Destroying the parent destroys the child with it.
    DestroyWindow(parent);
}
