// Logical fonts, the font mapper's choices and the text metrics of the substituted faces.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/raster/DeviceContextInternal.h"
#include "platform/testing/Canvases.h"
#include "platform/text/FontInternal.h"
#include "platform/text/GlyphCache.h"
#include "platform/win32.h"

namespace {

// Checks which font a request ends up with and how text then measures. MakeFont builds the logical
// font, Selected selects it into a DC, and Face and Metrics read back what the mapper chose, which
// often differs from the request. Heights and extents pass through the DC's mapping, so in the
// scaling tests the order of map mode, selection and measurement is part of what is tested. The
// last test looks below the GDI calls, at the realized fonts and glyphs that equal requests share.
HFONT MakeFont(const char* face, int height, int weight = FW_NORMAL, BYTE pitchAndFamily = 0, BYTE italic = 0)
{
    return CreateFont(height, 0, 0, 0, weight, italic, 0, 0, ANSI_CHARSET, 0, 0, 0, pitchAndFamily, face);
}

// Takes over the font handed to it and deletes it at the end of its scope, so a font can be made
// right in the argument. A handle passed here must not be deleted elsewhere.
struct Selected {
    HDC dc;
    HFONT font;
    HGDIOBJ previous;
    Selected(HDC d, HFONT f)
        : dc(d)
        , font(f)
        , previous(SelectObject(d, f))
    {
    }
    ~Selected()
    {
        SelectObject(dc, previous);
        DeleteObject(font);
    }
    std::string Face() const
    {
        // LF_FACESIZE counts the closing null, so the longest name a LOGFONT can hold fits.
        char name[LF_FACESIZE];
        GetTextFace(dc, LF_FACESIZE, name);
        return name;
    }
    TEXTMETRIC Metrics() const
    {
        TEXTMETRIC tm {};
        GetTextMetrics(dc, &tm);
        return tm;
    }
};

} // namespace

TEST(Fonts, LogicalFontKeepsItsDescription)
{
    HFONT font = CreateFont(-13, 5, 0, 0, FW_BOLD, 1, 1, 0, SYMBOL_CHARSET, OUT_TT_PRECIS,
        CLIP_DEFAULT_PRECIS, PROOF_QUALITY, VARIABLE_PITCH | FF_SWISS,
        "A face name longer than the thirty-one characters kept");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(GetObjectType(font), DWORD(OBJ_FONT));
    // With no buffer GetObject answers the size that one would need.
    EXPECT_EQ(GetObject(font, 0, nullptr), int(sizeof(LOGFONT)));
    LOGFONT log {};
    EXPECT_EQ(GetObject(font, sizeof(log), &log), int(sizeof(LOGFONT)));
    EXPECT_EQ(log.lfHeight, -13);
    EXPECT_EQ(log.lfWidth, 5);
    EXPECT_EQ(log.lfWeight, FW_BOLD);
    EXPECT_EQ(log.lfItalic, 1);
    EXPECT_EQ(log.lfUnderline, 1);
    EXPECT_EQ(log.lfCharSet, SYMBOL_CHARSET);
    EXPECT_EQ(log.lfQuality, PROOF_QUALITY);
    EXPECT_EQ(log.lfPitchAndFamily, VARIABLE_PITCH | FF_SWISS);
    // lfFaceName has room for 32 characters with the closing null, so the name is cut after 31, in
    // the middle of "thirty".
    EXPECT_EQ(std::string(log.lfFaceName), std::string("A face name longer than the thi"));
    EXPECT_TRUE(DeleteObject(font));
    EXPECT_EQ(CreateFontIndirect(nullptr), nullptr);
}

TEST(Fonts, StockFontsAndTheDefaultFontOfNewDCs)
{
    struct Case {
        int index;
        LONG height;
        LONG weight;
        const char* face;
        const char* chosen;
        LONG cellHeight;
    } cases[] = {
        { SYSTEM_FONT, 16, FW_BOLD, "System", "System", 16 },
        { ANSI_VAR_FONT, 12, FW_NORMAL, "MS Sans Serif", "MS Sans Serif", 13 },
        { ANSI_FIXED_FONT, 12, FW_NORMAL, "Courier", "Courier", 13 },
        { DEFAULT_GUI_FONT, -11, FW_NORMAL, "MS Shell Dlg", "MS Shell Dlg", 13 },
    };
    HDC dc = CreateCompatibleDC(nullptr);
    // A DC that has had nothing selected already holds the system font.
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
    // The description and the outcome are checked apart: the logical font keeps the height asked
    // for, such as 12, while the metrics show the 13-pixel cell of the raster size that was
    // picked.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        HGDIOBJ stock = GetStockObject(c.index);
        ASSERT_NE(stock, nullptr);
        LOGFONT log {};
        GetObject(stock, sizeof(log), &log);
        EXPECT_EQ(log.lfHeight, c.height);
        EXPECT_EQ(log.lfWeight, c.weight);
        EXPECT_STREQ(log.lfFaceName, c.face);
        EXPECT_TRUE(DeleteObject(stock)); // stock objects stay
        EXPECT_EQ(GetObjectType(stock), DWORD(OBJ_FONT));
        // The face and cell height are known only once the font is selected, since they belong to
        // the DC's chosen font and not to the logical one.
        SelectObject(dc, stock);
        char name[LF_FACESIZE];
        GetTextFace(dc, LF_FACESIZE, name);
        EXPECT_STREQ(name, c.chosen);
        TEXTMETRIC tm;
        GetTextMetrics(dc, &tm);
        EXPECT_EQ(tm.tmHeight, c.cellHeight);
    }
    DeleteDC(dc);
}

// The substitution table and the fallback: the face GetTextFace reports, the cell height, and
// the kind of font, for each face the system asks for.
TEST(Fonts, MapperChoosesTheSubstitutedFaces)
{
    // A positive height asks for the whole cell and a negative one for the em without internal
    // leading: Arial at 16 has a 16-pixel cell, but at -13 a 15-pixel one. Raster faces take the
    // largest size that does not exceed the request, so 19 gives 16, and a request below the
    // smallest size, such as 5, gets the smallest, 13.
    struct Case {
        const char* face;
        int height;
        BYTE pitchAndFamily;
        const char* chosen;
        LONG cellHeight;
        BYTE tmFamily;
        bool trueType;
        bool fixed;
    } cases[] = {
        { "Arial", 16, 0, "Arial", 16, FF_SWISS, true, false },
        { "arial", -13, 0, "Arial", 15, FF_SWISS, true, false },
        { "Times New Roman", 20, 0, "Times New Roman", 20, FF_ROMAN, true, false },
        { "Courier New", -13, 0, "Courier New", 15, FF_MODERN, true, true },
        { "Lucida Console", -12, 0, "Lucida Console", 14, FF_MODERN, true, true },
        { "Liberation Sans", 16, 0, "Liberation Sans", 16, FF_SWISS, true, false },
        // Raster faces come in their sizes only.
        { "MS Sans Serif", -11, 0, "MS Sans Serif", 13, FF_SWISS, false, false },
        { "MS Sans Serif", -13, 0, "MS Sans Serif", 16, FF_SWISS, false, false },
        { "MS Sans Serif", 19, 0, "MS Sans Serif", 16, FF_SWISS, false, false },
        { "MS Sans Serif", 5, 0, "MS Sans Serif", 13, FF_SWISS, false, false },
        { "Small Fonts", 12, 0, "Small Fonts", 11, FF_SWISS, false, false },
        { "Small Fonts", 7, 0, "Small Fonts", 6, FF_SWISS, false, false },
        { "System", 30, 0, "System", 16, FF_SWISS, false, false },
        { "Courier", 16, 0, "Courier", 16, FF_MODERN, false, true },
        { "Fixedsys", 0, 0, "Fixedsys", 15, FF_MODERN, false, true },
        // Unknown faces fall back by pitch and family.
        { "Display Sans Md", 16, VARIABLE_PITCH | FF_SWISS, "Arial", 16, FF_SWISS, true, false },
        { "No Such Face", 16, FF_ROMAN, "Times New Roman", 16, FF_ROMAN, true, false },
        { "No Such Face", 16, FF_MODERN, "Courier New", 16, FF_MODERN, true, true },
        { "", 16, FIXED_PITCH, "Courier New", 16, FF_MODERN, true, true },
        { "", 16, 0, "Arial", 16, FF_SWISS, true, false },
    };
    HDC dc = CreateCompatibleDC(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.height));
        // Built anew for each case, so the font is deselected and deleted before the next request.
        Selected s(dc, MakeFont(c.face, c.height, FW_NORMAL, c.pitchAndFamily));
        EXPECT_EQ(s.Face(), c.chosen);
        TEXTMETRIC tm = s.Metrics();
        EXPECT_EQ(tm.tmHeight, c.cellHeight);
        EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
        // The high four bits hold the family and the low four hold flags, which the next checks
        // read one at a time.
        EXPECT_EQ(tm.tmPitchAndFamily & 0xF0, c.tmFamily);
        EXPECT_EQ((tm.tmPitchAndFamily & TMPF_TRUETYPE) != 0, c.trueType);
        // The pitch bit is set for variable-pitch fonts.
        EXPECT_EQ((tm.tmPitchAndFamily & TMPF_FIXED_PITCH) == 0, c.fixed);
        if (c.fixed) {
            // In a fixed-pitch font no character is wider than another, so the average and the
            // largest width must agree.
            EXPECT_EQ(tm.tmAveCharWidth, tm.tmMaxCharWidth);
        }
    }
    DeleteDC(dc);
}

TEST(Fonts, WeightAndSlantChooseTheStyleOrSimulateIt)
{
    HDC dc = CreateCompatibleDC(nullptr);
    // Between the styles a face has, the nearest is taken and its own weight reported: FW_SEMIBOLD
    // gives bold and FW_DONTCARE gives normal. A simulated weight is reported as requested, as
    // FW_HEAVY shows.
    struct Case {
        const char* face;
        int weight;
        BYTE italic;
        LONG tmWeight;
        bool tmItalic;
    } cases[] = {
        { "Arial", FW_NORMAL, 0, FW_NORMAL, false }, { "Arial", FW_BOLD, 0, FW_BOLD, false },
        { "Arial", FW_SEMIBOLD, 1, FW_BOLD, true }, { "Arial", FW_DONTCARE, 1, FW_NORMAL, true },
        { "Lucida Console", FW_HEAVY, 0, FW_HEAVY, false }, // the bold face emboldened
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.weight));
        Selected s(dc, MakeFont(c.face, 16, c.weight, 0, c.italic));
        TEXTMETRIC tm = s.Metrics();
        EXPECT_EQ(tm.tmWeight, c.tmWeight);
        EXPECT_EQ(tm.tmItalic != 0, c.tmItalic);
    }
    // An emboldened face is a pixel wider per character than the plain one.
    SIZE plain {}, bold {};
    {
        // System is a bold face to begin with, so FW_BOLD gives its plain shapes and FW_HEAVY the
        // emboldened ones. The separate scopes put the first font away before the second is
        // selected.
        Selected s(dc, MakeFont("System", 16, FW_BOLD));
        GetTextExtentPoint32(dc, "iiii", 4, &plain);
    }
    {
        Selected s(dc, MakeFont("System", 16, FW_HEAVY));
        GetTextExtentPoint32(dc, "iiii", 4, &bold);
    }
    // Four characters at one extra pixel each.
    EXPECT_EQ(bold.cx, plain.cx + 4);
    DeleteDC(dc);
}

TEST(Fonts, ExtentsAreTheSumOfCharacterWidths)
{
    HDC dc = CreateCompatibleDC(nullptr);
    Selected s(dc, MakeFont("Times New Roman", -15));
    // A hex escape takes in as many hex digits as follow it, so the 't' and the spaces after these
    // bytes are what end them.
    const char text[] = "Width of \xE9t\xE9 & \x80 100";
    int widths[256];
    ASSERT_TRUE(GetCharWidth32(dc, 0, 255, widths));
    LONG sum = 0;
    // The cast to BYTE matters where char is signed: 0xE9 would otherwise index the table at -23.
    for (const char* p = text; *p; ++p)
        sum += widths[BYTE(*p)];
    SIZE size {};
    ASSERT_TRUE(GetTextExtentPoint32(dc, text, int(strlen(text)), &size));
    EXPECT_EQ(size.cx, sum);
    EXPECT_EQ(size.cy, s.Metrics().tmHeight);
    EXPECT_GT(widths[BYTE('W')], widths[BYTE('i')]);
    EXPECT_GT(widths[0xE9], 0); // code page 1252 bytes reach their Unicode glyphs
    EXPECT_GT(widths[0x80], 0); // the euro sign
    // Starting from -1 shows that measuring an empty string succeeds and writes a zero width.
    SIZE empty { -1, -1 };
    EXPECT_TRUE(GetTextExtentPoint32(dc, "", 0, &empty));
    EXPECT_EQ(empty.cx, 0);
    // A negative count is refused, and so is a range whose first character lies after its last.
    EXPECT_FALSE(GetTextExtentPoint32(dc, text, -1, &empty));
    EXPECT_FALSE(GetCharWidth32(dc, 10, 9, widths));
    DeleteDC(dc);
}

TEST(Fonts, FixedPitchFontAdvancesByItsAverageWidth)
{
    HDC dc = CreateCompatibleDC(nullptr);
    Selected s(dc, MakeFont("Courier New", -13));
    TEXTMETRIC tm = s.Metrics();
    // Each text is eight characters long, counting the tab. Plain measuring does not expand tabs,
    // so the tab advances by one width like the rest.
    for (const char* text : { "iiiiiiii", "WWWWWWWW", "a\tb c,d." }) {
        SIZE size {};
        GetTextExtentPoint32(dc, text, 8, &size);
        EXPECT_EQ(size.cx, 8 * tm.tmAveCharWidth) << text;
    }
    DeleteDC(dc);
}

TEST(Fonts, HeightsAndExtentsFollowTheMapMode)
{
    HDC dc = CreateCompatibleDC(nullptr);
    // A tenth of an inch in MM_LOENGLISH is about 10 pixels at 96 per inch.
    SetMapMode(dc, MM_LOENGLISH);
    // Selected while the mapping is in hundredths of an inch, so the 20 units ask for 20 * 96 /
    // 100 = 19.2 pixels per em.
    Selected s(dc, MakeFont("Arial", -20));
    TEXTMETRIC logical = s.Metrics();
    SetMapMode(dc, MM_TEXT);
    TEXTMETRIC device = s.Metrics();
    // The cell less its internal leading is the em height. The tolerance of one pixel accepts 19
    // as well as the 20 that the same request means in MM_TEXT.
    EXPECT_NEAR(device.tmHeight - device.tmInternalLeading, 19, 1);
    // A pixel is 100 / 96 of a logical unit, so the same font has a slightly larger number for its
    // height in MM_LOENGLISH.
    EXPECT_NEAR(logical.tmHeight, device.tmHeight * 100 / 96, 2);
    SetMapMode(dc, MM_ANISOTROPIC);
    // Extents are ignored in the fixed map modes, so they are set after the switch to
    // MM_ANISOTROPIC. One unit now covers two pixels: the 20-unit font has an em of 40 pixels, and
    // its extent in units is half the pixel count.
    SetWindowExtEx(dc, 1, 1, nullptr);
    SetViewportExtEx(dc, 2, 2, nullptr);
    SIZE doubled {}, plain {};
    GetTextExtentPoint32(dc, "Scale", 5, &doubled);
    SetMapMode(dc, MM_TEXT);
    // An em of 40 pixels in MM_TEXT is the size the scaled font reached, so twice the scaled
    // extent should match. Rounding to whole units can cost a pixel or two.
    Selected t(dc, MakeFont("Arial", -40));
    GetTextExtentPoint32(dc, "Scale", 5, &plain);
    // Logical units of half a pixel: the same text measures the same as the font at twice the size.
    EXPECT_NEAR(doubled.cx * 2, plain.cx, 2);
    DeleteDC(dc);
}

// A mapping that makes a pixel millions of logical units, from a far origin: extents stop at the
// largest LONG instead of overflowing.
TEST(Fonts, ExtentsUnderAHugeScaleStopAtTheLongRange)
{
    HDC dc = CreateCompatibleDC(nullptr);
    Selected s(dc, MakeFont("Arial", -20));
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowOrgEx(dc, -2147483647, -2147483647, nullptr);
    // One pixel becomes 100,000,000 units, so a mere 22 pixels would make 2,200,000,000, past the
    // largest LONG of 2,147,483,647.
    SetWindowExtEx(dc, 100000000, 100000000, nullptr);
    SetViewportExtEx(dc, 1, 1, nullptr);
    SIZE size {};
    GetTextExtentPoint32(dc, "Wide", 4, &size);
    // A value that wrapped around could turn negative, so a positive result is what the test asks
    // for.
    EXPECT_GT(size.cx, 0);
    EXPECT_GT(size.cy, 0);
    DeleteDC(dc);
}

TEST(Fonts, GetTextFaceCopiesWhatFits)
{
    HDC dc = CreateCompatibleDC(nullptr);
    Selected s(dc, MakeFont("Times New Roman", 16));
    // With no buffer the answer is the length needed: 15 characters and the closing null.
    EXPECT_EQ(GetTextFace(dc, 0, nullptr), 16);
    char small[6] = "xxxxx";
    // Four places hold three characters and the null, and the answer counts the null too.
    EXPECT_EQ(GetTextFace(dc, 4, small), 4);
    EXPECT_STREQ(small, "Tim");
    EXPECT_EQ(GetTextFace(nullptr, 4, small), 0);
    DeleteDC(dc);
}

TEST(Fonts, RealizedFontsAreSharedAcrossLogicalFontsAndDCs)
{
    HDC a = CreateCompatibleDC(nullptr);
    HDC b = CreateCompatibleDC(nullptr);
    // Two separate handles with the same description, each selected into its own DC, so any
    // sharing must come from the description and not from the handle.
    HFONT first = MakeFont("Arial", -27);
    HFONT second = MakeFont("Arial", -27);
    SelectObject(a, first);
    SelectObject(b, second);
    auto fromA = platform::SelectedFont(*platform::LookupDC(a)).font;
    auto fromB = platform::SelectedFont(*platform::LookupDC(b)).font;
    // Compares the identity of the realized fonts, not merely their contents.
    EXPECT_EQ(fromA, fromB);
    // Glyphs rendered once stay with the realized font.
    const platform::Glyph* glyph = &fromA->GlyphFor('g');
    // The same address means that the second lookup found the stored glyph instead of rendering
    // another.
    EXPECT_EQ(&fromB->GlyphFor('g'), glyph);
    EXPECT_GT(glyph->height, 0);
    // The number of realized fonts kept is bounded by 32, however many distinct requests the
    // program has made before.
    EXPECT_LE(platform::CachedFontCount(), size_t(32));
    // The DCs go first, so neither font is still selected when it is deleted.
    DeleteDC(a);
    DeleteDC(b);
    DeleteObject(first);
    DeleteObject(second);
}
