// The script view's drawing: the visible lines with tabs expanded, the margin glyphs and the
// inverted selection; and what a document change invalidates.
#include "editor/WMacEdView.h"
#include "editor/WRectObject.h"
#include "platform/win32.h"

namespace {

// The values index the first dimension of m_glyphs, so their order must match the order of the
// bitmaps there, and a further glyph needs a larger array.
enum Glyph { BreakpointGlyph, CurrentLineGlyph, ErrorLineGlyph };

} // namespace

void WMacEdView::OnDraw(CDC* pDC)
{
    WMacEdDoc* pDoc = GetDocument();
    if (!pDoc)
        return;
    CFont* pOldFont = m_font.m_hObject ? pDC->SelectObject(&m_font) : nullptr;
    pDC->SetBkColor(m_crBackground);
    pDC->SetTextColor(m_crText);
    pDC->SetBkMode(TRANSPARENT);

    CRect clip;
    pDC->GetClipBox(&clip);
    int firstLine = m_nTopLine + clip.top / m_cyChar;
    int lastLine = m_nTopLine + clip.bottom / m_cyChar;
    int tabWidth = TabWidth();
    POSITION pos = pDoc->GetLinePosition(firstLine);
    for (int i = firstLine; i <= lastLine && pos; ++i) {
        WMacEdLine* line = pDoc->GetNextLine(pos);
        // After expansion one character fills one cell, so a display column can be used directly
        // as an index into the text.
        WMacEdLine expanded = line->ExpandTabs(tabWidth);
        int length = expanded.GetLength();
        int y = (i - m_nTopLine) * m_cyChar;
        if (m_nLeftColumn < length)
            ::TextOut(*pDC, MarginWidth, y, LPCSTR(expanded) + m_nLeftColumn, length - m_nLeftColumn);
        // A later glyph covers an earlier one.
        if (line->m_bBreakpoint)
            DrawGlyph(pDC, y, BreakpointGlyph);
        if (i == m_nExecutionLine)
            DrawGlyph(pDC, y, CurrentLineGlyph);
        if (i == m_nErrorLine)
            DrawGlyph(pDC, y, ErrorLineGlyph);
        if (m_bSelectionActive && i >= m_selection.top && i <= m_selection.bottom
            && m_nLeftColumn <= length) {
            // The first and last selected lines use the selection's columns, those between run
            // from the margin to their text's end. With columns 5 to 9, left column 2 and 8-pixel
            // cells, the strip runs from 22 + 24 = 46 to 22 + 56 = 78.
            int left = i == m_selection.top ? MarginWidth + (m_selection.left - m_nLeftColumn) * m_cxChar
                                            : MarginWidth;
            int right = i == m_selection.bottom ? MarginWidth + (m_selection.right - m_nLeftColumn) * m_cxChar
                                                : MarginWidth + (length - m_nLeftColumn) * m_cxChar;
            // Columns scrolled out to the left would reach into the margin and invert the glyphs;
            // after clamping, a strip without width is skipped. The inversion acts on pixels
            // already there, so it must follow the text.
            if (left < MarginWidth)
                left = MarginWidth;
            if (right < MarginWidth)
                right = MarginWidth;
            if (right > left)
                pDC->PatBlt(left, y, right - left, m_cyChar, DSTINVERT);
        }
    }
    if (pOldFont)
        pDC->SelectObject(pOldFont);
}

void WMacEdView::DrawGlyph(CDC* pDC, int y, int glyph)
{
    HBITMAP image = m_glyphs[glyph][0];
    HBITMAP mask = m_glyphs[glyph][1];
    if (!image || !mask)
        return;
    // The mask is combined first with AND to black out the shape, then the image is added with OR;
    // the reverse order would wipe the image out again. The previous bitmap is selected back
    // before the memory context is deleted.
    HDC memory = ::CreateCompatibleDC(*pDC);
    HGDIOBJ previous = ::SelectObject(memory, mask);
    ::StretchBlt(*pDC, GlyphLeft, y, GlyphWidth, m_cyChar, memory, 0, 0, 16, 15, SRCAND);
    ::SelectObject(memory, image);
    ::StretchBlt(*pDC, GlyphLeft, y, GlyphWidth, m_cyChar, memory, 0, 0, 16, 15, SRCPAINT);
    ::SelectObject(memory, previous);
    ::DeleteDC(memory);
}

void WMacEdView::OnUpdate(CView*, LPARAM, CObject* pHint)
{
    auto* hint = dynamic_cast<WRectObject*>(pHint);
    if (!hint) {
        Invalidate(TRUE);
        return;
    }
    CRect client;
    GetClientRect(&client);
    int top = (hint->m_nStartLine - m_nTopLine) * m_cyChar;
    int bottom = (hint->m_nEndLine - m_nTopLine + 1) * m_cyChar;
    if (hint->m_bRepaintMargin) {
        CRect margin(0, top, MarginWidth, bottom);
        InvalidateRect(&margin);
    }
    if (hint->m_bRepaintText) {
        // The start column applies to each row of the hint, so a change over several lines must
        // name the leftmost column touched on them.
        CRect text(
            MarginWidth + (hint->m_nStartColumn - m_nLeftColumn) * m_cxChar, top, client.right, bottom);
        InvalidateRect(&text);
    }
}

void WMacEdView::InvalidateTextRange(CPoint from, CPoint to)
{
    // Callers may pass the positions in either order, as when a selection is dragged upwards.
    if (to.y < from.y || (to.y == from.y && to.x < from.x))
        std::swap(from, to);
    CSize page = GetPageSize();
    if (from.y - m_nTopLine > page.cy || from.x - m_nLeftColumn > page.cx)
        return;
    CRect client;
    GetClientRect(&client);
    int startRow = (from.y - m_nTopLine) * m_cyChar;
    CRect first(
        MarginWidth + (from.x - m_nLeftColumn) * m_cxChar, startRow, client.right, startRow + m_cyChar);
    InvalidateRect(&first);
    if (to.y > from.y) {
        CRect rows(MarginWidth, startRow + m_cyChar, client.right, (to.y - m_nTopLine + 1) * m_cyChar);
        InvalidateRect(&rows);
    }
    int below = (to.y - m_nTopLine + 1) * m_cyChar;
    CRect next(MarginWidth, below, client.right, below + m_cyChar);
    InvalidateRect(&next);
}
