// Command categories made from their class record, and centring a rectangle on a point.
#include <gtest/gtest.h>

#include "uiframework/CenterRectOnPoint.h"
#include "uiframework/WCategory.h"

namespace {

TEST(Category, MadeFromItsClassRecordItAnswersTheNeutralDefaults)
{
    CRuntimeClass* record = RUNTIME_CLASS(WCategory);
    // The schema number MFC gives a class that can be created dynamically but not serialized.
    EXPECT_EQ(record->m_wSchema, 0xFFFFu);
    CObject* made = record->CreateObject();
    ASSERT_NE(made, nullptr);
    // Has to hold before the static_cast below, which checks nothing itself.
    ASSERT_TRUE(made->IsKindOf(RUNTIME_CLASS(WCategory)));
    auto* category = static_cast<WCategory*>(made);
    EXPECT_EQ(category->Op1(), 0);
    EXPECT_EQ(category->Op3(), -1);
    EXPECT_EQ(category->Op4(), 0);
    EXPECT_EQ(category->Op5(7), 0);
    EXPECT_EQ(category->Op7(7), 0);
    EXPECT_EQ(category->Op8(), 1);
    // The ninth destroys the object it is given.
    CObject* other = record->CreateObject();
    // Only the returned pointer is compared; the object is gone by then, so the test deletes just
    // the first one.
    EXPECT_EQ(category->Op9(other, 5), other);
    delete category;
}

TEST(Category, CentringARectangleTruncatesItsCentreTowardZero)
{
    struct Case {
        RECT rect;
        POINT at;
        RECT centred;
    } cases[] = {
        { { 0, 0, 3, 3 }, { 10, 10 }, { 9, 9, 12, 12 } },
        { { 0, 0, 4, 2 }, { 0, 0 }, { -2, -1, 2, 1 } },
        { { -3, -3, 0, 0 }, { 0, 0 }, { -2, -2, 1, 1 } },
        { { 100, 50, 200, 70 }, { 150, 60 }, { 100, 50, 200, 70 } },
    };
    for (const Case& c : cases) {
        RECT r = c.rect;
        EXPECT_TRUE(CenterRectOnPoint(&r, c.at.x, c.at.y));
        EXPECT_EQ(r.left, c.centred.left);
        EXPECT_EQ(r.top, c.centred.top);
        EXPECT_EQ(r.right, c.centred.right);
        EXPECT_EQ(r.bottom, c.centred.bottom);
    }
}

} // namespace
