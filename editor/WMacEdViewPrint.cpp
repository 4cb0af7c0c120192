// The script view's printing: every line of the script in the editor's font, in hundredths of an
// inch, as many lines a page as its drawing rectangle holds below a top margin, each page with its
// number as a footer "- n -".
#include <algorithm>
#include <cstdlib>

#include "editor/EditorFont.h"
#include "editor/WMacEdView.h"
#include "platform/win32.h"

BOOL WMacEdView::OnPreparePrinting(CPrintInfo* pInfo)
{
    return DoPreparePrinting(pInfo);
}

void WMacEdView::OnBeginPrinting(CDC*, CPrintInfo* pInfo)
{
    pInfo->SetMinPage(1);
    m_bMorePages = TRUE;
}

void WMacEdView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    CView::OnPrepareDC(pDC, pInfo);
    if (pInfo)
        pInfo->m_bContinuePrinting = m_bMorePages;
}

void WMacEdView::OnEndPrinting(CDC*, CPrintInfo*) { }

WMacEdView::PrintLayout WMacEdView::LayOutPage(int cellWidth, int cellHeight, const CRect& draw) const
{
    PrintLayout layout;
    layout.left = 4 * cellWidth;
    layout.top = 2 * cellHeight;
    // A page too small for one line still takes one, so that every line is printed.
    layout.linesPerPage = std::max(std::abs(draw.Height() - 5 * cellHeight) / std::max(cellHeight, 1), 1);
    layout.pages = (GetDocument()->GetLineCount() - 1) / layout.linesPerPage + 1;
    return layout;
}

void WMacEdView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    HDC dc = pDC->m_hDC;
    int oldMode = pDC->SetMapMode(MM_LOENGLISH);
    HFONT font = CreateEditorFont();
    HGDIOBJ oldFont = font ? ::SelectObject(dc, font) : nullptr;

    // The character cell in device units.
    TEXTMETRIC metrics {};
    ::GetTextMetrics(dc, &metrics);
    POINT cell[2] = { { 0, 0 }, { metrics.tmAveCharWidth, metrics.tmHeight } };
    pDC->LPtoDP(cell, 2);
    int cw = std::abs(int(cell[1].x - cell[0].x)), ch = std::max(std::abs(int(cell[1].y - cell[0].y)), 1);

    const CRect& draw = pInfo->m_rectDraw;
    PrintLayout layout = LayOutPage(cw, ch, draw);
    pInfo->SetMaxPage(UINT(layout.pages));

    WMacEdDoc* pDoc = GetDocument();
    int first = int(pInfo->m_nCurPage - 1) * layout.linesPerPage;
    int end = std::min(first + layout.linesPerPage, pDoc->GetLineCount());
    for (int line = first; line < end; ++line) {
        WMacEdLine expanded = pDoc->GetLine(line)->ExpandTabs(TabWidth());
        POINT at { draw.left + layout.left, draw.top + layout.top + (line - first) * ch };
        pDC->DPtoLP(&at, 1);
        ::TextOut(dc, at.x, at.y, expanded, expanded.GetLength());
    }

    CString footer;
    footer.Format("- %d -", int(pInfo->m_nCurPage));
    CRect band(draw.left, draw.bottom - 2 * ch, draw.right, draw.bottom - ch);
    pDC->DPtoLP(&band);
    ::DrawText(dc, footer, footer.GetLength(), &band, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOCLIP);

    if (oldFont)
        ::SelectObject(dc, oldFont);
    if (font)
        ::DeleteObject(font);
    m_bMorePages = !(end >= pDoc->GetLineCount() && !pInfo->m_bPreview);
    pDC->SetMapMode(oldMode);
}
