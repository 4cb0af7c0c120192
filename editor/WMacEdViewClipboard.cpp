// The script view's clipboard: the text in the clipboard's standard text form (single-byte
// characters, lines joined by CR LF, one terminating zero byte), copy, cut and paste.
#include <cstring>

#include "editor/EditorIds.h"
#include "editor/WMacEdView.h"
#include "platform/win32.h"

BOOL WMacEdView::CopyToClipboard(const CString& text)
{
    if (!::OpenClipboard(m_hWnd)) {
        AfxMessageBox(IDP_CLIPBOARD_FAILED, MB_OK);
        return FALSE;
    }
    BOOL bDone = FALSE;
    size_t length = size_t(text.GetLength());
    if (HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, length + 1)) {
        if (void* bytes = ::GlobalLock(block)) {
            std::memcpy(bytes, LPCSTR(text), length);
            ::GlobalUnlock(block);
        }
        ::EmptyClipboard();
        bDone = ::SetClipboardData(CF_TEXT, block) != nullptr;
        if (!bDone)
            ::GlobalFree(block);
    }
    if (!bDone)
        AfxMessageBox(IDP_CLIPBOARD_FAILED, MB_OK);
    ::CloseClipboard();
    return bDone;
}

BOOL WMacEdView::GetClipboardText(CString& text)
{
    text.Empty();
    if (!::OpenClipboard(m_hWnd)) {
        AfxMessageBox(IDP_CLIPBOARD_FAILED, MB_OK);
        return FALSE;
    }
    BOOL bDone = FALSE;
    if (HANDLE block = ::GetClipboardData(CF_TEXT)) {
        if (const char* bytes = static_cast<const char*>(::GlobalLock(block))) {
            // The block may lack its zero byte: the text ends at the block's end then.
            text = CString(bytes, int(strnlen(bytes, ::GlobalSize(block))));
            ::GlobalUnlock(block);
            bDone = TRUE;
        }
    }
    ::CloseClipboard();
    if (!bDone)
        AfxMessageBox(IDP_CLIPBOARD_FAILED, MB_OK);
    return bDone;
}

void WMacEdView::OnEditCopy()
{
    CopyToClipboard(
        GetDocument()->CopyRange(m_selection.left, m_selection.top, m_selection.right, m_selection.bottom));
}

void WMacEdView::OnEditCut()
{
    CString text
        = GetDocument()->CutRange(m_selection.left, m_selection.top, m_selection.right, m_selection.bottom);
    CopyToClipboard(text);
    m_nCaretColumn = m_selection.left;
    m_nCaretLine = m_selection.top;
    ClearSelection();
    UpdateScrollRange();
    UpdateCaret();
}

void WMacEdView::PasteText()
{
    CString text;
    // Without text on the clipboard nothing changes, so a selection is not lost to an empty paste.
    if (!GetClipboardText(text))
        return;
    if (m_bSelectionActive)
        DeleteSelection();
    AfterEdit(GetDocument()->InsertText(m_nCaretColumn, m_nCaretLine, text));
    UpdateScrollRange();
    EnsureCaretVisible();
    UpdateCaret();
}

void WMacEdView::OnEditPaste()
{
    PasteText();
}

void WMacEdView::OnUpdateNeedSelection(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_bSelectionActive);
}

void WMacEdView::OnUpdatePaste(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(::IsClipboardFormatAvailable(CF_TEXT));
}
