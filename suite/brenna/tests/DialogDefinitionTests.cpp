// Dialog definitions read from text, changed and written back.
#include <gtest/gtest.h>

#include "suite/brenna/DialogDefinition.h"

namespace {

using brenna::DialogDefinition;

// Holds one line for each case the parser tells apart: a title, a field in its place, no position
// at all, commas without blanks, and a position that is no number.
const char* const Sample = "    Begin Dialog UserDialog 200, 120, \"Your name\"\r\n"
                           "        Text 10, 10, 180, 12, \"Please enter your name:\"\r\n"
                           "        TextBox 10, 25, 180, 12, .Name\r\n"
                           "        OptionGroup .Size\r\n"
                           "            OptionButton 10,62,80,12,\"Small\"\r\n"
                           "        OKButton x, 90, 50, 14\r\n"
                           "    End Dialog\r\n";

// Comparing with the whole sample proves that lines which gave no item are kept too, and that
// reading alone does not change the spacing.
TEST(DialogDefinitionTest, ReadsTheDialogAndItsPlacedItemsAndWritesThemBackUnchanged)
{
    auto d = DialogDefinition::Parse(Sample);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->width, 200);
    EXPECT_EQ(d->height, 120);
    EXPECT_EQ(d->title, "Your name");
    // OptionGroup has no place; the OK button's position is no plain number.
    ASSERT_EQ(d->items.size(), 3u);
    EXPECT_EQ(d->items[0].keyword, "Text");
    EXPECT_EQ(d->items[0].title, "Please enter your name:");
    EXPECT_FALSE(d->items[1].hasTitle);
    EXPECT_EQ(d->items[2].x, 10);
    EXPECT_EQ(d->items[2].y, 62);
    EXPECT_EQ(d->Text(), Sample);
    // LF line ends come back as CR LF; the header may give a position too.
    auto lf = DialogDefinition::Parse("Begin Dialog D 5, 6, 100, 50\nEnd Dialog");
    ASSERT_TRUE(lf);
    // Of four numbers the last two are the size, so 5 and 6 are passed over.
    EXPECT_EQ(lf->width, 100);
    EXPECT_EQ(lf->height, 50);
    EXPECT_EQ(lf->Text(), "Begin Dialog D 5, 6, 100, 50\r\nEnd Dialog\r\n");
}

TEST(DialogDefinitionTest, MovedSizedAndRetitledItemsRewriteOnlyTheirOwnLines)
{
    auto d = DialogDefinition::Parse(Sample);
    ASSERT_TRUE(d);
    d->Move(0, 20, 4);
    // The width of 0 is raised to 1. The rewritten line also gains blanks after its commas, while
    // its indentation comes from the stored head.
    d->Resize(2, 0, 30);
    d->SetTitle(2, "Big \"one\"");
    // The text box has a field but no title, so this call must leave its line alone.
    d->SetTitle(1, "ignored");
    EXPECT_EQ(d->Text(),
        "    Begin Dialog UserDialog 200, 120, \"Your name\"\r\n"
        "        Text 20, 4, 180, 12, \"Please enter your name:\"\r\n"
        "        TextBox 10, 25, 180, 12, .Name\r\n"
        "        OptionGroup .Size\r\n"
        "            OptionButton 10, 62, 1, 30, \"Big one\"\r\n"
        "        OKButton x, 90, 50, 14\r\n"
        "    End Dialog\r\n");
    // Each coordinate is held at 0 separately.
    d->Move(0, -5, -1);
    EXPECT_EQ(d->items[0].x, 0);
    EXPECT_EQ(d->items[0].y, 0);
}

TEST(DialogDefinitionTest, TextWithoutABeginDialogLineIsNoDefinition)
{
    EXPECT_FALSE(DialogDefinition::Parse(""));
    EXPECT_FALSE(DialogDefinition::Parse("Sub Main\r\nEnd Sub\r\n"));
    auto fresh = DialogDefinition::NewDialog();
    // The one item is the OK button that a new dialog starts with.
    EXPECT_EQ(fresh.items.size(), 1u);
    EXPECT_NE(fresh.Text().find("End Dialog\r\n"), std::string::npos);
}

} // namespace
