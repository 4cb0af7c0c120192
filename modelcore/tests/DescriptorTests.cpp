/*
 * Checks that descriptor copies are independent, that descriptors built from different arguments
 * compare equal, and that their operations answer fixed constants. StyleAnswers and IdAnswers run
 * the operations of one object with a single value and gather the answers in number order, so one
 * vector comparison covers the whole class. Operation n stands at index n - 1: Operation14 of the
 * style is the 0 at index 13.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "modelcore/IdDescriptor.h"
#include "modelcore/StyleDescriptor.h"

namespace {

TEST(DescriptorTest, CopiesAreIndependentAndEqual)
{
    auto style = std::make_unique<StyleDescriptor>();
    auto styleCopy = std::make_unique<StyleDescriptor>(*style);
    EXPECT_TRUE(styleCopy->IsEqual(*style));
    // The copy goes first and the original is used afterwards, which would fail if the two shared
    // something the copy's destructor frees.
    styleCopy = nullptr;
    EXPECT_EQ(style->GetKey(), 0);
    EXPECT_TRUE(style->IsEqual(*style));

    std::unique_ptr<IdDescriptor> id(static_cast<IdDescriptor*>(RUNTIME_CLASS(IdDescriptor)->CreateObject()));
    ASSERT_NE(id, nullptr);
    auto idCopy = std::make_unique<IdDescriptor>(*id);
    idCopy = nullptr;
    EXPECT_EQ(id->GetId(), 0);
    EXPECT_TRUE(id->IsEqual(IdDescriptor()));
}

} // namespace

namespace {

// What each operation answers, called with the argument v in every place; -1 for none.
std::vector<int> StyleAnswers(StyleDescriptor& d, LONG v)
{
    // These three give no answer, so they run ahead of the list and hold -1 at indexes 0, 25 and
    // 28.
    d.Operation01(v);
    d.Operation26(v);
    d.Operation29(v);
    return { -1, d.Operation02(v), d.Operation03(v), d.Operation04(v), d.Operation05(v), d.Operation06(v, v),
        d.Operation07(v), d.Operation08(v), d.Operation09(v, v, v), d.Operation10(v), d.Operation11(v),
        d.Operation12(), d.Operation13(v), d.Operation14(), d.Operation15(), d.Operation16(), d.Operation17(),
        d.Operation18(), d.Operation19(v), d.Operation20(), d.Operation21(v), d.Operation22(),
        d.Operation23(v), d.Operation24(), d.Operation25(v), -1, d.Operation27(v), d.Operation28(v), -1 };
}

std::vector<int> IdAnswers(IdDescriptor& d, LONG v)
{
    d.Operation01(v);
    d.Operation17(v);
    return { -1, d.Operation02(), d.Operation03(v, v, v), d.Operation04(v), d.Operation05(), d.Operation06(v),
        d.Operation07(v), d.Operation08(v), d.Operation09(), d.Operation10(), d.Operation11(v),
        d.Operation12(), d.Operation13(v), d.Operation14(v), d.Operation15(), d.Operation16(v), -1 };
}

} // namespace

TEST(DescriptorTest, EveryOperationAnswersItsConstantWhateverItIsGiven)
{
    const std::vector<int> style
        = { -1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 0, 1, 0, 1, 0, 1, -1, 1, 1, -1 };
    const std::vector<int> id = { -1, 0, 1, 1, 1, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0, 1, -1 };
    int record = 7;
    StyleDescriptor made(reinterpret_cast<const DescriptionRecord*>(&record), 3, 4);
    IdDescriptor madeId(reinterpret_cast<const DescriptionRecord*>(&record), 3);
    // The plain objects are new in each round while the made ones live through all four, so an
    // answer that depended on earlier calls would show up as a mismatch.
    for (LONG v : { 0, 1, -1, 0x7FFFFFFF }) {
        StyleDescriptor plain(5, 6);
        EXPECT_EQ(StyleAnswers(plain, v), style) << v;
        EXPECT_EQ(StyleAnswers(made, v), style) << v;
        IdDescriptor plainId;
        EXPECT_EQ(IdAnswers(plainId, v), id) << v;
        EXPECT_EQ(IdAnswers(madeId, v), id) << v;
    }
    EXPECT_TRUE(made.IsEqual(StyleDescriptor()));
    EXPECT_TRUE(madeId.IsEqual(IdDescriptor(1, 2)));
}
