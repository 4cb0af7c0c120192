#include <gtest/gtest.h>

#include "modelcore/IdDescriptor.h"
#include "modelcore/StyleDescriptor.h"

namespace {

TEST(DescriptorTest, CopiesAreIndependentAndEqual)
{
    auto* style = new StyleDescriptor;
    auto* styleCopy = new StyleDescriptor(*style);
    EXPECT_TRUE(styleCopy->IsEqual(*style));
    delete styleCopy;
    EXPECT_EQ(style->GetKey(), 0);
    EXPECT_TRUE(style->IsEqual(*style));
    delete style;

    auto* id = static_cast<IdDescriptor*>(RUNTIME_CLASS(IdDescriptor)->CreateObject());
    ASSERT_NE(id, nullptr);
    auto* idCopy = new IdDescriptor(*id);
    delete idCopy;
    EXPECT_EQ(id->GetId(), 0);
    EXPECT_TRUE(id->IsEqual(IdDescriptor()));
    delete id;
}

} // namespace
