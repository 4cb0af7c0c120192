/*
 * Registers the show's clipboard formats and compares the ids they get, then stores and loads a
 * DocumentCompanion through an in-memory archive.
 */
#include <gtest/gtest.h>

#include "docmodel/DocumentCompanion.h"
#include "docmodel/ShowClipboardFormats.h"
#include "modelcore/tests/ArchiveBytes.h"

namespace {

TEST(ShowClipboardFormatsTest, FiveNamesGiveSevenPrivateIds)
{
    RegisterShowClipboardFormats();
    ShowClipboardFormats formats = GetShowClipboardFormats();
    // Windows gives registered formats ids from 0xC000 up, so a failed registration, which yields
    // 0, is caught here too.
    for (WORD id : { formats.a, formats.b, formats.c, formats.d, formats.g })
        EXPECT_GE(id, 0xC000);
    EXPECT_NE(formats.a, formats.b);
    EXPECT_NE(formats.b, formats.c);
    EXPECT_NE(formats.c, formats.d);
    EXPECT_NE(formats.d, formats.g);
    // The fields d, e and f share one id, which is how five names fill seven fields.
    EXPECT_EQ(formats.d, formats.e);
    EXPECT_EQ(formats.e, formats.f);
    EXPECT_EQ(ShowClipboardFormatId(SelectionClipboardFormat::FormatB), formats.b);
    EXPECT_EQ(ShowClipboardFormatId(SelectionClipboardFormat::FormatF), formats.f);

    // Registering a name again yields the id it already has, so a second call must change nothing.
    RegisterShowClipboardFormats();
    EXPECT_EQ(GetShowClipboardFormats().a, formats.a);
    EXPECT_EQ(GetShowClipboardFormats().g, formats.g);
}

TEST(DocumentCompanionTest, StoresItsTwoValuesInOrder)
{
    DocumentCompanion companion;
    model_test::Bytes expected;
    model_test::AppendLongs(expected, { 0, 1 });
    EXPECT_EQ(model_test::StoreBytes([&](CArchive& ar) { companion.Serialize(ar); }), expected);
    DocumentCompanion loaded;
    model_test::Bytes stored;
    model_test::AppendLongs(stored, { 5, -6 });
    EXPECT_EQ(model_test::LoadBytes(stored, [&](CArchive& ar) { loaded.Serialize(ar); }), 0u);
    EXPECT_EQ(loaded.m_nFirst, 5);
    EXPECT_EQ(loaded.m_nSecond, -6);
}

} // namespace
