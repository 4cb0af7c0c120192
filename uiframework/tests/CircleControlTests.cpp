/*
 * Checks the dial's integer angle arithmetic by itself, then the circle control built around it.
 * Angles are whole degrees counted anticlockwise from the right, with y growing upward, so the
 * tests flip y when they turn an angle into a window position. Mouse, keys and number box all lead
 * to one stored angle, snapped to a range and a grid. The parent's record shows the two ways it is
 * told: a WM_NOTIFY carrying a new angle as its code, and a WM_COMMAND carrying none.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlTestSupport.h"
#include "platform/testing/Testing.h"
#include "platform/win32.h"
#include "uiframework/CircleAngles.h"
#include "uiframework/CircleControl.h"

namespace {

using Log = std::vector<std::string>;

std::string TextOf(HWND window)
{
    // Starts empty, so a failed read gives an empty string; longer texts are cut at 63 characters.
    char text[64] = "";
    GetWindowText(window, text, sizeof(text));
    return text;
}

} // namespace

TEST(CircleAnglesTest, TheCosineTableAndItsTwoOddEntries)
{
    struct Case {
        int angle, cosine;
    };
    // Cosines are scaled by 10000 and angles outside 0..359 wrap round, so 420 reads as 60 and
    // -352 as 8. The entries for 8 and 16 are one below the rounded cosines 9903 and 9613, and the
    // mirrored angles 188 and 352 carry the same value.
    const Case cases[] = { { 0, 10000 }, { 8, 9902 }, { 16, 9612 }, { 45, 7071 }, { 60, 5000 }, { 90, 0 },
        { 120, -5000 }, { 180, -10000 }, { 188, -9902 }, { 270, 0 }, { 352, 9902 }, { -60, 5000 },
        { 420, 5000 }, { -352, 9902 } };
    for (const Case& c : cases)
        EXPECT_EQ(CircleCos(c.angle), c.cosine) << c.angle;
    const POINT p = CirclePoint(30, 29);
    EXPECT_EQ(p.x, 25) << "29 x 8660 / 10000 truncated";
    // 29 x 5000 / 10000 is 14.5, cut to 14.
    EXPECT_EQ(p.y, 14);
    const POINT q = CirclePoint(210, 29);
    EXPECT_EQ(q.x, -25) << "truncated toward zero";
    EXPECT_EQ(q.y, -14);
}

TEST(CircleAnglesTest, TheAngleOfAPoint)
{
    struct Case {
        int dx, dy, angle;
    };
    // Fractions are not simply rounded to the nearest degree: (10, -1) lies at about 354.3 and
    // gives 355. The centre has no direction and answers 0.
    const Case cases[] = {
        { 0, 0, 0 }, // the centre
        { 10, 0, 0 },
        { 0, 10, 90 },
        { -10, 0, 180 },
        { 0, -10, 270 },
        { 10, 10, 45 },
        { -10, -10, 225 },
        { 10, -1, 355 },
        { 30000, 30000, 45 }, // far outside the dial during a captured drag: no overflow
        { -40000, 1, 180 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(CircleAngleOfPoint(c.dx, c.dy), c.angle) << c.dx << "," << c.dy;
    // Points on the dial give their own angle back.
    for (int a = 0; a < 360; ++a) {
        // At radius 2000 one degree spans about 35 units, so cutting the coordinates to whole
        // numbers can't push a point onto a neighbouring angle.
        const POINT p = CirclePoint(a, 2000);
        EXPECT_EQ(CircleAngleOfPoint(p.x, p.y), a);
    }
}

TEST(CircleAnglesTest, SnappingToTheRangeAndTheGrid)
{
    const CircleRange full;
    struct Case {
        int angle, grid;
    };
    // The default grid is 45 degrees, with midpoints such as 22.5 and 337.5. Angles that round up
    // to the full turn, like 338, come back as 0, but 360 itself stays 360.
    const Case grid[] = { { 22, 0 }, { 23, 45 }, { 350, 0 }, { 337, 315 }, { 338, 0 }, { 0, 0 }, { 360, 360 },
        { 180, 180 }, { 202, 180 }, { 203, 225 } };
    for (const Case& c : grid)
        EXPECT_EQ(CircleSnapToGrid(full, c.angle), c.grid) << c.angle;

    // Minimum 10, maximum 100, grid step 30.
    const CircleRange quarter { 10, 100, 30 };
    struct RangeCase {
        int angle, snapped;
    };
    // An angle outside the range goes to the nearer end, measured round the circle. From 100 up to
    // 370 (10 again) the gap is 270 degrees with its middle at 235: 234 is 134 from the maximum
    // and 136 from the minimum, while the tie at 235 goes to the minimum.
    const RangeCase range[] = { { 50, 50 }, { 10, 10 }, { 100, 100 }, { 5, 10 }, { 120, 100 }, { 234, 100 },
        { 235, 10 }, { 359, 10 } };
    for (const RangeCase& c : range)
        EXPECT_EQ(CircleSnapToRange(quarter, c.angle), c.snapped) << c.angle;
    EXPECT_EQ(CircleSnapToRange(full, 359), 359) << "a full circle has no ends";
    // Grid 10, 40, 70, 100: the ends stay, a tie takes the upper value.
    EXPECT_EQ(CircleSnapToGrid(quarter, 25), 40);
    EXPECT_EQ(CircleSnapToGrid(quarter, 24), 10);
    EXPECT_EQ(CircleSnapToGrid(quarter, 90), 100);
    EXPECT_EQ(CircleSnapToGrid(quarter, 100), 100);
}

namespace {

class CircleControlTest : public ui_test::ControlTest {
protected:
    // The point of the control 40 pixels from its centre at the angle.
    static POINT At(HWND circle, int angle)
    {
        RECT client;
        GetClientRect(circle, &client);
        const POINT p = CirclePoint(angle, 40);
        // Takes the dial's centre to be the middle of the client area, as for the square control
        // without a number box used below.
        return POINT { client.right / 2 + p.x, client.bottom / 2 - p.y };
    }
};

} // namespace

TEST_F(CircleControlTest, DraggingSnapsToTheGridAndNotifiesEachNewAngle)
{
    HWND circle = MakeControl("PLM60_Circle", 0, 10, 10, 100, 100);
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(CircleGetAngle(circle), 0);
    POINT p = At(circle, 90);
    Mouse(circle, WM_LBUTTONDOWN, p.x, p.y, MK_LBUTTON);
    EXPECT_EQ(GetCapture(), circle);
    // Truncation to whole pixels moves the points slightly, yet they stay on their side of the
    // midpoint 22.5: 22 becomes (37, 14), about 20.7 degrees, and 23 becomes (36, 15), about 22.6.
    for (int angle : { 100, 22, 23, 350, 180 }) {
        p = At(circle, angle);
        Mouse(circle, WM_MOUSEMOVE, p.x, p.y, MK_LBUTTON);
    }
    Mouse(circle, WM_LBUTTONUP, p.x, p.y);
    EXPECT_EQ(GetCapture(), nullptr);
    // The press alone moves the angle to 90. The release adds the closing command, which holds no
    // angle.
    const Log expected = { "notify 100 90", "notify 100 0", "notify 100 45", "notify 100 0", "notify 100 180",
        "command 100 0" };
    EXPECT_EQ(Told(), expected) << "unchanged angles (100 snaps to 90) are not notified";
    EXPECT_EQ(CircleGetAngle(circle), 180);
}

TEST_F(CircleControlTest, KeysStepClampAndNotify)
{
    HWND circle = MakeControl("PLM60_Circle", 0, 10, 10, 100, 100);
    SetFocus(circle);
    struct Step {
        UINT key;
        int angle;
        Log told;
    };
    // The steps form one sequence, each starting from the angle the last one left. The arrows move
    // by one grid step of 45, Page Up and Page Down by two. The command comes even for a key that
    // changes nothing.
    const Step steps[] = {
        { VK_DOWN, 0, { "command 100 0" } }, // clamped to the minimum: unchanged
        { VK_UP, 45, { "notify 100 45", "command 100 0" } },
        { VK_PRIOR, 135, { "notify 100 135", "command 100 0" } },
        { VK_NEXT, 45, { "notify 100 45", "command 100 0" } },
        { VK_END, 0, { "notify 100 0", "command 100 0" } }, // 360 is stored and told as 0
        { VK_LEFT, 0, { "command 100 0" } },
        { VK_RIGHT, 45, { "notify 100 45", "command 100 0" } },
        { VK_HOME, 0, { "notify 100 0", "command 100 0" } },
        { 'A', 0, { "command 100 0" } },
    };
    for (const Step& s : steps) {
        Press(s.key);
        SCOPED_TRACE(s.key);
        EXPECT_EQ(CircleGetAngle(circle), s.angle);
        EXPECT_EQ(Told(), s.told);
    }
    Press(VK_TAB);
    EXPECT_EQ(GetFocus(), Parent()) << "Tab hands the focus and the key to the parent";
    // The control itself tells nothing for Tab; key 9 is the parent recording the key passed to
    // it.
    EXPECT_EQ(Told(), Log { "key 9" });
}

TEST_F(CircleControlTest, TheNumberBoxSnapsWhenItsTimerFiresOrItLosesTheFocus)
{
    HWND circle = MakeControl("PLM60_Circle", CIRCLES_NUMBOX_RIGHT, 10, 10, 140, 100);
    ASSERT_NE(circle, nullptr);
    HWND box = GetWindow(circle, GW_CHILD);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(TextOf(box), "0");
    SetFocus(circle);
    // The control passes the focus on to its number box, so the typed characters arrive there.
    EXPECT_EQ(GetFocus(), box);
    SendMessage(box, WM_SETTEXT, 0, LPARAM(""));
    // Drops what clearing the box may have reported, so that only the typing is counted.
    Told();
    Type("350");
    EXPECT_EQ(TextOf(box), "350") << "the box keeps the typed number until it commits with the grid";
    // The angle follows the typed number at once but on the grid: 350 rounds up to 360, which is
    // stored as 0.
    EXPECT_EQ(CircleGetAngle(circle), 0);
    const Log each = { "command 100 0" };
    EXPECT_EQ(Told(), (Log { "command 100 0", "command 100 0", "command 100 0" }))
        << "typing sends no WM_NOTIFY";
    // Lets the box's timer run out; it writes the snapped angle back and tells the parent once.
    platform::headless::AdvanceClock(1000);
    EXPECT_EQ(TextOf(box), "0");
    EXPECT_EQ(Told(), each);

    SendMessage(box, WM_SETTEXT, 0, LPARAM(""));
    Type("100");
    EXPECT_EQ(CircleGetAngle(circle), 90);
    EXPECT_EQ(TextOf(box), "100");
    SetFocus(Parent());
    EXPECT_EQ(TextOf(box), "90") << "leaving the box commits with the grid";

    SetFocus(circle);
    SendMessage(box, WM_SETTEXT, 0, LPARAM(""));
    Type("400");
    EXPECT_EQ(TextOf(box), "360") << "clamped to the maximum";
    // The box may show 360 while the stored angle is 0, as both are the same direction; the Up key
    // below therefore goes to 45.
    EXPECT_EQ(CircleGetAngle(circle), 0);

    Press(VK_UP);
    EXPECT_EQ(CircleGetAngle(circle), 45) << "the box hands Up to the control";
    EXPECT_EQ(TextOf(box), "45");
}

TEST_F(CircleControlTest, APressBesideTheDialStartsNoDragButItsReleaseIsTold)
{
    HWND circle = MakeControl("PLM60_Circle", CIRCLES_NUMBOX_RIGHT, 10, 10, 140, 100);
    HWND box = GetWindow(circle, GW_CHILD);
    RECT r;
    GetWindowRect(box, &r);
    // A null source window means screen coordinates, and the count of 2 treats the rectangle as
    // its two corner points.
    MapWindowPoints(nullptr, circle, reinterpret_cast<POINT*>(&r), 2);
    Told();
    // Just below the number box: inside the control but off the dial.
    Mouse(circle, WM_LBUTTONDOWN, r.left + 2, r.bottom + 20, MK_LBUTTON);
    EXPECT_EQ(GetCapture(), nullptr);
    Mouse(circle, WM_LBUTTONUP, r.left + 2, r.bottom + 20);
    EXPECT_EQ(Told(), Log { "command 100 0" });
    EXPECT_EQ(CircleGetAngle(circle), 0);
}

using CirclePaintTest = ui_test::ControlPaintTest;

TEST_P(CirclePaintTest, DialNeedleAndNumberBox)
{
    HWND plain = MakeControl("PLM60_Circle", 0, 4, 4, 70, 70);
    // Reaches x = 190 and y = 74, which leaves a 4-pixel margin in the 194 x 78 picture. It is
    // never given the focus, so the key below turns only the first dial.
    MakeControl("PLM60_Circle", CIRCLES_NUMBOX_LEFT | CIRCLES_ALT_NEEDLE, 80, 4, 110, 70, 101);
    SetFocus(plain);
    Press(VK_UP); // 45 degrees
    EXPECT_EQ(platform::snapshot::MatchGolden(Picture(194, 78), Golden("circles")), "");
}

INSTANTIATE_TEST_SUITE_P(Screens, CirclePaintTest, ::testing::Values(1, 4, 8, 32));
