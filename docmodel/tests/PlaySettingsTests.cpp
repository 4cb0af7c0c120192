/*
 * Pins down the archive layout of PlaySettings and the rules for copying and replacing its
 * descriptors. Settings are stored to bytes, which are compared, patched or cut short, and then
 * loaded into another object. Descriptors are not part of those bytes: loading leaves the slots
 * null, whereas copying unloaded settings gives the copy descriptors of its own. Reading through
 * ReadPlaySettings adds a check of the stored object's class.
 */
#include <gtest/gtest.h>

#include <memory>

#include "docmodel/PlaySettings.h"
#include "modelcore/tests/ArchiveBytes.h"

using namespace model_test;

namespace {

Bytes StoreSettings(PlaySettings& settings)
{
    return StoreBytes([&](CArchive& ar) { settings.Serialize(ar); });
}

TEST(PlaySettingsTest, DefaultsStoreAs128Bytes)
{
    PlaySettings settings;
    HDC screen = GetDC(nullptr);
    // The default screen size is that of the current display, so the expected bytes have to be
    // read from it too.
    LONG width = GetDeviceCaps(screen, HORZRES), height = GetDeviceCaps(screen, VERTRES);
    ReleaseDC(nullptr, screen);

    Bytes expected;
    // 22 values of 4 bytes make 88; three empty texts of one length byte, four values, a fourth
    // empty text and five more values bring it to 88 + 3 + 16 + 1 + 20 = 128.
    AppendLongs(expected, { 5, 0, 1, 1, 0, 1, 0, 0, 0, 0, 1, 0, 1, 255, 5, 5, 5, 5, 8, 0, 2, 0 });
    expected.insert(expected.end(), { 0, 0, 0 });
    AppendLongs(expected, { 1, 1, 1, 1 });
    expected.push_back(0);
    AppendLongs(expected, { 0, 0, 0, width, height });
    Bytes stored = StoreSettings(settings);
    EXPECT_EQ(stored.size(), 128u);
    EXPECT_EQ(stored, expected);
}

TEST(PlaySettingsTest, RoundTripKeepsStoredFieldsAndDropsDescriptors)
{
    PlaySettings source;
    source.m_nAutoAdvance = 1;
    source.m_nLoop = 1;
    source.m_nShowCursor = 0;
    source.m_nPenWidth = 7;
    // The top byte is set as well, to show that the full 32 bits survive and not just the colour
    // part.
    source.m_penColor = 0x01000012;
    source.m_stored15To22[7] = -9;
    source.m_texts[1] = "second";
    source.m_text30 = CString('x', 300);
    source.m_values31And32[0] = -2;
    source.m_value33 = 33;
    source.m_screenSize = { 640, 480 };
    // The 128 bytes already include one length byte for each text, so "second" adds 6, and the
    // long text adds its 300 characters and two further length bytes.
    Bytes stored = StoreSettings(source);
    // Texts of 255 characters or more take a 0xFF and a 16-bit length.
    EXPECT_EQ(stored.size(), 128u + 6 + 300 + 2);

    PlaySettings loaded;
    EXPECT_EQ(LoadBytes(stored, [&](CArchive& ar) { loaded.Serialize(ar); }), 0u);
    EXPECT_EQ(loaded.m_nAutoAdvance, 1);
    EXPECT_EQ(loaded.m_nLoop, 1);
    EXPECT_EQ(loaded.m_nShowCursor, 0);
    EXPECT_EQ(loaded.m_nPenWidth, 7);
    EXPECT_EQ(loaded.m_penColor, 0x01000012u);
    EXPECT_EQ(loaded.m_stored15To22[7], -9);
    EXPECT_EQ(loaded.m_texts[1], "second");
    EXPECT_EQ(loaded.m_text30.GetLength(), 300);
    EXPECT_EQ(loaded.m_values31And32[0], -2);
    EXPECT_EQ(loaded.m_value33, 33);
    EXPECT_EQ(loaded.m_screenSize.cx, 640);
    EXPECT_EQ(loaded.m_screenSize.cy, 480);
    for (CObject* descriptor : loaded.m_descriptors)
        EXPECT_EQ(descriptor, nullptr);
    // Storing works with null descriptor slots and gives the same bytes as with filled ones.
    EXPECT_EQ(StoreSettings(loaded), stored);

    // A copy of loaded settings has no descriptors either.
    PlaySettings copy(loaded);
    for (CObject* descriptor : copy.m_descriptors)
        EXPECT_EQ(descriptor, nullptr);
}

TEST(PlaySettingsTest, ShortValuesKeepTheirLow16Bits)
{
    struct Case {
        LONG stored;
        short loaded;
    };
    // 70000 - 65536 = 4464, and 0x18000 keeps 0x8000, which is -32768 as a signed 16-bit value.
    const Case cases[] = { { -2, -2 }, { 70000, 4464 }, { 0x7FFF, 0x7FFF }, { 0x18000, -32768 } };
    PlaySettings settings;
    settings.m_values31And32[0] = -2;
    Bytes stored = StoreSettings(settings);
    // Skips 22 values, three empty texts, four values and one more empty text: 108 bytes. A change
    // to the layout before this point moves it.
    const size_t offset = 22 * 4 + 3 + 4 * 4 + 1;
    // Confirms the offset by finding the -2 there, stored with its sign extended to 32 bits.
    EXPECT_EQ(
        Bytes(stored.begin() + offset, stored.begin() + offset + 4), (Bytes { 0xFE, 0xFF, 0xFF, 0xFF }));
    for (const Case& c : cases) {
        Bytes bytes = stored;
        // Overwrites the second of the two values, lowest byte first, because a short member could
        // not hold 70000 itself.
        for (int i = 0; i < 4; ++i)
            bytes[offset + 4 + size_t(i)] = BYTE(DWORD(c.stored) >> (8 * i));
        PlaySettings loaded;
        LoadBytes(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
        EXPECT_EQ(loaded.m_values31And32[1], c.loaded) << c.stored;
    }
}

TEST(PlaySettingsTest, CopyTakesAllButValueAAndOptionBits)
{
    PlaySettings source;
    source.m_nUnstoredA = 99;
    source.m_dwOptionBits = 0x34;
    source.m_nUnstoredB = 77;
    source.m_unstoredText = "kept";
    source.m_nEmbedFonts = 1;
    source.m_screenSize = { 1, 2 };
    PlaySettings copy(source);
    // These two do not follow the source's 99 and 0x34 but come out at fixed values.
    EXPECT_EQ(copy.m_nUnstoredA, 1);
    EXPECT_EQ(copy.m_dwOptionBits, 0x1u | 0x2u | 0x8u);
    EXPECT_EQ(copy.m_nUnstoredB, 77);
    EXPECT_EQ(copy.m_unstoredText, "kept");
    EXPECT_EQ(copy.m_nEmbedFonts, 1);
    EXPECT_EQ(copy.m_screenSize.cx, 1);
    for (int slot = 0; slot < 6; ++slot) {
        ASSERT_NE(copy.m_descriptors[slot], nullptr);
        // Each slot holds a separate object, so the two settings do not share descriptors. Even
        // slots are IdDescriptors and odd slots StyleDescriptors.
        EXPECT_NE(copy.m_descriptors[slot], source.m_descriptors[slot]);
        EXPECT_TRUE(copy.m_descriptors[slot]->IsKindOf(
            slot % 2 ? RUNTIME_CLASS(StyleDescriptor) : RUNTIME_CLASS(IdDescriptor)));
    }
}

TEST(PlaySettingsTest, SettingASlotFromItsOwnDescriptorKeepsACopy)
{
    PlaySettings settings;
    auto* own = static_cast<StyleDescriptor*>(settings.m_descriptors[1]);
    // The argument is the very object being replaced, so its contents must be copied before the
    // slot's old descriptor is deleted. Afterwards own is not used again.
    EXPECT_TRUE(settings.SetDescriptor2(*own));
    ASSERT_NE(settings.m_descriptors[1], nullptr);
    EXPECT_EQ(static_cast<StyleDescriptor*>(settings.m_descriptors[1])->GetKey(), 0);
    EXPECT_TRUE(settings.ClearDescriptors());
    EXPECT_EQ(settings.m_descriptors[1], nullptr);
}

TEST(PlaySettingsTest, ReadPlaySettingsRefusesOtherClasses)
{
    PlaySettings settings;
    Bytes stored = StoreBytes([&](CArchive& ar) { ar.WriteObject(&settings); });
    PlaySettings* read = nullptr;
    LoadBytes(stored, [&](CArchive& ar) { ReadPlaySettings(ar, read); });
    // The object read belongs to the caller.
    std::unique_ptr<PlaySettings> loaded(read);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_nPenWidth, 1);

    CObList other;
    Bytes wrong = StoreBytes([&](CArchive& ar) { ar.WriteObject(&other); });
    EXPECT_EQ(
        LoadFailure(wrong, [&](CArchive& ar) { ReadPlaySettings(ar, read); }), CArchiveException::badClass);
    // A cut stream fails as the archive ends.
    Bytes cut = StoreSettings(settings);
    // The missing 3 bytes cut into the last value, the screen height, so everything before it
    // still loads and the failure comes at the very end.
    cut.resize(cut.size() - 3);
    EXPECT_EQ(LoadFailure(cut, [&](CArchive& ar) { settings.Serialize(ar); }), CArchiveException::endOfFile);
}

} // namespace
