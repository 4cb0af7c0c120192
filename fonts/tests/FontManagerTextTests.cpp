// Text drawn by the embedded font manager on a device context: black and gray, the device's
// alignment and colours, clipping, opaque backgrounds, caller advances, synthetic bold and
// italic, measuring, and instances reused and replaced.
#include "fonts/FontManagerText.h"
#include "fonts/MemoryFontReader.h"
#include "fonts/tests/EngineFixture.h"
#include "platform/win32.h"

#include <cstring>
#include <gtest/gtest.h>
#include <set>

using namespace enginetest;

namespace {

// Text metrics of a font of resolution 1000: ascent 800, descent 200, height 1000.
std::vector<uint8_t> Aux(const std::string& family, uint16_t weight, uint8_t italic)
{
    std::vector<uint8_t> out;
    auto word = [&out](unsigned v) {
        out.push_back(uint8_t(v >> 8));
        out.push_back(uint8_t(v));
    };
    word(unsigned(4 + family.size() + 1));
    word(1);
    out.insert(out.end(), family.begin(), family.end());
    out.push_back(0);
    word(4 + 32);
    word(2);
    std::vector<uint8_t> body(32, 0);
    auto put = [&body](size_t at, unsigned v) {
        body[at] = uint8_t(v >> 8);
        body[at + 1] = uint8_t(v);
    };
    put(10, 800), put(12, 200), put(14, 1000), put(20, 400), put(22, 800), put(24, weight);
    body[26] = italic;
    out.insert(out.end(), body.begin(), body.end());
    word(0);
    return out;
}

// 'I': a bar from x 100 to 300 and y 0 to 700, advance 400; 'H': a bar from 150 to 350 (half
// pixels at 10 pixels per em), advance 500; 'W': a full em square.
std::vector<uint8_t> LedgerFont()
{
    pfrbuild::PfrDesc desc = SimpleFont({ Char('I', 400, SquareProgram(100, 0, 300, 700)),
        Char('H', 500, SquareProgram(150, 0, 350, 700)), Char('W', 1000, SquareProgram(0, 0, 1000, 1000)) });
    desc.physicals[0].name = "Ledger-Regular";
    desc.physicals[0].aux = Aux("Ledger", 400, 0);
    return pfrbuild::BuildPfr(desc);
}

const COLORREF White = RGB(255, 255, 255), Red = RGB(255, 0, 0), Blue = RGB(0, 0, 255);

class FontManagerText : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_manager = FontMgrCreate(nullptr);
        ASSERT_NE(m_manager, nullptr);
        std::vector<uint8_t> file = LedgerFont();
        MemoryFontReader stream { file.data(), file.size() };
        m_font = FontMgrAddFont(
            m_manager, FONTMGR_SOURCE_READER, reinterpret_cast<void*>(ReadMemoryFont), &stream, 0);
        ASSERT_NE(m_font, nullptr);
        HDC screen = GetDC(nullptr);
        m_dc = CreateCompatibleDC(screen);
        BITMAPINFO info {};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = Width;
        info.bmiHeader.biHeight = -Height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        m_bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        ReleaseDC(nullptr, screen);
        ASSERT_NE(m_bitmap, nullptr);
        m_old = SelectObject(m_dc, m_bitmap);
        Clear();
        SetTextColor(m_dc, Red);
        SetBkColor(m_dc, Blue);
        SetBkMode(m_dc, TRANSPARENT);
        SetTextAlign(m_dc, TA_BASELINE);
        ASSERT_EQ(FontMgrSetDC(m_manager, m_dc, nullptr), 0);
    }
    void TearDown() override
    {
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
        EXPECT_EQ(FontMgrRemoveFont(m_manager, m_font), 0);
        EXPECT_EQ(FontMgrDestroy(m_manager), 0);
    }

    void Clear()
    {
        RECT all { 0, 0, Width, Height };
        HBRUSH white = CreateSolidBrush(White);
        FillRect(m_dc, &all, white);
        DeleteObject(white);
    }

    int32_t Select(int height, int weight = 400, int italic = 0, const char* face = "Ledger")
    {
        LOGFONTA font {};
        font.lfHeight = height;
        font.lfWeight = weight;
        font.lfItalic = BYTE(italic);
        std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
        return FontMgrSelectFont(m_manager, &font);
    }

    // Pixels of a colour, as (x, y).
    std::set<std::pair<int, int>> Of(COLORREF colour) const
    {
        std::set<std::pair<int, int>> found;
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x)
                if (GetPixel(m_dc, x, y) == colour)
                    found.insert({ x, y });
        return found;
    }
    int NotWhite() const
    {
        int n = 0;
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x)
                n += GetPixel(m_dc, x, y) != White;
        return n;
    }

    static std::set<std::pair<int, int>> Rect(int x0, int y0, int x1, int y1)
    {
        std::set<std::pair<int, int>> r;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                r.insert({ x, y });
        return r;
    }

    static constexpr int Width = 500, Height = 500;
    FontManagerHandle m_manager = nullptr;
    EmbeddedFontHandle m_font = nullptr;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
};

} // namespace

TEST_F(FontManagerText, BlackTextInTheTextColourAtTheDevicesAlignment)
{
    ASSERT_EQ(Select(-10), 0);
    struct Case {
        UINT align;
        int left, top; // of the bar drawn for "I" at (50, 60)
    };
    const Case cases[] = {
        { TA_BASELINE, 51, 53 }, { TA_TOP, 51, 61 }, // the ascent (8 pixels) lower
        { TA_BOTTOM, 51, 51 }, // the descent (2 pixels) higher
        { TA_BASELINE | TA_RIGHT, 48, 53 }, // left by the drawn width (3 columns)
        { TA_BASELINE | TA_CENTER, 50, 53 }, // half of it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "alignment " << c.align);
        Clear();
        SetTextAlign(m_dc, c.align);
        ASSERT_EQ(FontMgrTextOut(m_manager, 50, 60, "I", 1), 0);
        EXPECT_EQ(Of(Red), Rect(c.left, c.top, c.left + 2, c.top + 7));
        EXPECT_EQ(NotWhite(), 14);
    }
}

TEST_F(FontManagerText, GrayTextBlendsTheEdgesFromTheBackgroundColour)
{
    for (int mode : { FONTMGR_RENDER_GRAY4, FONTMGR_RENDER_GRAY8 }) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(FontMgrSetRenderMode(m_manager, mode), 0);
        ASSERT_EQ(Select(-10), 0);
        Clear();
        ASSERT_EQ(FontMgrTextOut(m_manager, 50, 60, "H", 1), 0);
        // Column 52 is covered; 51 and 53 half, in a colour between blue and red.
        EXPECT_EQ(Of(Red), Rect(52, 53, 53, 60));
        for (int x : { 51, 53 }) {
            COLORREF c = GetPixel(m_dc, x, 56);
            EXPECT_GT(GetRValue(c), 0);
            EXPECT_LT(GetRValue(c), 255);
            EXPECT_GT(GetBValue(c), 0);
            EXPECT_LT(GetBValue(c), 255);
        }
        EXPECT_GE(NotWhite(), 21);
        EXPECT_LE(NotWhite(), 23);
    }
    // Black again: the same character has no partial pixels.
    ASSERT_EQ(FontMgrSetRenderMode(m_manager, FONTMGR_RENDER_BLACK), 0);
    EXPECT_EQ(FontMgrSetRenderMode(m_manager, 3), 0); // not a mode: nothing changes
    Clear();
    ASSERT_EQ(FontMgrTextOut(m_manager, 50, 60, "H", 1), 0);
    EXPECT_EQ(Of(Red).size(), size_t(NotWhite()));
}

TEST_F(FontManagerText, LargeTextDrawnWithoutTheCacheTakesTheTextColourToo)
{
    // 400 pixels per em is too large for the character cache: the spans are drawn as lines.
    ASSERT_EQ(Select(-400), 0);
    ASSERT_EQ(FontMgrTextOut(m_manager, 10, 450, "I", 1), 0);
    EXPECT_EQ(Of(Red), Rect(50, 170, 130, 450));
    EXPECT_EQ(NotWhite(), 80 * 280);
}

TEST_F(FontManagerText, OpaqueBackgroundsClippingAndCallerAdvances)
{
    ASSERT_EQ(Select(-10), 0);
    // Opaque: the drawn box (the character's three columns) from the line's top to its bottom
    // takes the background colour.
    auto box = Rect(51, 52, 54, 62);
    ASSERT_EQ(FontMgrExtTextOut(m_manager, 50, 60, FONTMGR_TEXT_OPAQUE, nullptr, "I", 1, nullptr), 0);
    EXPECT_EQ(Of(Red), Rect(51, 53, 53, 60));
    auto both = Of(Blue);
    both.merge(Of(Red));
    EXPECT_EQ(both, box);
    SetBkMode(m_dc, OPAQUE);
    Clear();
    ASSERT_EQ(FontMgrTextOut(m_manager, 50, 60, "I", 1), 0);
    EXPECT_EQ(Of(Blue).size(), box.size() - 14);
    SetBkMode(m_dc, TRANSPARENT);

    // Clipped to a rectangle: rows 55 to 57 of the bar.
    Clear();
    RECT clip { 0, 55, 100, 58 };
    ASSERT_EQ(FontMgrExtTextOut(m_manager, 50, 60, FONTMGR_TEXT_CLIPPED, &clip, "I", 1, nullptr), 0);
    EXPECT_EQ(Of(Red), Rect(51, 55, 53, 58));

    // Advances: the second character 10 pixels after the first instead of 4.
    Clear();
    const int32_t advances[] = { 10, 99 };
    ASSERT_EQ(FontMgrExtTextOut(m_manager, 50, 60, 0, nullptr, "II", 2, advances), 0);
    auto expected = Rect(51, 53, 53, 60);
    expected.merge(Rect(61, 53, 63, 60));
    EXPECT_EQ(Of(Red), expected);

    // The clip rectangle given with the device context.
    RECT deviceClip { 0, 0, 52, 500 };
    ASSERT_EQ(FontMgrSetDC(m_manager, m_dc, &deviceClip), 0);
    Clear();
    ASSERT_EQ(FontMgrTextOut(m_manager, 50, 60, "II", 2), 0);
    EXPECT_EQ(Of(Red), Rect(51, 53, 52, 60));
}

TEST_F(FontManagerText, MeasuresAndMetricsAtTheSelectedSize)
{
    ASSERT_EQ(Select(-10), 0);
    SIZE extent {};
    ASSERT_EQ(FontMgrGetTextExtent(m_manager, "IHI", 3, &extent), 0);
    EXPECT_EQ(extent.cx, 13);
    EXPECT_EQ(extent.cy, 10);
    int32_t widths[3] = {};
    ASSERT_EQ(FontMgrGetCharWidths(m_manager, 'H', 'J', widths), 0);
    EXPECT_EQ(widths[0], 5);
    EXPECT_EQ(widths[1], 4);
    EXPECT_EQ(widths[2], 0); // no such character
    fontmanager::FontDescriptor metrics {};
    ASSERT_EQ(FontMgrGetTextMetrics(m_manager, &metrics), 0);
    EXPECT_EQ(metrics.ascent, 8);
    EXPECT_EQ(metrics.descent, 2);
    EXPECT_EQ(metrics.height, 10);
    EXPECT_EQ(metrics.averageWidth, 4);
    EXPECT_EQ(metrics.weight, 400);
    EXPECT_STREQ(metrics.familyName, "Ledger");

    // A positive height is the cell height: the em is the height less the internal leading.
    ASSERT_EQ(Select(20), 0);
    ASSERT_EQ(FontMgrGetTextExtent(m_manager, "I", 1, &extent), 0);
    EXPECT_EQ(extent.cx, 8);
    // A face no font carries leaves the selection.
    EXPECT_EQ(Select(-50, 400, 0, "Nowhere"), 0);
    ASSERT_EQ(FontMgrGetTextExtent(m_manager, "I", 1, &extent), 0);
    EXPECT_EQ(extent.cx, 8);
}

TEST_F(FontManagerText, BoldItalicOfARegularFaceIsEmboldenedAndSlanted)
{
    ASSERT_EQ(Select(-100), 0);
    ASSERT_EQ(FontMgrTextOut(m_manager, 100, 200, "I", 1), 0);
    auto regular = Of(Red);
    ASSERT_EQ(regular, Rect(110, 130, 130, 200));

    Clear();
    ASSERT_EQ(Select(-100, 700, 1), 0);
    ASSERT_EQ(FontMgrTextOut(m_manager, 100, 200, "I", 1), 0);
    auto styled = Of(Red);
    auto row = [&](int y) {
        int first = 1000, last = -1;
        for (auto [x, yy] : styled)
            if (yy == y)
                first = std::min(first, x), last = std::max(last, x);
        return std::pair { first, last };
    };
    // Emboldened by 50 units (5 pixels) in all, and leaning: 0.18 of the 70-pixel height is about
    // 13 pixels between the bottom and the top row.
    auto bottom = row(197), top = row(133);
    EXPECT_NEAR(bottom.second - bottom.first + 1, 25, 2);
    EXPECT_NEAR(top.first - bottom.first, 12, 2);
    fontmanager::FontDescriptor metrics {};
    ASSERT_EQ(FontMgrGetTextMetrics(m_manager, &metrics), 0);
    EXPECT_EQ(metrics.weight, 400); // the font's own

    // Back to the regular: the first instance is found again.
    Clear();
    ASSERT_EQ(Select(-100), 0);
    ASSERT_EQ(FontMgrTextOut(m_manager, 100, 200, "I", 1), 0);
    EXPECT_EQ(Of(Red), regular);
}

TEST_F(FontManagerText, MoreSizesThanInstancesReplaceTheSelectedOne)
{
    for (int size = 5; size < 5 + 40; ++size) {
        SCOPED_TRACE(size);
        ASSERT_EQ(Select(-size), 0);
        SIZE extent {};
        ASSERT_EQ(FontMgrGetTextExtent(m_manager, "W", 1, &extent), 0);
        EXPECT_EQ(extent.cx, size);
    }
    Clear();
    ASSERT_EQ(FontMgrTextOut(m_manager, 10, 100, "W", 1), 0);
    EXPECT_EQ(NotWhite(), 44 * 44);
}

TEST_F(FontManagerText, NothingIsDrawnWithoutAFont)
{
    EXPECT_EQ(FontMgrTextOut(m_manager, 50, 60, "I", 1), 0);
    EXPECT_EQ(NotWhite(), 0);
    EXPECT_EQ(FontMgrSetDC(nullptr, m_dc, nullptr), FONTMGR_ERR_MANAGER_HANDLE);
}
