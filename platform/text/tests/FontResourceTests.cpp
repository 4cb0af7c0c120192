// Fonts added at run time (AddFontResource, CreateScalableFontResource, RemoveFontResource) and
// font enumeration over the installed, Windows and added faces.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/testing/Canvases.h"
#include "platform/text/tests/TestTrueType.h"
#include "platform/win32.h"

namespace {

// Writes small TrueType files to disk, adds them as font resources and looks at them along two
// paths. Request goes through CreateFont and reads back the face, advance and metrics that were
// chosen, while Families and FamiliesEx enumerate and let Collect copy what the callback receives
// into Listed records. A face that is not available shows as the fallback Arial on the first path
// and as an empty list on the second. Added fonts are shared state, so a test that adds a file
// removes it by the same path before TempFiles deletes it from disk.
struct Listed {
    std::string face;
    std::string style;
    std::string script;
    DWORD type;
    LOGFONT log;
    NEWTEXTMETRIC metrics;
};

int CALLBACK Collect(const LOGFONT* font, const TEXTMETRIC* metrics, DWORD type, LPARAM data)
{
    // The enumeration passes the caller's LPARAM through untouched, and here it carries the
    // address of the vector to fill.
    auto* list = reinterpret_cast<std::vector<Listed>*>(data);
    // LOGFONT is the first member of ENUMLOGFONTEX, so the same pointer also reaches the style and
    // script names behind it. They are copied into the record, which therefore outlives the
    // callback.
    const auto* elf = reinterpret_cast<const ENUMLOGFONTEX*>(font);
    list->push_back(Listed { font->lfFaceName, reinterpret_cast<const char*>(elf->elfStyle),
        reinterpret_cast<const char*>(elf->elfScript), type, *font,
        *reinterpret_cast<const NEWTEXTMETRIC*>(metrics) });
    // Any value but zero keeps the enumeration going.
    return 1;
}

// A null family gives one entry per family, while a name gives the entries within that family: its
// styles, or its sizes for a raster face.
std::vector<Listed> Families(HDC dc, const char* family)
{
    std::vector<Listed> list;
    EnumFontFamilies(dc, family, Collect, LPARAM(&list));
    return list;
}

std::vector<Listed> FamiliesEx(HDC dc, const char* family, BYTE charSet)
{
    LOGFONT log {};
    // Copies at most 31 characters and always ends the name with a null, so a long name cannot run
    // past lfFaceName.
    lstrcpyn(log.lfFaceName, family, LF_FACESIZE);
    log.lfCharSet = charSet;
    std::vector<Listed> list;
    EnumFontFamiliesEx(dc, &log, Collect, LPARAM(&list), 0);
    return list;
}

// The face GetTextFace reports for a request, and the advance of 'A' at 20 pixels per em.
struct Found {
    std::string face;
    int widthOfA;
    TEXTMETRIC tm;
};

Found Request(HDC dc, const char* face, int weight = FW_NORMAL)
{
    // A negative height sets the em, not the cell, to 20 pixels, which makes advances easy to work
    // out from font units. DEFAULT_CHARSET leaves the character set open, so the same request can
    // also reach the symbol font.
    HFONT font = CreateFont(-20, 0, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face);
    HGDIOBJ old = SelectObject(dc, font);
    Found found {};
    char name[LF_FACESIZE];
    GetTextFace(dc, LF_FACESIZE, name);
    found.face = name;
    GetCharWidth32(dc, 'A', 'A', &found.widthOfA);
    GetTextMetrics(dc, &found.tm);
    // Everything wanted has been copied by now. The old font goes back first so that the new one
    // is no longer selected when it is deleted.
    SelectObject(dc, old);
    DeleteObject(font);
    return found;
}

// Advances are in units of 1000 to the em. At 20 pixels per em they come to 12, 6 and 20 pixels.
const std::vector<TestGlyph> Boxes = { { 'A', 600 }, { 'B', 300 }, { 'C', 1000 } };

struct TempFiles {
    std::vector<std::string> paths;
    ~TempFiles()
    {
        // The result of the removal is ignored, so a reserved path at which nothing was ever
        // created does no harm.
        for (const auto& p : paths)
            std::remove(p.c_str());
    }
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        paths.push_back(WriteTemporaryFile(name, bytes));
        return paths.back();
    }
    // Writing an empty file and deleting it yields a usable path with nothing at it, as a call
    // that refuses existing files needs. The path stays on the list, so a file the test later
    // creates there is cleaned up too.
    std::string Reserve(const std::string& name)
    {
        std::string path = WriteTemporaryFile(name, {});
        std::remove(path.c_str());
        paths.push_back(path);
        return path;
    }
};

} // namespace

TEST(FontResources, TemporaryFontIsFoundByNameUntilRemoved)
{
    TempFiles files;
    std::string path = files.Write("tovik-test.ttf", BuildTestTrueType("Tovik Test Face", FW_NORMAL, Boxes));
    HDC dc = CreateCompatibleDC(nullptr);
    // Before the file is added the name is unknown, so the request falls back and the enumeration
    // finds nothing. This is the state that the end of the test must return to.
    EXPECT_EQ(Request(dc, "Tovik Test Face").face, "Arial");
    EXPECT_TRUE(Families(dc, "Tovik Test Face").empty());

    ASSERT_EQ(AddFontResource(path.c_str()), 1);
    // The name is asked for in lower case on purpose: matching ignores case, and the face is
    // reported in the font's own spelling.
    Found found = Request(dc, "tovik test face");
    EXPECT_EQ(found.face, "Tovik Test Face");
    EXPECT_EQ(found.widthOfA, 12); // 600 of 1000 units at 20 pixels per em
    // The cell is exactly as tall as the em, with 16 pixels above the baseline and the other 4
    // below.
    EXPECT_EQ(found.tm.tmHeight, 20);
    EXPECT_EQ(found.tm.tmAscent, 16);
    EXPECT_NE(found.tm.tmPitchAndFamily & TMPF_TRUETYPE, 0);
    auto listed = Families(dc, "Tovik Test Face");
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].type, DWORD(TRUETYPE_FONTTYPE));
    EXPECT_EQ(listed[0].log.lfWeight, FW_NORMAL);
    EXPECT_EQ(listed[0].log.lfItalic, 0);
    EXPECT_EQ(listed[0].log.lfCharSet, ANSI_CHARSET);
    EXPECT_EQ(listed[0].log.lfPitchAndFamily, VARIABLE_PITCH | FF_SWISS);
    EXPECT_EQ(listed[0].metrics.ntmSizeEM, 1000u);

    // The glyph of 'A' is a box: drawn, it fills 500 of 1000 units wide and 700 high.
    {
        DibCanvas canvas(40, 40);
        PatBlt(canvas.dc, 0, 0, 40, 40, WHITENESS);
        HFONT font = CreateFont(-20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Tovik Test Face");
        HGDIOBJ old = SelectObject(canvas.dc, font);
        TextOut(canvas.dc, 0, 0, "A", 1);
        int inked = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                inked += canvas.At(x, y) == 0;
        // 500 units at 20 pixels per em are 10 pixels and 700 units are 14. Only pure black pixels
        // are counted, so the box must also fall on whole pixels without soft edges.
        EXPECT_EQ(inked, 10 * 14);
        SelectObject(canvas.dc, old);
        DeleteObject(font);
    }

    // Adds count: the font stays until the last one is taken back.
    EXPECT_EQ(AddFontResource(path.c_str()), 1);
    // The file has been added twice, so the first removal leaves one use and the face is still
    // found. The second takes it away, and a third has nothing left to remove and fails.
    EXPECT_TRUE(RemoveFontResource(path.c_str()));
    EXPECT_EQ(Request(dc, "Tovik Test Face").face, "Tovik Test Face");
    EXPECT_TRUE(RemoveFontResource(path.c_str()));
    EXPECT_EQ(Request(dc, "Tovik Test Face").face, "Arial");
    EXPECT_TRUE(Families(dc, "Tovik Test Face").empty());
    EXPECT_FALSE(RemoveFontResource(path.c_str()));
    DeleteDC(dc);
}

TEST(FontResources, ScalableFontResourceNamesTheTrueTypeFile)
{
    TempFiles files;
    std::string ttf = files.Write("tovik-scalable.ttf", BuildTestTrueType("Tovik Scalable", FW_BOLD, Boxes));
    std::string resource = files.Reserve("tovik-scalable.fot");
    std::string hiddenResource = files.Reserve("tovik-hidden.fot");
    // With no directory given, the font file is named by its full path.
    ASSERT_TRUE(CreateScalableFontResource(0, resource.c_str(), ttf.c_str(), nullptr));
    // The resource file exists now: a second one of that name is refused.
    EXPECT_FALSE(CreateScalableFontResource(0, resource.c_str(), ttf.c_str(), nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_EXISTS));
    std::string directory = std::filesystem::path(ttf).parent_path().string();
    std::string name = std::filesystem::path(ttf).filename().string();
    // Here the file name and its directory are passed apart, and the first argument of 1 marks the
    // resource as hidden.
    ASSERT_TRUE(CreateScalableFontResource(1, hiddenResource.c_str(), name.c_str(), directory.c_str()));

    HDC dc = CreateCompatibleDC(nullptr);
    // The resource file is what gets added and later removed, though the glyphs come from the
    // TrueType file it names.
    ASSERT_EQ(AddFontResource(resource.c_str()), 1);
    Found found = Request(dc, "Tovik Scalable", FW_BOLD);
    EXPECT_EQ(found.face, "Tovik Scalable");
    EXPECT_EQ(found.tm.tmWeight, FW_BOLD);
    auto listed = Families(dc, "Tovik Scalable");
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].log.lfWeight, FW_BOLD);
    // The flags are compared as a whole, so a regular or italic bit beside the bold one would fail
    // the test.
    EXPECT_EQ(listed[0].metrics.ntmFlags, DWORD(NTM_BOLD));
    EXPECT_TRUE(RemoveFontResource(resource.c_str()));
    EXPECT_EQ(Request(dc, "Tovik Scalable").face, "Arial");

    // A hidden font is found by CreateFont but not listed.
    ASSERT_EQ(AddFontResource(hiddenResource.c_str()), 1);
    // The request is for normal weight and the family has just a bold face, yet the name still
    // decides over the fallback.
    EXPECT_EQ(Request(dc, "Tovik Scalable").face, "Tovik Scalable");
    EXPECT_TRUE(Families(dc, "Tovik Scalable").empty());
    EXPECT_TRUE(RemoveFontResource(hiddenResource.c_str()));
    DeleteDC(dc);
}

TEST(FontResources, FilesThatAreNotFontsAreRefused)
{
    TempFiles files;
    std::string junk = files.Write("tovik-junk.ttf", std::vector<uint8_t>(300, 0x5A));
    // A TrueType file opens with a 12-byte header and 16-byte table records, so 40 bytes end
    // inside the second record: it begins like a font, but its table directory is incomplete.
    std::string truncated = files.Write("tovik-cut.ttf", [] {
        auto bytes = BuildTestTrueType("Tovik Cut", FW_NORMAL, Boxes);
        bytes.resize(40);
        return bytes;
    }());
    std::string missing = files.Reserve("tovik-missing.ttf");
    std::string resource = files.Reserve("tovik-junk.fot");
    EXPECT_EQ(AddFontResource(junk.c_str()), 0);
    EXPECT_EQ(AddFontResource(truncated.c_str()), 0);
    EXPECT_EQ(AddFontResource(missing.c_str()), 0);
    EXPECT_EQ(AddFontResource(nullptr), 0);
    EXPECT_FALSE(CreateScalableFontResource(0, resource.c_str(), junk.c_str(), nullptr));
    // A refusal must not leave a resource file behind, since its mere existence would make a later
    // call with that name fail.
    EXPECT_FALSE(std::filesystem::exists(resource));
}

// A damaged font's glyph that reaches far past its em square draws nothing and keeps its advance,
// instead of a bitmap thousands of pixels a side.
TEST(FontResources, AGlyphFarPastItsEmSquareDrawsNothing)
{
    TempFiles files;
    std::string path = files.Write("tovik-tall.ttf",
        BuildTestTrueType(
            "Tovik Tall", FW_NORMAL, { { 'A', 600 }, { 'B', 600, 32000 }, { 'C', 600, 2000 } }));
    ASSERT_EQ(AddFontResource(path.c_str()), 1);
    DibCanvas canvas(60, 40);
    HFONT font = CreateFont(-20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Tovik Tall");
    HGDIOBJ old = SelectObject(canvas.dc, font);
    // All three glyphs advance 600 units, or 12 pixels. The third number of a glyph is its height
    // in units: 32000 is 32 ems, or 640 pixels, and 2000 is two ems, or 40 pixels.
    INT widths[3] = {};
    GetCharWidth32(canvas.dc, 'A', 'C', widths);
    EXPECT_EQ(std::vector<INT>(widths, widths + 3), (std::vector<INT> { 12, 12, 12 }));
    auto inkOf = [&](const char* text) {
        // Wiping the canvas makes each count stand for its own text, so the counts can be compared
        // with one another.
        PatBlt(canvas.dc, 0, 0, 60, 40, WHITENESS);
        TextOut(canvas.dc, 0, 0, text, int(strlen(text)));
        int inked = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x)
                inked += canvas.At(x, y) == 0;
        return inked;
    };
    const int a = inkOf("A");
    // A glyph given no height keeps the 700 units of the first test's box: 10 by 14 pixels.
    EXPECT_EQ(a, 10 * 14);
    EXPECT_EQ(inkOf("AB"), a) << "the glyph 32 em squares tall stays blank";
    EXPECT_GT(inkOf("AC"), a) << "a glyph two em squares tall still draws";
    SelectObject(canvas.dc, old);
    DeleteObject(font);
    EXPECT_TRUE(RemoveFontResource(path.c_str()));
}

TEST(FontResources, SymbolFontLooksBytesUpInItsSymbolMap)
{
    TempFiles files;
    std::string path
        = files.Write("tovik-symbol.ttf", BuildTestTrueType("Tovik Symbols", FW_NORMAL, Boxes, true));
    ASSERT_EQ(AddFontResource(path.c_str()), 1);
    HDC dc = CreateCompatibleDC(nullptr);
    Found found = Request(dc, "Tovik Symbols");
    EXPECT_EQ(found.face, "Tovik Symbols");
    EXPECT_EQ(found.widthOfA, 12);
    EXPECT_EQ(found.tm.tmCharSet, SYMBOL_CHARSET);
    // The range is given in the bytes a caller passes, 'A' to 'C', and the width of 12 above shows
    // that such a byte reaches its glyph.
    EXPECT_EQ(found.tm.tmFirstChar, 'A');
    EXPECT_EQ(found.tm.tmLastChar, 'C');
    // The character set works as a filter: the font is listed for its own set and for
    // DEFAULT_CHARSET, which accepts any, but not for ANSI_CHARSET.
    EXPECT_EQ(FamiliesEx(dc, "Tovik Symbols", SYMBOL_CHARSET).size(), 1u);
    EXPECT_TRUE(FamiliesEx(dc, "Tovik Symbols", ANSI_CHARSET).empty());
    auto any = FamiliesEx(dc, "Tovik Symbols", DEFAULT_CHARSET);
    ASSERT_EQ(any.size(), 1u);
    EXPECT_EQ(any[0].script, "Symbol");
    EXPECT_TRUE(RemoveFontResource(path.c_str()));
    DeleteDC(dc);
}

TEST(FontEnumeration, FamiliesStylesAndSizes)
{
    HDC dc = CreateCompatibleDC(nullptr);
    auto all = Families(dc, nullptr);
    // Counts entries instead of just looking for one, so a family listed once per style would be
    // caught.
    auto find = [&](const char* face) {
        return std::count_if(all.begin(), all.end(), [&](const Listed& l) { return l.face == face; });
    };
    for (const char* face :
        { "Arial", "Times New Roman", "Courier New", "MS Sans Serif", "System", "Liberation Sans" })
        EXPECT_EQ(find(face), 1) << face;
    for (const Listed& l : all) {
        if (l.face == "MS Sans Serif") {
            EXPECT_EQ(l.type, DWORD(RASTER_FONTTYPE));
        }
    }

    auto arial = Families(dc, "Arial");
    // Regular, bold, italic and bold italic make four entries, of which two are bold and two are
    // italic.
    ASSERT_EQ(arial.size(), 4u);
    int bold = 0, italic = 0;
    for (const Listed& l : arial) {
        EXPECT_EQ(l.type, DWORD(TRUETYPE_FONTTYPE));
        EXPECT_EQ(l.face, "Arial");
        // A scalable face has no sizes of its own to list, so its styles all come with one nominal
        // height of 16.
        EXPECT_EQ(l.log.lfHeight, 16);
        bold += l.log.lfWeight == FW_BOLD;
        italic += l.log.lfItalic != 0;
        EXPECT_EQ(l.metrics.tmHeight, 16);
        EXPECT_EQ((l.metrics.ntmFlags & NTM_ITALIC) != 0, l.log.lfItalic != 0);
    }
    EXPECT_EQ(bold, 2);
    EXPECT_EQ(italic, 2);

    // A raster family lists its sizes.
    auto sansSerif = Families(dc, "MS Sans Serif");
    std::vector<LONG> heights;
    for (const Listed& l : sansSerif)
        heights.push_back(l.log.lfHeight);
    // The vectors are compared element by element, so the order of the sizes is checked along with
    // their values.
    EXPECT_EQ(heights, (std::vector<LONG> { 13, 16, 20, 24, 29, 37 }));
    EXPECT_TRUE(Families(dc, "No Such Family").empty());
    DeleteDC(dc);
}

TEST(FontEnumeration, CallbackStopsTheWalkAndItsAnswerIsReturned)
{
    HDC dc = CreateCompatibleDC(nullptr);
    int calls = 0;
    // A lambda without captures converts to the callback's function pointer type, so the counter
    // has to travel through the LPARAM.
    auto stop = [](const LOGFONT*, const TEXTMETRIC*, DWORD, LPARAM data) -> int {
        ++*reinterpret_cast<int*>(data);
        return 0;
    };
    EXPECT_EQ(EnumFontFamilies(dc, nullptr, stop, LPARAM(&calls)), 0);
    EXPECT_EQ(calls, 1);
    // When nothing matches, the callback never runs: the count stays at 1 and the answer is 1,
    // which tells an empty enumeration from one that was stopped with 0.
    EXPECT_EQ(EnumFontFamilies(dc, "No Such Family", stop, LPARAM(&calls)), 1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(EnumFontFamilies(nullptr, nullptr, stop, LPARAM(&calls)), 0);
    DeleteDC(dc);
}
