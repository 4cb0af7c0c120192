/*
 * Checks how icons are loaded, shared, copied, freed and drawn, first into a memory bitmap and
 * then by static controls and window captions. The drawing tests paint on a Canvas whose gray
 * ground makes see-through pixels recognisable, then compare single pixels with known colours of
 * the test icon. The tests of controls and captions pump messages before they read the screen,
 * since painting happens while messages are handled. TestIcon gives a shared handle, so handles
 * can be compared directly.
 */
#include <filesystem>

#include "DialogTestIds.h"
#include "RecordingWindow.h"

#include "platform/backend/headless.h"
#include "platform/testing/ImageSnapshot.h"
#include "platform/user/IconsInternal.h"
#include "platform/user/TestHooks.h"

using namespace usertest;
namespace headless = platform::headless;

namespace {

constexpr COLORREF Gray = RGB(128, 128, 128);

// A memory DC on a 64 x 64 gray bitmap in the screen's format.
class Canvas {
public:
    Canvas()
    {
        HDC screen = GetDC(nullptr);
        m_dc = CreateCompatibleDC(screen);
        // Made for the screen DC and not for m_dc: a new memory DC holds a monochrome bitmap, and
        // a bitmap compatible with it would have no colours to compare.
        m_bitmap = CreateCompatibleBitmap(screen, 64, 64);
        ReleaseDC(nullptr, screen);
        m_old = SelectObject(m_dc, m_bitmap);
        Clear();
    }
    ~Canvas()
    {
        // The first bitmap goes back before the deletions, because a bitmap still selected into a
        // DC cannot be deleted.
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    void Clear()
    {
        // FillRect leaves out the right and bottom edges, so 64 covers the pixels 0 to 63.
        RECT all { 0, 0, 64, 64 };
        HBRUSH gray = CreateSolidBrush(Gray);
        FillRect(m_dc, &all, gray);
        DeleteObject(gray);
    }
    HDC dc() const { return m_dc; }
    COLORREF At(int x, int y) const { return GetPixel(m_dc, x, y); }

private:
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_old;
};

class Icons : public UserTest {
protected:
    HICON TestIcon() { return LoadIcon(GetModuleHandle(nullptr), MAKEINTRESOURCE(IDI_TEST)); }
};

TEST_F(Icons, SystemIconsAreSharedAndUnknownOnesFail)
{
    LPCSTR ids[] = { IDI_APPLICATION, IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION, IDI_ASTERISK, IDI_WINLOGO };
    std::vector<HICON> seen;
    for (LPCSTR id : ids) {
        HICON icon = LoadIcon(nullptr, id);
        ASSERT_NE(icon, nullptr) << UINT_PTR(id);
        EXPECT_EQ(LoadIcon(nullptr, id), icon) << "loaded once";
        SIZE size {};
        EXPECT_TRUE(platform::IconSize(icon, size));
        EXPECT_EQ(size.cx, 32);
        EXPECT_EQ(size.cy, 32);
        // Every icon is compared with those loaded before it, so two ids that shared one picture
        // handle would fail here.
        for (HICON other : seen)
            EXPECT_NE(other, icon);
        seen.push_back(icon);
        // DestroyIcon reports success for a shared icon but must leave it usable; the drawing
        // below uses the same handle to prove it.
        EXPECT_TRUE(DestroyIcon(icon)) << "a shared icon stays";
        Canvas canvas;
        EXPECT_TRUE(DrawIcon(canvas.dc(), 0, 0, icon));
        EXPECT_EQ(canvas.At(0, 0), Gray) << "the corners are see-through";
        EXPECT_NE(canvas.At(16, 16), Gray) << UINT_PTR(id);
    }
    EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(1)), nullptr);
    EXPECT_EQ(LoadIcon(GetModuleHandle(nullptr), MAKEINTRESOURCE(999)), nullptr);
    // IDI_TEST exists in the test module's resources, so this shows that a null module does not
    // fall back to them.
    EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(IDI_TEST)), nullptr) << "no system icon of that id";
}

TEST_F(Icons, AResourceIconDrawsThroughItsMask)
{
    HICON icon = TestIcon();
    ASSERT_NE(icon, nullptr);
    // A name that starts with # is read as a decimal number, so this must find the same cached
    // icon as the numeric id.
    EXPECT_EQ(LoadIcon(GetModuleHandle(nullptr), "#400"), icon) << "by number as text";
    HICON named = LoadIcon(GetModuleHandle(nullptr), "NamedIcon");
    ASSERT_NE(named, nullptr);
    EXPECT_NE(named, icon);
    // Resource names are compared without regard to case, and the cache has to follow that rule,
    // or the second spelling would give a second handle.
    EXPECT_EQ(LoadIcon(GetModuleHandle(nullptr), "NAMEDICON"), named) << "a named icon is loaded once";
    SIZE size {};
    ASSERT_TRUE(platform::IconSize(icon, size));
    EXPECT_EQ(size.cx, 32);
    EXPECT_EQ(size.cy, 32);

    // One drawing and one pixel to check. A width and height of 0 without DI_DEFAULTSIZE draw the
    // icon at its own size, here 32 x 32. DI_MASK and DI_IMAGE draw one half of the icon alone:
    // the mask is white where the icon is see-through, and the image is black there.
    struct Case {
        const char* what;
        int width, height;
        UINT flags;
        POINT point; // in icon pixels
        COLORREF expected;
    };
    const Case cases[] = {
        { "see-through border", 0, 0, DI_NORMAL, { 1, 1 }, Gray },
        { "white pixel", 0, 0, DI_NORMAL, { 4, 4 }, RGB(255, 255, 255) },
        { "red band", 0, 0, DI_NORMAL, { 10, 10 }, RGB(255, 0, 0) },
        { "blue band", 0, 0, DI_NORMAL, { 10, 20 }, RGB(0, 0, 255) },
        { "right border", 0, 0, DI_NORMAL, { 29, 20 }, Gray },
        { "doubled red", 64, 64, DI_NORMAL, { 10, 10 }, RGB(255, 0, 0) },
        { "doubled border", 64, 64, DI_NORMAL, { 1, 30 }, Gray },
        { "mask alone, border", 0, 0, DI_MASK, { 1, 1 }, RGB(255, 255, 255) },
        { "mask alone, inside", 0, 0, DI_MASK, { 10, 10 }, RGB(0, 0, 0) },
        { "image alone, border", 0, 0, DI_IMAGE, { 1, 1 }, RGB(0, 0, 0) },
        { "image alone, inside", 0, 0, DI_IMAGE, { 10, 20 }, RGB(0, 0, 255) },
    };
    for (const Case& c : cases) {
        Canvas canvas;
        ASSERT_TRUE(DrawIconEx(canvas.dc(), 0, 0, icon, c.width, c.height, 0, nullptr, c.flags)) << c.what;
        // The points are in icon pixels and are scaled to the drawn size: at width 64 the scale is
        // 2, so (10, 10) is read at (20, 20) and (1, 30) at (2, 60).
        int scale = c.width ? c.width / 32 : 1;
        EXPECT_EQ(canvas.At(c.point.x * scale, c.point.y * scale), c.expected) << c.what;
    }
    Canvas canvas;
    EXPECT_TRUE(DrawIcon(canvas.dc(), 20, 30, icon));
    // Drawn at (20, 30), the icon's red pixel (10, 10) lands on (30, 40), while canvas pixel (10,
    // 10) lies outside the icon and keeps its gray.
    EXPECT_EQ(canvas.At(30, 40), RGB(255, 0, 0)) << "at its place";
    EXPECT_EQ(canvas.At(10, 10), Gray);
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    // With a brush the background is filled first, so the see-through border shows green instead
    // of what the canvas held.
    EXPECT_TRUE(DrawIconEx(canvas.dc(), 0, 0, icon, 0, 0, 0, green, DI_NORMAL));
    EXPECT_EQ(canvas.At(1, 1), RGB(0, 255, 0)) << "the brush fills behind the icon";
    DeleteObject(green);
}

TEST_F(Icons, ForgottenSharedIconsAreFreedAndLoadAgain)
{
    HICON system = LoadIcon(nullptr, IDI_HAND);
    HICON icon = TestIcon();
    ASSERT_NE(icon, nullptr);
    // Forgetting goes by module: the system icon was loaded with a null module and has to outlive
    // this call.
    platform::ForgetSharedIcons(GetModuleHandle(nullptr));
    SIZE size {};
    EXPECT_FALSE(platform::IconSize(icon, size));
    EXPECT_TRUE(platform::IconSize(system, size)) << "another module's icons stay";
    HICON again = TestIcon();
    ASSERT_NE(again, nullptr);
    // The fresh load must not give the old handle back, so a stale handle is not taken for the new
    // icon here.
    EXPECT_NE(again, icon);
    EXPECT_TRUE(platform::IconSize(again, size));
}

TEST_F(Icons, CopiesAreOwnedAndDestroyedOnce)
{
    HICON icon = TestIcon();
    HICON copy = CopyIcon(icon);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, icon);
    Canvas canvas;
    EXPECT_TRUE(DrawIcon(canvas.dc(), 0, 0, copy));
    EXPECT_EQ(canvas.At(10, 20), RGB(0, 0, 255));
    EXPECT_TRUE(DestroyIcon(copy));
    EXPECT_FALSE(DestroyIcon(copy));
    // Read straight after the failed call, since a later call may overwrite the last error.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_CURSOR_HANDLE));
    EXPECT_FALSE(DrawIcon(canvas.dc(), 0, 0, copy));
    EXPECT_EQ(CopyIcon(copy), nullptr);
    EXPECT_FALSE(DrawIcon(nullptr, 0, 0, icon)) << "no DC";
    EXPECT_TRUE(DrawIcon(canvas.dc(), 0, 0, icon)) << "the original lives on";
}

TEST_F(Icons, IconStaticsLoadTheirIconAndTakeItsSize)
{
    HWND parent = Create(WS_POPUP | WS_VISIBLE, nullptr, RECT { 0, 0, 200, 100 });
    // The control's text names the icon and the instance argument tells which module holds it. The
    // control is made 5 x 5 and must grow to the icon's 32 x 32.
    HWND fromText = CreateWindowEx(0, "STATIC", "#400", WS_CHILD | WS_VISIBLE | SS_ICON, 10, 10, 5, 5, parent,
        HMENU(1), GetModuleHandle(nullptr), nullptr);
    EXPECT_EQ(HICON(SendMessage(fromText, STM_GETICON, 0, 0)), TestIcon());
    RECT r;
    GetClientRect(fromText, &r);
    EXPECT_EQ(r.right, 32);
    EXPECT_EQ(r.bottom, 32);

    HWND centred = CreateWindowEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_ICON | SS_CENTERIMAGE, 60, 10,
        50, 50, parent, HMENU(2), nullptr, nullptr);
    HICON hand = LoadIcon(nullptr, IDI_HAND);
    // STM_SETICON returns the icon it replaces: none the first time, then the hand when the test
    // icon takes its place.
    EXPECT_EQ(SendMessage(centred, STM_SETICON, WPARAM(hand), 0), 0);
    EXPECT_EQ(HICON(SendMessage(centred, STM_SETICON, WPARAM(TestIcon()), 0)), hand);
    GetClientRect(centred, &r);
    EXPECT_EQ(r.right, 50) << "a centring static keeps its size";
    headless::PumpUntilIdle();
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetPixel(screen, 10 + 10, 10 + 10), RGB(255, 0, 0));
    // The 32 pixel icon in a 50 pixel control starts (50 - 32) / 2 = 9 pixels in, so its blue
    // pixel (10, 20) is on the screen at (79, 39).
    EXPECT_EQ(GetPixel(screen, 60 + 9 + 10, 10 + 9 + 20), RGB(0, 0, 255)) << "centred";
    ReleaseDC(nullptr, screen);
}

TEST_F(Icons, TheCaptionShowsTheWindowsIcon)
{
    HWND window
        = Create(WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, nullptr, RECT { 20, 20, 220, 120 });
    EXPECT_EQ(SendMessage(window, WM_GETICON, ICON_SMALL, 0), 0);
    RECT frame;
    GetWindowRect(window, &frame);
    headless::PumpUntilIdle();
    // A point 8 pixels inside the dialog frame, where the small icon will be drawn. It is sampled
    // before and after the icon is set, so the test needs no knowledge of the caption's colour.
    POINT captionLeft { frame.left + GetSystemMetrics(SM_CXDLGFRAME) + 8,
        frame.top + GetSystemMetrics(SM_CYDLGFRAME) + 8 };
    HDC screen = GetDC(nullptr);
    COLORREF before = GetPixel(screen, captionLeft.x, captionLeft.y);
    ReleaseDC(nullptr, screen);

    HICON icon = TestIcon();
    EXPECT_EQ(SendMessage(window, WM_SETICON, ICON_SMALL, LPARAM(icon)), 0);
    EXPECT_EQ(HICON(SendMessage(window, WM_GETICON, ICON_SMALL, 0)), icon);
    EXPECT_EQ(SendMessage(window, WM_GETICON, ICON_BIG, 0), 0);
    HICON hand = LoadIcon(nullptr, IDI_HAND);
    EXPECT_EQ(SendMessage(window, WM_SETICON, ICON_BIG, LPARAM(hand)), 0);
    EXPECT_EQ(HICON(SendMessage(window, WM_GETICON, ICON_BIG, 0)), hand);
    headless::PumpUntilIdle();
    POINT client { 0, 0 };
    ClientToScreen(window, &client);
    // WM_NCHITTEST takes screen coordinates, which captionLeft already holds. With an icon there,
    // the spot answers as the system menu.
    EXPECT_EQ(SendMessage(window, WM_NCHITTEST, 0, MAKELPARAM(captionLeft.x, captionLeft.y)), HTSYSMENU);
    screen = GetDC(nullptr);
    COLORREF after = GetPixel(screen, captionLeft.x, captionLeft.y);
    ReleaseDC(nullptr, screen);
    EXPECT_NE(after, before) << "the small icon is drawn at the caption's left";
    EXPECT_EQ(HICON(SendMessage(window, WM_SETICON, ICON_SMALL, 0)), icon);
    // The small icon was just taken away, so ICON_SMALL2 has to fall back on the big one.
    EXPECT_EQ(SendMessage(window, WM_GETICON, ICON_SMALL2, 0), LRESULT(hand)) << "the big one stands in";
}

} // namespace
