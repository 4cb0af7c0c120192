/*
 * Checks what EditorSettings returns without a profile, after its own writes, and for texts placed
 * in the profile by hand. The base fixture gives each test a fresh directory and names LAVRIN.INI
 * in it as the profile, so no test sees the settings of another. The round trip compares the
 * stored text byte for byte before reading it back. Unfit texts go in through the application's
 * WriteProfileString, past the typed write functions.
 */
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "editor/EditorSettings.h"

using namespace editor_test;

namespace {

class EditorSettingsTest : public EditorTest { };

TEST_F(EditorSettingsTest, WithoutAProfileEveryDefaultApplies)
{
    WINDOWPLACEMENT placement {};
    // An arbitrary mark: a failed read must leave the caller's structure unchanged.
    placement.flags = 77;
    EXPECT_FALSE(EditorSettings::ReadWindowPlacement(&placement));
    EXPECT_EQ(placement.flags, 77u) << "left alone";
    EXPECT_EQ(EditorSettings::ReadAutoSave(), 1);
    EXPECT_EQ(EditorSettings::ReadTabWidth(), 5);
    EXPECT_EQ(EditorSettings::ReadAlwaysOnTop(), 0);
    EXPECT_STREQ(EditorSettings::ReadFontName(), "Courier New");
    EXPECT_EQ(EditorSettings::ReadFontSize(), 13);
    EXPECT_EQ(EditorSettings::ReadForegroundColor(), RGB(0, 0, 0));
    EXPECT_EQ(EditorSettings::ReadBackgroundColor(), RGB(255, 255, 255));
    // Minus one means that no size is stored. It differs from 0, which the next test stores as the
    // watch height and reads back.
    EXPECT_EQ(EditorSettings::ReadWatchWidth(), -1);
    EXPECT_EQ(EditorSettings::ReadWatchHeight(), -1);
    EXPECT_EQ(EditorSettings::ReadMaximized(), 0);
    EXPECT_FALSE(std::filesystem::exists(m_root / "LAVRIN.INI")) << "reading creates no file";
}

TEST_F(EditorSettingsTest, WrittenValuesReadBack)
{
    // The length is 0 here and is not stored. The ten stored numbers start with the flags, and
    // reading fills in the structure's size itself.
    WINDOWPLACEMENT written { 0, 2, 3, POINT { -1, -2 }, POINT { 4, 5 }, RECT { 10, 20, 630, 470 } };
    EditorSettings::WriteWindowPlacement(written);
    EditorSettings::WriteAutoSave(0);
    EditorSettings::WriteTabWidth(8);
    EditorSettings::WriteAlwaysOnTop(1);
    EditorSettings::WriteFontName("Lucida Console");
    EditorSettings::WriteFontSize(17);
    EditorSettings::WriteForegroundColor(RGB(1, 128, 255));
    EditorSettings::WriteBackgroundColor(RGB(250, 240, 230));
    EditorSettings::WriteWatchWidth(180);
    EditorSettings::WriteWatchHeight(0);
    EditorSettings::WriteMaximized(1);

    // The keys stand in the order of the writes above, so moving a write changes this text.
    // Colours are stored as decimal red, green and blue.
    EXPECT_EQ(ReadHost("LAVRIN.INI"),
        "[Settings]\r\nWindowPos=2,3,-1,-2,4,5,10,20,630,470\r\nAutoSave=0\r\nTab Width=8\r\n"
        "Always On Top=1\r\nFont Name=Lucida Console\r\nFont Size=17\r\nForeground Color=1,128,255\r\n"
        "Background Color=250,240,230\r\nWatch Width=180\r\nWatch Height=0\r\nMaximized=1\r\n");

    WINDOWPLACEMENT read {};
    ASSERT_TRUE(EditorSettings::ReadWindowPlacement(&read));
    EXPECT_EQ(read.length, sizeof(WINDOWPLACEMENT));
    EXPECT_EQ(read.flags, 2u);
    EXPECT_EQ(read.showCmd, 3u);
    EXPECT_EQ(read.ptMinPosition.x, -1);
    EXPECT_EQ(read.ptMinPosition.y, -2);
    EXPECT_EQ(read.ptMaxPosition.x, 4);
    EXPECT_EQ(read.ptMaxPosition.y, 5);
    EXPECT_EQ(read.rcNormalPosition.left, 10);
    EXPECT_EQ(read.rcNormalPosition.top, 20);
    EXPECT_EQ(read.rcNormalPosition.right, 630);
    EXPECT_EQ(read.rcNormalPosition.bottom, 470);
    EXPECT_EQ(EditorSettings::ReadAutoSave(), 0);
    EXPECT_EQ(EditorSettings::ReadTabWidth(), 8);
    EXPECT_EQ(EditorSettings::ReadAlwaysOnTop(), 1);
    EXPECT_STREQ(EditorSettings::ReadFontName(), "Lucida Console");
    EXPECT_EQ(EditorSettings::ReadFontSize(), 17);
    EXPECT_EQ(EditorSettings::ReadForegroundColor(), RGB(1, 128, 255));
    EXPECT_EQ(EditorSettings::ReadBackgroundColor(), RGB(250, 240, 230));
    EXPECT_EQ(EditorSettings::ReadWatchWidth(), 180);
    EXPECT_EQ(EditorSettings::ReadWatchHeight(), 0);
    EXPECT_EQ(EditorSettings::ReadMaximized(), 1);

    // The document is made after the width was written; one made earlier would not show it.
    WMacEdDoc doc;
    EXPECT_EQ(doc.GetTabWidth(), 8) << "a document takes the tab width when it is made";
}

TEST_F(EditorSettingsTest, StoredTextsThatDoNotFitAreIgnored)
{
    struct Case {
        const char* windowPos;
        // A placement is read only when all ten numbers are there: nine numbers, an empty text or
        // a letter in first place make it fail.
        BOOL read;
    } placements[] = {
        { "1,2,3,4,5,6,7,8,9", FALSE },
        { "", FALSE },
        { "a,1,2,3,4,5,6,7,8,9", FALSE },
        { "0,1,2,3,4,5,6,7,8,9", TRUE },
    };
    for (const Case& c : placements) {
        App().WriteProfileString("Settings", "WindowPos", c.windowPos);
        WINDOWPLACEMENT placement {};
        EXPECT_EQ(EditorSettings::ReadWindowPlacement(&placement), c.read) << c.windowPos;
    }

    // Blanks after a comma are skipped and each channel is limited to 0 to 255, so 256,-1,7
    // becomes 255, 0, 7. With fewer than three numbers the default applies.
    struct ColorCase {
        const char* text;
        COLORREF foreground;
    } colors[] = {
        { "0,128,255", RGB(0, 128, 255) },
        { "0, 128,  255", RGB(0, 128, 255) },
        { "256,-1,7", RGB(0, 255, 7) },
        { "12,34", RGB(0, 0, 0) },
        { "red", RGB(0, 0, 0) },
    };
    for (const ColorCase& c : colors) {
        App().WriteProfileString("Settings", "Foreground Color", c.text);
        EXPECT_EQ(EditorSettings::ReadForegroundColor(), c.foreground) << c.text;
    }
    // The foreground's default is black, which zeroed channels would give too. The white
    // background shows that an incomplete colour really falls back to the default.
    App().WriteProfileString("Settings", "Background Color", "1,2");
    EXPECT_EQ(EditorSettings::ReadBackgroundColor(), RGB(255, 255, 255));

    // Values outside 2 to 30 give the default 5 and are not moved to the nearest limit: 31 reads
    // as 5, not 30.
    for (const char* tabWidth : { "0", "-3", "1", "31", "x" }) {
        App().WriteProfileString("Settings", "Tab Width", tabWidth);
        EXPECT_EQ(EditorSettings::ReadTabWidth(), 5) << tabWidth;
    }
    App().WriteProfileString("Settings", "Tab Width", "2");
    EXPECT_EQ(EditorSettings::ReadTabWidth(), 2);
    App().WriteProfileString("Settings", "Tab Width", "30");
    EXPECT_EQ(EditorSettings::ReadTabWidth(), 30);
}

} // namespace
