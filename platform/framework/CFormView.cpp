/*
 * Builds a view's window from a dialog template. CreateEx rewrites a copy of the template as a
 * child, creates the dialog, measures it and then fits it into the frame; OnInitialUpdate uses
 * that measure as the scroll size, so it has to come after. Messages are offered to the base class
 * and the frames before the dialog keys, and the control that had the focus is remembered when the
 * view is deactivated and given it back later.
 */
#include "platform/framework/CFormView.h"

#include <cstring>
#include <vector>

#include "platform/framework/CDialog.h"
#include "platform/framework/CDocument.h"
#include "platform/framework/ResourceHandle.h"
#include "platform/framework/WindowMessageMap.h"
#include "platform/win32.h"

IMPLEMENT_DYNAMIC(CFormView, CScrollView)

BEGIN_MESSAGE_MAP(CFormView, CScrollView)
    ON_WM_SETFOCUS()
END_MESSAGE_MAP()

namespace {

// The template's bytes with its style made that of a child without a frame.
std::vector<BYTE> ChildTemplate(HINSTANCE instance, LPCTSTR name)
{
    HRSRC resource = ::FindResource(instance, name, RT_DIALOG);
    HGLOBAL data = resource ? ::LoadResource(instance, resource) : nullptr;
    const auto* bytes = static_cast<const BYTE*>(data ? ::LockResource(data) : nullptr);
    DWORD size = resource ? ::SizeofResource(instance, resource) : 0;
    // 18 bytes is the fixed header of a plain dialog template, so anything shorter cannot be one.
    if (!bytes || size < 18)
        return {};
    // The loaded resource is not ours to write to, so the style is changed in a copy.
    std::vector<BYTE> copy(bytes, bytes + size);
    WORD version = 0, signature = 0;
    std::memcpy(&version, copy.data(), sizeof version);
    std::memcpy(&signature, copy.data() + 2, sizeof signature);
    // An extended template starts with version 1 and signature 0xFFFF and has its style at byte
    // 12, after the help id and the extended style; a plain one starts with the style.
    size_t styleAt = version == 1 && signature == 0xFFFF ? 12 : 0;
    if (copy.size() < styleAt + sizeof(DWORD))
        return {};
    DWORD style = 0;
    std::memcpy(&style, copy.data() + styleAt, sizeof style);
    // WS_VISIBLE goes too, so that the window stays hidden until CreateEx has placed it.
    style &= ~DWORD(
        WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME | WS_VISIBLE | WS_DISABLED);
    style |= WS_CHILD;
    std::memcpy(copy.data() + styleAt, &style, sizeof style);
    return copy;
}

} // namespace

CFormView::CFormView(UINT nIDTemplate)
    : m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate))
{
}

CFormView::CFormView(LPCTSTR lpszTemplateName)
{
    if (IS_INTRESOURCE(lpszTemplateName)) {
        m_lpszTemplateName = lpszTemplateName;
    } else {
        // A text name is copied, as the pointer is used again in CreateEx, when the caller's
        // string may be gone. A numeric name is just a value and needs no copy.
        m_strTemplateName = lpszTemplateName ? lpszTemplateName : "";
        m_lpszTemplateName = m_strTemplateName.c_str();
    }
}

BOOL CFormView::CreateEx(DWORD dwExStyle, LPCTSTR, LPCTSTR, DWORD dwStyle, int x, int y, int nWidth,
    int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    HINSTANCE instance = AfxGetResourceHandle();
    std::vector<BYTE> child = ChildTemplate(instance, m_lpszTemplateName);
    if (child.empty()) {
        // No window was made, so none will delete the view.
        PostNcDestroy();
        return FALSE;
    }
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateDialogIndirectParam(
        instance, reinterpret_cast<LPCDLGTEMPLATE>(child.data()), hWndParent, &AfxDlgProc, 0);
    // Attaches the window here only if the hook did not do so during creation.
    if (!AfxUnhookWindowCreate() && hWnd)
        SubclassWindow(hWnd);
    if (!hWnd)
        return FALSE;
    CRect made;
    ::GetWindowRect(hWnd, &made);
    // Measured before SetWindowPos gives the window the frame's size, while it still has the
    // template's.
    m_sizeTemplate = made.Size();
    ::SetWindowLongPtr(hWnd, GWLP_ID, LONG_PTR(nIDorHMenu));
    // A view's border is a sunken client edge.
    if (dwStyle & WS_BORDER)
        dwExStyle |= WS_EX_CLIENTEDGE;
    if (dwExStyle)
        ::SetWindowLong(hWnd, GWL_EXSTYLE, ::GetWindowLong(hWnd, GWL_EXSTYLE) | LONG(dwExStyle));
    ::SetWindowPos(hWnd, nullptr, x, y, nWidth, nHeight, SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    // The dialog was created with a parameter of 0, so the context did not travel with the
    // creation messages and the view joins its document here.
    auto* pContext = static_cast<CCreateContext*>(lpParam);
    if (pContext && pContext->m_pCurrentDoc)
        pContext->m_pCurrentDoc->AddView(this);
    if (dwStyle & WS_VISIBLE)
        ::ShowWindow(hWnd, SW_SHOWNOACTIVATE);
    return TRUE;
}

void CFormView::OnInitialUpdate()
{
    // A failed exchange has told the user already; the view still shows.
    UpdateData(FALSE);
    SetScrollSizes(MM_TEXT, m_sizeTemplate);
    CScrollView::OnInitialUpdate();
}

void CFormView::OnDraw(CDC*) { }

BOOL CFormView::PreTranslateMessage(MSG* pMsg)
{
    if (CScrollView::PreTranslateMessage(pMsg))
        return TRUE;
    bool keyboard = pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST;
    bool mouse = pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST;
    if (!keyboard && !mouse)
        return FALSE;
    // Keys and clicks meant for other windows must not be taken as this dialog's.
    if (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd))
        return FALSE;
    // The dialog would take the frames' accelerator keys: they go first.
    if (keyboard) {
        // Goes from the nearest frame outwards, so an inner frame's accelerator wins over an outer
        // one's.
        for (CFrameWnd* pFrame = GetParentFrame(); pFrame; pFrame = pFrame->GetParentFrame())
            if (pFrame->PreTranslateMessage(pMsg))
                return TRUE;
    }
    return ::IsDialogMessage(m_hWnd, pMsg);
}

void CFormView::SaveFocus()
{
    HWND focus = ::GetFocus();
    // When the focus is outside the view, or on the view itself, the control remembered earlier is
    // kept.
    if (focus && ::IsChild(m_hWnd, focus))
        m_hWndFocus = focus;
}

void CFormView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView)
{
    if (!bActivate)
        SaveFocus();
    CScrollView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

void CFormView::OnSetFocus(CWnd* pOldWnd)
{
    // The focus goes on to the control that last had it, or the first one.
    HWND target = m_hWndFocus && ::IsWindow(m_hWndFocus) && ::IsChild(m_hWnd, m_hWndFocus)
        ? m_hWndFocus
        : ::GetNextDlgTabItem(m_hWnd, nullptr, FALSE);
    // With no remembered control and no tab stop in the template, the base class handles the
    // focus.
    if (target) {
        ::SetFocus(target);
        return;
    }
    CScrollView::OnSetFocus(pOldWnd);
}
