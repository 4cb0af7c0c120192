/*
 * Feeds hand-built archive bytes to an embedded font list and checks how many stay unread or which
 * archive exception ends the load. The good input is an empty list; the bad ones spoil the count,
 * the names or the font data.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "docmodel/EmbeddedFontList.h"
#include "modelcore/tests/ArchiveBytes.h"

using namespace model_test;

namespace {

// The archive's string form of a short text.
void AppendName(Bytes& bytes, const char* text)
{
    // The length goes into one byte, so the text has to stay below 255 characters, where the
    // archive's longer length form begins.
    bytes.push_back(BYTE(std::strlen(text)));
    AppendText(bytes, text);
}

TEST(EmbeddedFontListTest, AnEmptyStoredListReadsItsCountAndStillHasAManager)
{
    Bytes bytes;
    AppendLong(bytes, 0);
    // This value lies behind the list. The 4 expected from the load is the number of bytes left
    // unread, so the list must stop after its count.
    AppendLong(bytes, 77);
    auto list = std::make_unique<EmbeddedFontList>();
    EXPECT_EQ(LoadBytes(bytes, [&list](CArchive& ar) { list->Load(ar); }), 4u);
    EXPECT_EQ(list->GetCount(), 0);
    EXPECT_NE(list->GetManager(), nullptr);
    list = nullptr;

    EmbeddedFontList empty;
    EXPECT_EQ(StoreBytes([&empty](CArchive& ar) { empty.Store(ar); }), Bytes({ 0, 0, 0, 0 }));
}

TEST(EmbeddedFontListTest, CountsOutOfRangeAndUnreadableFontsFailTheLoad)
{
    struct Case {
        const char* what;
        Bytes bytes;
        int cause;
    };
    Bytes junk;
    AppendLong(junk, 1);
    AppendName(junk, "Junk");
    junk.insert(junk.end(), 60, 0x5A);
    // Two fonts are announced, but the bytes end after the first name.
    Bytes missingName;
    AppendLong(missingName, 2);
    AppendName(missingName, "Only");
    Bytes negative;
    AppendLong(negative, -1);
    Bytes huge;
    AppendLong(huge, EmbeddedFontList::MaxFonts + 1);
    const Case cases[] = {
        { "negative count", negative, CArchiveException::badIndex },
        { "huge count", huge, CArchiveException::badIndex },
        { "names missing", missingName, CArchiveException::endOfFile },
        { "data that is no font", junk, CArchiveException::generic },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EmbeddedFontList list;
        EXPECT_EQ(LoadFailure(c.bytes, [&list](CArchive& ar) { list.Load(ar); }), c.cause);
    }
}

} // namespace
