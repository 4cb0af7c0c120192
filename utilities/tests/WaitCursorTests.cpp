/*
 * Checks that nested wait cursor calls act as a counter: the first begin saves the current cursor
 * and the last end puts it back. The fixture sets a known arrow cursor after WaitCursorInit, as
 * the test compares against it.
 */
#include <gtest/gtest.h>

#include "platform/win32.h"
#include "utilities/waitcur.h"

namespace {

class WaitCursorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WaitCursorInit();
        m_arrow = LoadCursor(nullptr, IDC_ARROW);
        m_wait = LoadCursor(nullptr, IDC_WAIT);
        SetCursor(m_arrow);
    }
    void TearDown() override { WaitCursorTerm(); }
    HCURSOR m_arrow = nullptr;
    HCURSOR m_wait = nullptr;
};

} // namespace

TEST_F(WaitCursorTest, NestedBeginsRestoreTheFirstCursorOnce)
{
    WaitCursorBegin();
    EXPECT_EQ(GetCursor(), m_wait);
    WaitCursorBegin();
    WaitCursorStep();
    EXPECT_EQ(GetCursor(), m_wait);
    WaitCursorEnd();
    EXPECT_EQ(GetCursor(), m_wait) << "still one level in";
    WaitCursorEnd();
    EXPECT_EQ(GetCursor(), m_arrow);
    // A cursor other than the saved arrow, so a surplus end that restored the arrow again would
    // show.
    SetCursor(nullptr);
    WaitCursorEnd();
    EXPECT_EQ(GetCursor(), nullptr) << "an end at level 0 does nothing";
    WaitCursorBegin();
    EXPECT_EQ(GetCursor(), m_wait) << "and leaves the level at 0";
    WaitCursorEnd();
    EXPECT_EQ(GetCursor(), nullptr);
}
