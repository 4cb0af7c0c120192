/*
 * Lays out a string inside a rectangle and draws it, or only measures it. The text first loses its
 * '&' marks, keeping a flag per shown character; it is then broken into lines, which are cut with
 * an ellipsis if asked and then measured. Those widths serve both the DT_CALCRECT answer and the
 * alignment. Drawing goes line by line through DrawTabbed, and the flags, reached through a line's
 * start in the shown text, decide which characters get a bar beneath. Measuring and drawing share
 * the same tab stops, so that positions agree.
 */
#include "platform/text/DrawText.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/LastError.h"
#include "platform/base/Rect.h"
#include "platform/raster/Brush.h"
#include "platform/raster/Coordinates.h"
#include "platform/raster/DeviceContext.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/GdiConstants.h"
#include "platform/raster/Rects.h"
#include "platform/text/TabbedText.h"
#include "platform/text/TabbedTextInternal.h"
#include "platform/text/TextMetrics.h"
#include "platform/text/TextOut.h"
#include "platform/text/TextRender.h"

namespace platform {

namespace {

    // The text as shown: '&' prefixes taken out, the characters they mark remembered.
    struct Shown {
        // Holds one entry in `underlined` per byte of `text`, so one index serves both.
        std::string text;
        std::vector<bool> underlined;
    };

    // Turns "Save &As" into "Save As" with the flag on 'A', and "R&&D" into "R&D" with no flag. A
    // lone '&' at the very end is dropped. With `prefixes` false, '&' is an ordinary character.
    Shown StripPrefixes(const char* text, int count, bool prefixes)
    {
        Shown shown;
        for (int i = 0; i < count; ++i) {
            bool mark = false;
            if (prefixes && text[i] == '&') {
                if (i + 1 == count)
                    break;
                ++i;
                mark = text[i] != '&';
            }
            shown.text += text[i];
            shown.underlined.push_back(mark);
        }
        return shown;
    }

    struct Line {
        size_t start; // in the shown text
        std::string text;
        LONG width = 0;
    };

    class Layout {
    public:
        Layout(HDC dc, const TabStops* tabs)
            : m_dc(dc)
            , m_tabs(tabs)
        {
        }
        LONG Width(const std::string& s) const { return TabbedWidth(m_dc, s.data(), int(s.size()), m_tabs); }
        LONG Width(const std::string& s, size_t from, size_t to) const
        {
            return TabbedWidth(m_dc, s.data() + from, int(to - from), m_tabs);
        }

        // Breaks one paragraph [from, to) of the text into lines no wider than `width` where it
        // can: at spaces, which the break swallows; a word wider than the line stays whole.
        void Wrap(const std::string& s, size_t from, size_t to, LONG width, std::vector<Line>& lines) const
        {
            size_t start = from;
            // The body runs at least once, so an empty paragraph still gives one empty line and
            // keeps its height.
            do {
                size_t end = start;
                // Stays npos until the line holds a word; the first word is therefore taken even
                // when it is too wide, which also keeps the outer loop advancing.
                size_t fit = std::string::npos;
                while (end < to) {
                    size_t wordEnd = end;
                    while (wordEnd < to && s[wordEnd] == ' ')
                        ++wordEnd;
                    while (wordEnd < to && s[wordEnd] != ' ')
                        ++wordEnd;
                    // Measures from the line's start, not word by word, because a tab's width
                    // depends on where it falls. With a width of 50 and 10 units a character, "one
                    // two" measures 70, so the line ends after "one" and the next starts at index
                    // 4.
                    if (Width(s, start, wordEnd) > width && fit != std::string::npos)
                        break;
                    fit = end = wordEnd;
                    if (Width(s, start, wordEnd) > width)
                        break;
                }
                lines.push_back(Line { start, s.substr(start, end - start) });
                start = end;
                while (start < to && s[start] == ' ')
                    ++start;
            } while (start < to);
        }

        // Cuts the line's end so that it fits with an ellipsis after it.
        void Ellipsize(Line& line, LONG width) const
        {
            if (Width(line.text) <= width)
                return;
            // When not even the dots fit, the text is emptied and the line becomes the bare "...",
            // which may still be wider than `width`.
            while (!line.text.empty() && Width(line.text + "...") > width)
                line.text.pop_back();
            line.text += "...";
        }

    private:
        HDC m_dc;
        const TabStops* m_tabs;
    };

    std::vector<Line> BreakLines(const Layout& layout, const std::string& s, UINT format, LONG width)
    {
        std::vector<Line> lines;
        size_t from = 0;
        while (true) {
            size_t to = s.size();
            // An absent character gives npos, the largest size_t, so the smaller result is the
            // nearer break, or npos when there is neither.
            if (!(format & DT_SINGLELINE))
                to = std::min(s.find('\n', from), s.find('\r', from));
            if (to == std::string::npos)
                to = s.size();
            if (format & DT_WORDBREAK)
                layout.Wrap(s, from, to, width, lines);
            else
                lines.push_back(Line { from, s.substr(from, to - from) });
            if (to >= s.size())
                break;
            // A "\r\n" pair counts as one break: in "a\r\nb" the first line ends at 1 and the next
            // starts at 3.
            from = to + ((s[to] == '\r' && to + 1 < s.size() && s[to + 1] == '\n') ? 2 : 1);
            // A break that ends the text adds no empty line after it.
            if (from >= s.size())
                break;
        }
        return lines;
    }

    void Underline(HDC dc, const RECT& r, const RECT* clip)
    {
        // Sorted edges are needed because `row + down * onePixel` lies above `row` in number when
        // logical y grows upwards.
        RECT box { std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
            std::max(r.top, r.bottom) };
        if (clip && !IntersectRect(&box, &box, clip))
            return;
        HBRUSH brush = CreateSolidBrush(GetTextColor(dc));
        FillRect(dc, &box, brush);
        DeleteObject(brush);
    }

} // namespace

} // namespace platform

int DrawText(HDC hdc, LPCSTR text, int count, LPRECT rect, UINT format)
{
    auto dc = platform::LookupDC(hdc);
    // A null text is accepted only with a count of 0; -1 needs a string to measure.
    if (!dc || !rect || count < -1 || (count && !text)) {
        SetLastError(dc ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return 0;
    }
    if (count == -1)
        count = int(strlen(text));
    UINT tabChars = 8;
    if (format & DT_TABSTOP) {
        // The tab size occupies the same bits as DT_NOCLIP, DT_CALCRECT and others, so it is read
        // out and then cleared. A format of 0x04C0 means 4 characters per tab, not a request to
        // measure.
        tabChars = (format >> 8) & 0xFF;
        format &= ~0xFF00u;
    }
    TEXTMETRIC tm {};
    GetTextMetrics(hdc, &tm);
    LONG lineHeight = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
    // Finds which way logical y runs on the device: `down` is 1 where larger y is lower, else -1.
    // Vertical steps below are multiplied by it.
    POINT probe[2] = { { 0, 0 }, { 0, 1000 } };
    LPtoDP(hdc, probe, 2);
    LONG down = probe[1].y >= probe[0].y ? 1 : -1;

    std::optional<platform::TabStops> tabs;
    if (format & DT_EXPANDTABS)
        tabs.emplace(LONG(tabChars) * tm.tmAveCharWidth, 0, nullptr, 0);
    platform::Layout layout(hdc, tabs ? &*tabs : nullptr);
    platform::Shown shown = platform::StripPrefixes(text, count, !(format & DT_NOPREFIX));
    LONG width = std::labs(rect->right - rect->left);
    std::vector<platform::Line> lines;
    if (!shown.text.empty())
        lines = platform::BreakLines(layout, shown.text, format, width);
    LONG widest = 0;
    for (platform::Line& line : lines) {
        if (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS))
            layout.Ellipsize(line, width);
        line.width = layout.Width(line.text);
        widest = std::max(widest, line.width);
    }
    LONG height = LONG(lines.size()) * lineHeight;

    if (format & DT_CALCRECT) {
        // The measured box grows from the left and top edges, which stay put; in an upward mapping
        // the bottom comes out smaller than the top.
        rect->right = rect->left + widest;
        rect->bottom = rect->top + down * height;
        return height;
    }

    LONG top = rect->top;
    bool single = format & DT_SINGLELINE;
    if (single && (format & (DT_VCENTER | DT_BOTTOM))) {
        // In a rectangle 40 high with lines of 16, room is 24: centred text starts 12 down and
        // bottom text 24 down. DT_BOTTOM wins if both are set.
        LONG room = std::labs(rect->bottom - rect->top) - lineHeight;
        top += down * ((format & DT_BOTTOM) ? room : room / 2);
    }
    RECT clipBox { std::min(rect->left, rect->right), std::min(rect->top, rect->bottom),
        std::max(rect->left, rect->right), std::max(rect->top, rect->bottom) };
    const RECT* clip = (format & DT_NOCLIP) ? nullptr : &clipBox;
    // Kept at 1 or more, since a pixel can convert to zero logical units and the underline would
    // vanish.
    LONG onePixel = std::max<LONG>(1, platform::LogicalHeight(dc->m_attributes, 1));
    // DrawTabbed is given the top left corner of each line, so the caller's alignment is set aside
    // here and put back after the loop.
    UINT align = SetTextAlign(hdc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    for (size_t i = 0; i < lines.size(); ++i) {
        const platform::Line& line = lines[i];
        LONG x = rect->left;
        if (format & DT_CENTER)
            x += (width - line.width) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - line.width;
        LONG y = top + down * LONG(i) * lineHeight;
        platform::DrawTabbed(
            hdc, x, y, line.text.data(), int(line.text.size()), tabs ? &*tabs : nullptr, clip);
        for (size_t k = 0; k < line.text.size(); ++k) {
            size_t at = line.start + k;
            // Skips the dots of an ellipsis, which stand past the text or where another character
            // was.
            if (at >= shown.underlined.size() || !shown.underlined[at] || shown.text[at] != line.text[k])
                continue;
            // Both ends are measured from the line's start, so that tabs before the marked
            // character count at their drawn width.
            LONG from = x + layout.Width(line.text, 0, k);
            LONG to = x + layout.Width(line.text, 0, k + 1);
            LONG row = y + down * (tm.tmAscent + onePixel);
            platform::Underline(hdc, RECT { from, row, to, row + down * onePixel }, clip);
        }
    }
    SetTextAlign(hdc, align);
    if (single && (format & (DT_VCENTER | DT_BOTTOM)))
        return std::labs(top - rect->top) + lineHeight;
    return height;
}
