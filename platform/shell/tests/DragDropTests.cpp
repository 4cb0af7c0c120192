/*
 * Drops files on a child window and follows them to its parent frame, then reads the block back
 * through the query functions. Both windows share one procedure, which stores the handle for the
 * test to examine and free.
 */
#include <gtest/gtest.h>

#include "platform/backend/headless.h"
#include "platform/shell/DragDropInternal.h"
#include "platform/win32.h"

namespace {

HDROP received = nullptr;

LRESULT CALLBACK DropTarget(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DROPFILES) {
        received = HDROP(wParam);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

TEST(DragDrop, FilesDroppedOnAChildGoToTheAncestorThatAcceptsThem)
{
    WNDCLASS wc {};
    wc.lpfnWndProc = DropTarget;
    wc.lpszClassName = "DropTarget";
    ASSERT_NE(RegisterClass(&wc), 0);
    // The child covers the screen from (110, 110) to (160, 160), so both drops hit it first. The
    // point read back tells who received the message: (120, 125) is (20, 25) in the frame but
    // would be (10, 15) in the child.
    HWND frame = CreateWindow(
        "DropTarget", "", WS_POPUP | WS_VISIBLE, 100, 100, 200, 200, nullptr, nullptr, nullptr, nullptr);
    HWND child = CreateWindow(
        "DropTarget", "", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, frame, nullptr, nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    EXPECT_FALSE(platform::DeliverFileDrop(POINT { 120, 120 }, { "/tmp/a.shw" }))
        << "nobody accepts files yet";
    DragAcceptFiles(frame, TRUE);
    ASSERT_TRUE(platform::DeliverFileDrop(POINT { 120, 125 }, { "/tmp/a.shw", "/tmp/long name.qvb" }));
    // The message is posted, so `received` stays null until the queue is pumped.
    platform::headless::PumpUntilIdle();
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(DragQueryFile(received, 0xFFFFFFFF, nullptr, 0), 2u);
    EXPECT_EQ(DragQueryFile(received, 1, nullptr, 0), 18u);
    char name[8];
    EXPECT_EQ(DragQueryFile(received, 1, name, sizeof name), 7u);
    EXPECT_STREQ(name, "/tmp/lo");
    EXPECT_EQ(DragQueryFile(received, 2, name, sizeof name), 0u);
    POINT at;
    EXPECT_TRUE(DragQueryPoint(received, &at));
    EXPECT_EQ(at.x, 20);
    EXPECT_EQ(at.y, 25);
    DragFinish(received);
    DestroyWindow(frame);
}

} // namespace
