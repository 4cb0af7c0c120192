/*
 * Measures and draws single-line interface texts in the default GUI font, with '&' marking a
 * mnemonic and a tab separating a right-aligned part. Raw text goes through Visible, which strips
 * the markers and notes where the underline belongs, before it is measured or drawn. DrawUserText
 * places each part and DrawPart outputs it. MnemonicOf parses the '&' notation on its own, so a
 * change to that notation has to be made in both places.
 */
#include "platform/user/UserText.h"

#include <cctype>

#include "platform/raster/Brush.h"
#include "platform/raster/DeviceContext.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/GdiConstants.h"
#include "platform/raster/Rects.h"
#include "platform/raster/Regions.h"
#include "platform/raster/StockObjects.h"
#include "platform/text/TextMetrics.h"
#include "platform/text/TextOut.h"
#include "platform/user/Painting.h"

namespace platform {

namespace {

    // The text as shown, and where its mnemonic falls in it (npos: none).
    std::string Visible(const std::string& text, size_t& mnemonic)
    {
        // The position reported is an index into the returned string, not the raw one: "Save &As"
        // gives "Save As" and 5. "A && B" gives "A & B" and npos. The first mnemonic wins, and an
        // '&' at the very end is kept as text.
        std::string out;
        mnemonic = std::string::npos;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '&' && i + 1 < text.size()) {
                ++i;
                if (text[i] != '&' && mnemonic == std::string::npos)
                    mnemonic = out.size();
            }
            out += text[i];
        }
        return out;
    }

    // Selects the GUI font for the length of a scope, borrowing the screen DC if none is given.
    // Members are initialised in declaration order and each uses the one before it, so keep that
    // order.
    class GuiFontDC {
    public:
        explicit GuiFontDC(HDC dc)
            : m_owned(dc ? nullptr : GetDC(nullptr))
            , m_dc(dc ? dc : m_owned)
            , m_old(SelectObject(m_dc, GetStockObject(DEFAULT_GUI_FONT)))
        {
        }
        // The old font goes back before the DC is released. A DC passed in by the caller is not
        // released.
        ~GuiFontDC()
        {
            SelectObject(m_dc, m_old);
            if (m_owned)
                ReleaseDC(nullptr, m_owned);
        }
        HDC Get() const { return m_dc; }

    private:
        HDC m_owned;
        HDC m_dc;
        HGDIOBJ m_old;
    };

    SIZE Extent(HDC dc, const std::string& text)
    {
        SIZE size {};
        GetTextExtentPoint32(dc, text.c_str(), int(text.size()), &size);
        // Falls back to the font's height when the measurement gives none, so an empty text still
        // takes up a line.
        if (size.cy == 0) {
            TEXTMETRICA metrics {};
            GetTextMetrics(dc, &metrics);
            size.cy = metrics.tmHeight;
        }
        return size;
    }

    void DrawPart(HDC dc, const std::string& raw, int x, int y, COLORREF color, int lineHeight)
    {
        size_t mnemonic;
        std::string text = Visible(raw, mnemonic);
        TextOut(dc, x, y, text.c_str(), int(text.size()));
        if (mnemonic == std::string::npos)
            return;
        // The mnemonic's place comes from two prefix widths: if the text before it is 30 wide and
        // the text including it is 38, the underline starts at x + 30 and is 8 wide.
        int before = Extent(dc, text.substr(0, mnemonic)).cx;
        int width = Extent(dc, text.substr(0, mnemonic + 1)).cx - before;
        RECT underline { x + before, y + lineHeight - 1, x + before + width, y + lineHeight };
        HBRUSH brush = CreateSolidBrush(color);
        FillRect(dc, &underline, brush);
        DeleteObject(brush);
    }

} // namespace

// With a tab, 24 pixels separate the parts: widths of 50 and 40 give 114. The height is that of
// the taller part.
SIZE MeasureUserText(HDC dc, const std::string& text)
{
    GuiFontDC font(dc);
    size_t mnemonic;
    std::string visible = Visible(text, mnemonic);
    size_t tab = visible.find('\t');
    if (tab == std::string::npos)
        return Extent(font.Get(), visible);
    SIZE left = Extent(font.Get(), visible.substr(0, tab));
    SIZE right = Extent(font.Get(), visible.substr(tab + 1));
    return SIZE { left.cx + 24 + right.cx, std::max(left.cy, right.cy) };
}

void DrawUserText(HDC dc, const std::string& text, const RECT& box, COLORREF color, bool centred)
{
    if (text.empty())
        return;
    GuiFontDC font(dc);
    int oldMode = SetBkMode(font.Get(), TRANSPARENT);
    COLORREF oldColor = SetTextColor(font.Get(), color);
    // Saved so that the clip set next can be undone. The text mode and colour were changed before
    // this point, so RestoreDC does not bring back the caller's values and they are reset
    // separately afterwards.
    SaveDC(font.Get());
    IntersectClipRect(font.Get(), box.left, box.top, box.right, box.bottom);
    size_t tab = text.find('\t');
    // Without a tab the position is npos, and substr then returns the whole text.
    std::string left = text.substr(0, tab);
    SIZE size = MeasureUserText(font.Get(), left);
    // A 20 high box with a 13 high line puts the text 3 pixels down.
    int y = box.top + (box.bottom - box.top - size.cy) / 2;
    int x = centred ? box.left + (box.right - box.left - size.cx) / 2 : box.left;
    DrawPart(font.Get(), left, x, y, color, size.cy);
    if (tab != std::string::npos) {
        std::string right = text.substr(tab + 1);
        SIZE rightSize = MeasureUserText(font.Get(), right);
        // The right part ends 8 pixels inside the box, whether or not the left is centred: a right
        // edge of 200 and a width of 40 start it at 152.
        DrawPart(font.Get(), right, box.right - 8 - rightSize.cx, y, color, size.cy);
    }
    RestoreDC(font.Get(), -1);
    SetTextColor(font.Get(), oldColor);
    SetBkMode(font.Get(), oldMode);
}

char MnemonicOf(const std::string& text)
{
    // Comparing i + 1 with the size copes with an empty text and ignores an '&' at the end.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        // The cast matters because toupper is undefined for negative values, which a plain char
        // above 127 can have.
        return char(std::toupper(static_cast<unsigned char>(text[i + 1])));
    }
    return 0;
}

} // namespace platform
