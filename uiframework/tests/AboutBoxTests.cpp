/*
 * Checks the about box by opening it for real and reading its controls. Show queues an action that
 * runs once the dialog is open, records what is visible in a Seen and presses OK; the tests then
 * compare two showings or check one against the strings of the test module. The action must be
 * queued before ShowAboutBox, which returns only after the box has closed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/testing/Testing.h"
#include "uiframework/AboutBox.h"
#include "uiframework/FrameworkIds.h"
#include "utilities/winutils.h"

namespace {

using namespace ui_test;

std::string Text(HWND box, int id)
{
    char text[512] = "";
    ::GetDlgItemText(box, id, text, sizeof text);
    return text;
}

// Measured in the dialog's own coordinates, so two showings compare equal wherever the boxes stood
// on the screen.
RECT Rect(HWND box, int id)
{
    RECT r {};
    GetDlgItemRectInDialog(box, id, &r);
    return r;
}

// What a box showed: its caption, texts, control places and client height.
struct Seen {
    std::string caption;
    std::vector<std::string> texts; // controls 102 to 109
    std::vector<RECT> rects; // controls 104 to 110
    std::vector<bool> visible; // controls 105, 107, 108
    int clientHeight = 0;
};

// The smallest record the tests share. The ids refer to strings in the test program itself: 940 is
// "Product", 941 "Version 1", and 944 supplies the argument of the caption.
AboutBoxInfo HostInfo()
{
    AboutBoxInfo info;
    info.stringInstance = ::GetModuleHandle(nullptr);
    info.captionArgumentId = 944;
    info.productId = 940;
    info.versionId = 941;
    return info;
}

// Shows the box and notes what it shows once it is open.
Seen Show(const AboutBoxInfo& info)
{
    Seen seen;
    platform::testing::WhenDialogOpens([&](HWND box) {
        char caption[128] = "";
        ::GetWindowText(box, caption, sizeof caption);
        seen.caption = caption;
        // Relies on consecutive control ids, so an index in texts is the id minus 102; the
        // free-space line, 109, is texts[7].
        for (int id = IDC_ABOUT_PRODUCT; id <= IDC_ABOUT_FREE_SPACE; ++id)
            seen.texts.push_back(Text(box, id));
        for (int id : { IDC_ABOUT_LINES, IDC_ABOUT_NOTES, IDC_ABOUT_USER, IDC_ABOUT_CENTRED, IDC_ABOUT_EXTRA,
                 IDC_ABOUT_FREE_SPACE, IDOK })
            seen.rects.push_back(Rect(box, id));
        for (int id : { IDC_ABOUT_NOTES, IDC_ABOUT_CENTRED, IDC_ABOUT_EXTRA })
            seen.visible.push_back(::IsWindowVisible(::GetDlgItem(box, id)));
        RECT client;
        ::GetClientRect(box, &client);
        // The client rectangle starts at 0, so its bottom is the height.
        seen.clientHeight = client.bottom;
        ::SendMessage(box, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(ShowAboutBox(&info), 1);
    return seen;
}

class AboutBoxTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(Resources(), nullptr); }
    // Drops actions that no dialog consumed; otherwise they would run on the first dialog of the
    // next test.
    void TearDown() override { platform::testing::ForgetDialogActions(); }
};

// Compares a box without the optional rows to one with both. If the notes take 20 pixels up to the
// next row and the extra text 16, the bare box must be 36 lower in height.
TEST_F(AboutBoxTest, WithoutNotesAndExtraTextBothRowsGoAndTheBoxShrinksByTheirGaps)
{
    AboutBoxInfo info = HostInfo();
    Seen bare = Show(info);
    info.firstNoteId = 960;
    info.noteCount = 1;
    info.extraText = "Extra";
    Seen full = Show(info);

    EXPECT_EQ(bare.visible, (std::vector<bool> { false, false, false }));
    EXPECT_EQ(full.visible, (std::vector<bool> { true, false, true }));
    // rects: 0 lines, 1 notes, 2 user, 3 centred, 4 extra, 5 free space, 6 OK.
    int noteGap = full.rects[2].top - full.rects[1].top, extraGap = full.rects[5].top - full.rects[4].top;
    // A removed row takes no height: the control after it moves up to the same top.
    EXPECT_EQ(bare.rects[2].top, bare.rects[1].top);
    EXPECT_EQ(bare.rects[5].top, bare.rects[4].top);
    EXPECT_EQ(full.clientHeight - bare.clientHeight, noteGap + extraGap);
    // The OK button keeps its distance from the lower edge, so it moved up by as much as the box
    // shrank.
    EXPECT_EQ(full.clientHeight - full.rects[6].bottom, bare.clientHeight - bare.rects[6].bottom);
}

TEST_F(AboutBoxTest, TextsCaptionAndVersion)
{
    AboutBoxInfo info = HostInfo();
    info.firstLineId = 950;
    info.lineCount = 3;
    info.firstNoteId = 960;
    info.noteCount = 2;
    Seen seen = Show(info);
    EXPECT_EQ(seen.caption, "About Tests");
    // texts: 102 product, 103 version, 104 lines, 105 notes ...
    EXPECT_EQ(seen.texts[0], "Product");
    EXPECT_EQ(seen.texts[1], "Version 1");
    // A string ending in a line break gets no second one.
    EXPECT_EQ(seen.texts[2], "One\nTwo\nThree");
    EXPECT_EQ(seen.texts[3], "Note a Note b");
    EXPECT_NE(seen.texts[7].find(" KB on drive "), std::string::npos) << seen.texts[7];
    // Three lines make the line control three rows high, and move what is below it.
    EXPECT_GT(seen.rects[0].bottom - seen.rects[0].top, 2 * (seen.rects[1].bottom - seen.rects[1].top));

    // The ordinary version id is still set, so this shows that the alternate one takes precedence.
    info.alternateVersionId = 942;
    EXPECT_EQ(Show(info).texts[1], "Version 2");
}

TEST_F(AboutBoxTest, TheCentredLineIsAsWideAsItsTextAndStaysCentred)
{
    AboutBoxInfo info = HostInfo();
    Seen without = Show(info);
    info.centredLineId = 943;
    Seen with = Show(info);
    EXPECT_FALSE(without.visible[1]);
    EXPECT_TRUE(with.visible[1]);
    RECT before = without.rects[3], after = with.rects[3];
    EXPECT_LT(after.right - after.left, before.right - before.left);
    // The midpoints are integer divisions, so an odd width can shift one by a pixel; hence the
    // tolerance of 1.
    EXPECT_NEAR((after.left + after.right) / 2, (before.left + before.right) / 2, 1);
    EXPECT_EQ(after.top, before.top);
}

// The record takes a plain function pointer, which cannot carry captures, so the callback reports
// through a global that each round resets.
bool g_called = false;
void Callback()
{
    g_called = true;
}

TEST_F(AboutBoxTest, ADoubleClickOnTheIconClosesTheBoxAndRunsTheCallback)
{
    for (bool withCallback : { false, true }) {
        g_called = false;
        AboutBoxInfo info = HostInfo();
        info.callback = withCallback ? &Callback : nullptr;
        platform::testing::WhenDialogOpens([&](HWND box) {
            // Two pixels inside the icon's corner, so that the click hits the icon and not its
            // edge.
            RECT icon = Rect(box, IDC_ABOUT_ICON);
            ::SendMessage(box, WM_LBUTTONDBLCLK, 0, MAKELPARAM(icon.left + 2, icon.top + 2));
        });
        // Without a callback the credits screen opens in the box's place.
        bool creditsOpened = false;
        // Queued second, so it meets the credits screen after the first action has dealt with the
        // about box.
        platform::testing::WhenDialogOpens([&](HWND screen) {
            creditsOpened = true;
            ::SendMessage(screen, WM_COMMAND, IDCANCEL, 0);
        });
        EXPECT_EQ(ShowAboutBox(&info), 1);
        EXPECT_EQ(g_called, withCallback);
        EXPECT_EQ(creditsOpened, !withCallback);
        // With a callback no credits screen opens and the second action is left over. It must be
        // dropped before another round or test opens a dialog.
        platform::testing::ForgetDialogActions();
    }
}

// The owner hears of the box when it opens and when it goes.
TEST_F(AboutBoxTest, TheOwnerIsToldWithTheUserValue)
{
    // Static because the window procedure below is a lambda without captures, as the conversion to
    // a function pointer demands. It outlives the test body, hence the clear before use.
    static std::vector<LPARAM> heard;
    heard.clear();
    WNDCLASS wc {};
    wc.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_ABOUTBOX_NOTIFY)
            heard.push_back(lp);
        return ::DefWindowProc(w, m, wp, lp);
    };
    wc.lpszClassName = "AboutOwner";
    ::RegisterClass(&wc);
    HWND owner
        = ::CreateWindowEx(0, "AboutOwner", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    AboutBoxInfo info = HostInfo();
    info.owner = owner;
    info.userValue = 77;
    Show(info);
    ::DestroyWindow(owner);
    // The opening passes on the record's userValue, the closing passes 0.
    EXPECT_EQ(heard, (std::vector<LPARAM> { 77, 0 }));
}

} // namespace

namespace {

// Only the loading is checked: the icon with id 428 must exist in the resource library.
TEST(AboutBoxIcon, TheResourceLibraryHoldsTheEditorsIcon)
{
    ASSERT_NE(ui_test::Resources(), nullptr);
    EXPECT_NE(::LoadIcon(ui_test::Resources(), MAKEINTRESOURCE(428)), nullptr);
}

} // namespace
