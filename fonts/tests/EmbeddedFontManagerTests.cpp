// The embedded font manager: fonts added from a reader, realized as temporary TrueType fonts that
// the system finds, shared and taken over by name, and released without leaving files behind.
#include "fonts/EmbeddedFontManager.h"
#include "fonts/MemoryFontReader.h"
#include "fonts/tests/EngineFixture.h"
#include "fonts/tests/TrueTypeCheck.h"
#include "platform/testing/Testing.h"
#include "platform/win32.h"
#include "tools/pfrbuild/TrueTypeImport.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H

using namespace enginetest;
namespace fs = std::filesystem;

namespace {

// The one test that reads this font is skipped on machines without it.
const char* const DejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Counts the font change messages that reach the test window. The window procedure has no other
// place for it, so a test resets it before counting.
int g_fontChanges = 0;
LRESULT CALLBACK CountFontChanges(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_FONTCHANGE)
        ++g_fontChanges;
    return DefWindowProc(window, message, wParam, lParam);
}

// A font of squares with the physical font name and the family name of its auxiliary records.
std::vector<uint8_t> SquareFont(const std::string& name, const std::string& family, uint16_t weight = 700,
    uint8_t italic = 1, uint8_t charset = 0, uint8_t pitchAndFamily = 0)
{
    std::vector<pfrbuild::CharDesc> chars;
    // The squares differ in their last coordinate, from 65 * 8 = 520 to 68 * 8 = 544, so no two
    // characters share an outline.
    for (uint16_t c = 0x41; c <= 0x44; ++c)
        chars.push_back(Char(c, 600, SquareProgram(50, 0, 550, int(c) * 8, true)));
    pfrbuild::PfrDesc desc = SimpleFont(chars);
    // The two names serve different purposes: tests look the installed font up by the family from
    // the auxiliary records, not by the physical font's name.
    desc.physicals[0].name = name;
    desc.physicals[0].aux = AuxRecords(family, true, charset, weight, italic, pitchAndFamily);
    return pfrbuild::BuildPfr(desc);
}

// Gives each test its own manager and its own temporary directory, so that the files found there
// are the ones the test caused.
class FontManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array.
        char pattern[] = "/tmp/fontmanager-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_directory = pattern;
        const char* old = std::getenv("TMPDIR");
        // Copied before setenv, which may invalidate the pointer getenv returned. An unset
        // variable is remembered as an empty string, and TearDown then unsets it again.
        m_oldTemp = old ? old : "";
        setenv("TMPDIR", m_directory.c_str(), 1);
        // Created after TMPDIR is set, so that the manager's files go to the test's directory from
        // the start.
        m_manager = FontMgrCreate(nullptr);
        ASSERT_NE(m_manager, nullptr);
    }
    void TearDown() override
    {
        // The manager goes first, while its directory still exists and TMPDIR still names it.
        EXPECT_EQ(FontMgrDestroy(m_manager), 0);
        if (m_oldTemp.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", m_oldTemp.c_str(), 1);
        fs::remove_all(m_directory);
    }

    // Returns null when the font is refused. The reader lives on this stack frame and callers
    // often pass a temporary vector, so the manager has to finish reading before FontMgrAddFont
    // returns.
    EmbeddedFontHandle Add(const std::vector<uint8_t>& file)
    {
        MemoryFontReader stream { file.data(), file.size() };
        return FontMgrAddFont(
            m_manager, FONTMGR_SOURCE_READER, reinterpret_cast<void*>(ReadMemoryFont), &stream, 0);
    }
    // Returns null on failure, with the reason in FontMgrGetLastError. Each handle returned has to
    // be released once with FontMgrUnrealizeFont.
    RealizedFontHandle Realize(EmbeddedFontHandle font)
    {
        int32_t zero = 0;
        return FontMgrRealizeFont(m_manager, 0, &zero, font, nullptr);
    }
    std::vector<std::string> TempFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_directory))
            names.push_back(entry.path().filename().string());
        // Directory order is unspecified, so the names are sorted to let tests compare whole
        // lists.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Returns the path of the first file in sorted order that ends in .TMP, or an empty string.
    // With several fonts realized it would not tell which one the file belongs to.
    std::string FontFile() const
    {
        for (const std::string& name : TempFiles())
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".TMP") == 0)
                return m_directory + "/" + name;
        return {};
    }

    FontManagerHandle m_manager = nullptr;
    std::string m_directory, m_oldTemp;
};

// The face a DC selects for a font of the family.
std::string MatchedFace(const char* family)
{
    // A negative height asks for a character height of 20 instead of a cell height. The mapper
    // substitutes another font when the family is missing, so the face name read below tells
    // whether it is installed.
    HFONT font = CreateFont(-20, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, family);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    char face[LF_FACESIZE] = {};
    GetTextFace(dc, LF_FACESIZE, face);
    // The font is taken out of the DC before it is deleted, as GDI objects must not be deleted
    // while selected.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(font);
    return face;
}

// The weight stays -1 when no font of the family is found.
struct Style {
    LONG weight = -1;
    BYTE italic = 0, charSet = 0, pitchAndFamily = 0;
};
// Reads the style as the system reports it, which is what a second font has to match to share an
// installed one.
Style InstalledStyle(const char* family)
{
    Style style;
    HDC dc = GetDC(nullptr);
    EnumFontFamilies(
        dc, family,
        [](const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM data) -> int {
            // The callback captures nothing and so can be passed as a plain function; the result
            // travels through its data argument.
            auto* s = reinterpret_cast<Style*>(data);
            *s = { font->lfWeight, font->lfItalic, font->lfCharSet, font->lfPitchAndFamily };
            // Returning 0 stops the enumeration, so the first font of the family is the one
            // reported.
            return 0;
        },
        reinterpret_cast<LPARAM>(&style));
    ReleaseDC(nullptr, dc);
    return style;
}

} // namespace

TEST_F(FontManager, RealizedFontLoadsInFreeTypeWithTheEngineOutlines)
{
    if (!fs::exists(DejaVu))
        GTEST_SKIP() << "no " << DejaVu;
    pfrbuild::PfrDesc desc;
    // The physical font is LedgerPFR and the family Ledger. The engine below opens it by the first
    // name, while the system and FreeType report the second.
    desc.physicals.push_back(pfrbuild::ImportTrueType(DejaVu, 32, 126, "LedgerPFR"));
    desc.physicals[0].aux = AuxRecords("Ledger", true, 0, 400, 0, 0);
    desc.logicals.push_back({});
    std::vector<uint8_t> pfr = pfrbuild::BuildPfr(desc);

    // Shows that no Ledger was installed before, without which the same check after realizing
    // would prove nothing.
    EXPECT_NE(MatchedFace("Ledger"), "Ledger");
    EmbeddedFontHandle font = Add(pfr);
    ASSERT_NE(font, nullptr);
    RealizedFontHandle realized = Realize(font);
    ASSERT_NE(realized, nullptr) << FontMgrGetLastError(m_manager);
    EXPECT_EQ(MatchedFace("Ledger"), "Ledger");
    std::string ttf = FontFile();
    ASSERT_FALSE(ttf.empty());
    EXPECT_EQ(TempFiles().size(), 2u); // the TrueType file and the font resource file

    // A second engine on the same bytes gives the reference outlines, independent of the manager's
    // own.
    FontFiles files;
    files.files.push_back(pfr);
    ASSERT_EQ(files.Open(), 0);
    FontStyle style {};
    // 0x10000 is 1.0 in 16.16 fixed point, so the style leaves the outlines unslanted and
    // unscaled.
    style.matrix[0] = style.matrix[3] = 0x10000;
    uint16_t id;
    ASSERT_EQ(FontEngineCreateInstance(files.context, "LedgerPFR", 2048, &style, &id), 0);
    ASSERT_EQ(FontEngineSelectFont(files.context, id), 0);

    FT_Library library;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face;
    ASSERT_EQ(FT_New_Face(library, ttf.c_str(), 0, &face), 0);
    EXPECT_STREQ(face->family_name, "Ledger");
    // The TrueType file has exactly one glyph for each character of the description.
    ASSERT_EQ(size_t(face->num_glyphs), desc.physicals[0].chars.size());
    ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, 16), 0);
    for (const pfrbuild::CharDesc& c : desc.physicals[0].chars) {
        FT_UInt glyph = FT_Get_Char_Index(face, c.code);
        // Without the autohinter, any hinting comes from the font's own instructions, so faulty
        // ones would show up as a load error.
        ASSERT_EQ(FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT | FT_LOAD_NO_AUTOHINT), 0) << c.code;
        ASSERT_EQ(FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL), 0) << c.code;
        // Compares two truths: the bitmap is empty for the space and for no other character.
        EXPECT_EQ(face->glyph->bitmap.rows == 0, c.code == ' ') << c.code;
        // Outlines may differ by up to 4 units, which allows for rounding and for curves converted
        // between the two formats.
        EXPECT_LE(OutlineDistance(EngineOutline(files.context, c.code), FreeTypeOutline(face, glyph)), 4.0)
            << "character " << c.code;
    }
    // FreeType keeps the file open, so the face is closed before the font is unrealized and its
    // file deleted.
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    EXPECT_EQ(FontMgrUnrealizeFont(m_manager, realized), 0);
    // Unrealizing withdraws the font from the system, while the manager's font handle stays valid
    // until FontMgrRemoveFont.
    EXPECT_NE(MatchedFace("Ledger"), "Ledger");
    EXPECT_EQ(FontMgrRemoveFont(m_manager, font), 0);
    EXPECT_TRUE(TempFiles().empty());
}

TEST_F(FontManager, RealizingTwiceSharesOneFontUntilTheLastRelease)
{
    WNDCLASS wc {};
    wc.lpfnWndProc = CountFontChanges;
    wc.lpszClassName = "FontChangeCounter";
    RegisterClass(&wc);
    // A popup without a parent is a top-level window, the kind that broadcast messages reach.
    HWND window
        = CreateWindow("FontChangeCounter", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    g_fontChanges = 0;

    EmbeddedFontHandle font = Add(SquareFont("Twice", "Twofold"));
    RealizedFontHandle first = Realize(font);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(g_fontChanges, 1);
    EXPECT_EQ(TempFiles().size(), 2u);
    RealizedFontHandle second = Realize(font);
    // Both calls return the same handle, which now has to be released twice.
    EXPECT_EQ(second, first);
    EXPECT_EQ(TempFiles().size(), 2u); // withdrawn, deleted and written again
    EXPECT_EQ(g_fontChanges, 3); // withdrawn, then installed again

    // The first release only lowers the use count: files and installed font stay.
    EXPECT_EQ(FontMgrUnrealizeFont(m_manager, first), 0);
    EXPECT_EQ(TempFiles().size(), 2u);
    EXPECT_EQ(MatchedFace("Twofold"), "Twofold");
    EXPECT_EQ(FontMgrUnrealizeFont(m_manager, second), 0);
    EXPECT_TRUE(TempFiles().empty());
    EXPECT_NE(MatchedFace("Twofold"), "Twofold");
    // One change for the first install, two for the second realization and one for the final
    // withdrawal make four. The release in between sent none.
    EXPECT_EQ(g_fontChanges, 4);
    // The handle died with its last release, so a third one is refused.
    EXPECT_EQ(FontMgrUnrealizeFont(m_manager, first), FONTMGR_ERR_REALIZED_HANDLE);
    EXPECT_EQ(FontMgrRemoveFont(m_manager, font), 0);
    // A class cannot be unregistered while one of its windows exists.
    DestroyWindow(window);
    UnregisterClass("FontChangeCounter", nullptr);
}

TEST_F(FontManager, MatchingInstalledFontIsUsedWithoutWriting)
{
    EmbeddedFontHandle a = Add(SquareFont("First", "Shared"));
    RealizedFontHandle realizedA = Realize(a);
    ASSERT_NE(realizedA, nullptr);
    // The second font is built from the values the system reports, not from those given to
    // SquareFont, so that the two styles agree even where the system changed one.
    Style installed = InstalledStyle("Shared");
    ASSERT_EQ(installed.weight, 700);
    std::vector<std::string> files = TempFiles();

    EmbeddedFontHandle b = Add(SquareFont("Second", "Shared", uint16_t(installed.weight), installed.italic,
        installed.charSet, installed.pitchAndFamily));
    RealizedFontHandle realizedB = Realize(b);
    ASSERT_NE(realizedB, nullptr);
    // Each font gets a realized handle of its own, although both use the one installed font.
    EXPECT_NE(realizedB, realizedA);
    EXPECT_EQ(TempFiles(), files);
    // Releasing the font that wrote no files must not withdraw the one it borrowed, which still
    // belongs to the first handle.
    EXPECT_EQ(FontMgrUnrealizeFont(m_manager, realizedB), 0);
    EXPECT_EQ(TempFiles(), files);
    EXPECT_EQ(MatchedFace("Shared"), "Shared");
    EXPECT_EQ(FontMgrUnrealizeFont(m_manager, realizedA), 0);
    EXPECT_TRUE(TempFiles().empty());
    EXPECT_EQ(FontMgrRemoveFont(m_manager, a), 0);
    EXPECT_EQ(FontMgrRemoveFont(m_manager, b), 0);
}

TEST_F(FontManager, SeventeenFontsEachReachTheirOwnFile)
{
    std::vector<EmbeddedFontHandle> fonts;
    std::vector<RealizedFontHandle> realized;
    for (int i = 0; i < 17; ++i) {
        std::string n = std::to_string(i);
        fonts.push_back(Add(SquareFont("Font" + n, "Family" + n)));
        ASSERT_NE(fonts.back(), nullptr);
        // Each add after a realization closes the engine; the next realization reopens it.
        realized.push_back(Realize(fonts.back()));
        ASSERT_NE(realized.back(), nullptr) << i << ": " << FontMgrGetLastError(m_manager);
    }
    // Two files for each of the 17 fonts.
    EXPECT_EQ(TempFiles().size(), 34u);
    // Checked after all fonts are realized, so that a later one replacing an earlier one would be
    // noticed.
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(MatchedFace(("Family" + std::to_string(i)).c_str()), "Family" + std::to_string(i));
    for (int i = 0; i < 17; ++i) {
        EXPECT_EQ(FontMgrUnrealizeFont(m_manager, realized[size_t(i)]), 0);
        EXPECT_EQ(FontMgrRemoveFont(m_manager, fonts[size_t(i)]), 0);
    }
    EXPECT_TRUE(TempFiles().empty());
}

TEST_F(FontManager, FailuresAreReportedAndLeaveNothingBehind)
{
    // A failed realization returns null and leaves its code in the manager, while remove and
    // unrealize return the code directly.
    EXPECT_EQ(Realize(nullptr), nullptr);
    EXPECT_EQ(FontMgrGetLastError(m_manager), FONTMGR_ERR_FONT_HANDLE);
    EXPECT_EQ(FontMgrRemoveFont(m_manager, nullptr), FONTMGR_ERR_FONT_HANDLE);
    EXPECT_EQ(FontMgrUnrealizeFont(m_manager, nullptr), FONTMGR_ERR_REALIZED_HANDLE);
    EXPECT_EQ(FontMgrGetLastError(m_manager), FONTMGR_ERR_REALIZED_HANDLE);

    // A real global block of zeroed bytes that is not a manager, so the calls have to recognize a
    // manager by its contents and not just by a valid handle.
    HGLOBAL stray = GlobalAlloc(GHND, 16);
    EXPECT_EQ(FontMgrUnrealizeFont(stray, nullptr), FONTMGR_ERR_MANAGER_HANDLE);
    EXPECT_EQ(FontMgrRemoveFont(stray, nullptr), FONTMGR_ERR_MANAGER_HANDLE);
    EXPECT_EQ(FontMgrDestroy(stray), FONTMGR_ERR_MANAGER_HANDLE);
    EXPECT_EQ(FontMgrGetLastError(stray), FONTMGR_ERR_MANAGER_HANDLE);
    EXPECT_EQ(FontMgrAddFont(stray, 0, nullptr, nullptr, 0), nullptr);
    GlobalFree(stray);

    // A short read and a damaged header add nothing.
    std::vector<uint8_t> file = SquareFont("Short", "Short");
    // The header still announces the full length, so the reader runs out 20 bytes early.
    std::vector<uint8_t> cut(file.begin(), file.end() - 20);
    EXPECT_EQ(Add(cut), nullptr);
    EXPECT_EQ(FontMgrGetLastError(m_manager), FONTMGR_ERR_FONT_DATA);
    std::vector<uint8_t> damaged = file;
    damaged[0] = 'X';
    EXPECT_EQ(Add(damaged), nullptr);

    // A font whose name the writer cannot find is not installed.
    std::vector<pfrbuild::CharDesc> chars = { Char(0x41, 600, SquareProgram(0, 0, 500, 500)) };
    pfrbuild::PfrDesc nameless = SimpleFont(chars);
    // The font is accepted when added, as the missing name matters only once a TrueType file is to
    // be written.
    nameless.physicals[0].name.clear();
    EmbeddedFontHandle font = Add(pfrbuild::BuildPfr(nameless));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(Realize(font), nullptr);
    EXPECT_NE(FontMgrGetLastError(m_manager), 0);
    // Anything written before the failure has been deleted again.
    EXPECT_TRUE(TempFiles().empty());
    EXPECT_EQ(FontMgrRemoveFont(m_manager, font), 0);
    // The first removal ended the handle, so the second is refused.
    EXPECT_EQ(FontMgrRemoveFont(m_manager, font), FONTMGR_ERR_FONT_HANDLE);
}

TEST_F(FontManager, FontsComeFromMemoryBlocksAndOpenFilesToo)
{
    std::vector<uint8_t> file = SquareFont("Sourced", "Sourced");
    // A movable block has no fixed address, so it is locked for the copy and unlocked before the
    // manager receives it.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, file.size());
    std::memcpy(GlobalLock(block), file.data(), file.size());
    GlobalUnlock(block);
    // For a memory source the last pointer carries the size of the font as a number.
    EmbeddedFontHandle fromMemory = FontMgrAddFont(
        m_manager, FONTMGR_SOURCE_MEMORY, block, reinterpret_cast<void*>(uintptr_t(file.size())), 0);
    ASSERT_NE(fromMemory, nullptr);
    // A size one byte beyond the font's data is refused.
    EXPECT_EQ(FontMgrAddFont(m_manager, FONTMGR_SOURCE_MEMORY, block,
                  reinterpret_cast<void*>(uintptr_t(file.size() + 1)), 0),
        nullptr);
    // The block is freed before the font is realized, so the manager needs its own copy of the
    // data.
    GlobalFree(block);

    // A file that holds the font behind 10 other bytes.
    std::string path = platform::WindowsPath(m_directory + "/fonts.bin");
    HANDLE out
        = CreateFile(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written;
    WriteFile(out, "0123456789", 10, &written, nullptr);
    WriteFile(out, file.data(), DWORD(file.size()), &written, nullptr);
    CloseHandle(out);
    HANDLE in
        = CreateFile(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // For a file source the same argument is the offset at which the font starts, here behind the
    // 10 digits.
    EmbeddedFontHandle fromFile
        = FontMgrAddFont(m_manager, FONTMGR_SOURCE_FILE, in, reinterpret_cast<void*>(uintptr_t(10)), 0);
    CloseHandle(in);
    ASSERT_NE(fromFile, nullptr);
    // The file lies in the test's directory, so it has to be gone before the final check that the
    // directory is empty. Realizing below works without it.
    DeleteFile(path.c_str());

    // Both fonts have the same names, so each is released and removed before the next is realized.
    for (EmbeddedFontHandle font : { fromMemory, fromFile }) {
        RealizedFontHandle realized = Realize(font);
        ASSERT_NE(realized, nullptr);
        EXPECT_EQ(MatchedFace("Sourced"), "Sourced");
        EXPECT_EQ(FontMgrUnrealizeFont(m_manager, realized), 0);
        EXPECT_EQ(FontMgrRemoveFont(m_manager, font), 0);
    }
    EXPECT_TRUE(TempFiles().empty());
}

TEST_F(FontManager, AllocationFailuresGiveTheirCodes)
{
    std::vector<uint8_t> file = SquareFont("Memory", "Memory");
    // Makes the very next allocation fail. The hook is global, so it is cleared right after the
    // call under test, before anything else allocates.
    platform::SetAllocationHook(platform::FailNthAllocation(1));
    EXPECT_EQ(Add(file), nullptr);
    platform::SetAllocationHook({});
    EXPECT_EQ(FontMgrGetLastError(m_manager), FONTMGR_ERR_FONT_MEMORY);

    EmbeddedFontHandle font = Add(file);
    ASSERT_NE(font, nullptr);
    platform::SetAllocationHook(platform::FailNthAllocation(1));
    EXPECT_EQ(Realize(font), nullptr);
    platform::SetAllocationHook({});
    // The same failure has its own code here, which tells a missing realized record from a missing
    // font record.
    EXPECT_EQ(FontMgrGetLastError(m_manager), FONTMGR_ERR_REALIZED_MEMORY);
    EXPECT_TRUE(TempFiles().empty());

    // Without memory for the engine nothing is realized. Adding a font closes the open engine.
    EmbeddedFontHandle other = Add(SquareFont("Other", "Other"));
    ASSERT_NE(other, nullptr);
    // Small allocations pass and those above 2000 bytes fail, so realizing gets beyond its own
    // record and fails in the engine, whose error code is handed on.
    platform::SetAllocationHook(platform::FailAllocationsAbove(2000));
    EXPECT_EQ(Realize(font), nullptr);
    platform::SetAllocationHook({});
    EXPECT_EQ(FontMgrGetLastError(m_manager), FONT_ERR_MEMORY);
    EXPECT_TRUE(TempFiles().empty());
    // The failures have left the font usable, so the same handle can be realized once memory is
    // available.
    RealizedFontHandle realized = Realize(font);
    EXPECT_NE(realized, nullptr);
    EXPECT_EQ(FontMgrUnrealizeFont(m_manager, realized), 0);
    EXPECT_EQ(FontMgrRemoveFont(m_manager, font), 0);
    EXPECT_EQ(FontMgrRemoveFont(m_manager, other), 0);
}
