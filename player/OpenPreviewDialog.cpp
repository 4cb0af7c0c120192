/*
 * Extends the platform's file dialog with a child template, whose window the preview pane
 * subclasses once the dialog exists. The constructor fills the open-file structure, which must be
 * complete before DoModal. OnInitDialog then attaches the pane, changes captions and the system
 * menu, and sends one size message by hand. That message triggers the single layout and centring.
 */
#include "player/OpenPreviewDialog.h"

#include "player/InfoSheet.h"
#include "player/PlayerAboutDialog.h"
#include "player/PlayerIds.h"

BEGIN_MESSAGE_MAP(OpenPreviewDialog, CFileDialog)
    ON_WM_SYSCOMMAND()
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_MESSAGE(WM_QUERYDRAGICON, OnQueryDragIcon)
END_MESSAGE_MAP()

namespace {

constexpr int ButtonGap = 10;
constexpr int RightMargin = 30;
constexpr int BottomMargin = 20;

} // namespace

OpenPreviewDialog::OpenPreviewDialog(BOOL bOpenFileDialog, LPCTSTR lpszTitle, LPCTSTR lpszDefExt,
    LPCTSTR lpszFileName, DWORD dwFlags, LPCTSTR lpszFilter, CWnd* pParentWnd)
    : CFileDialog(bOpenFileDialog, lpszDefExt, lpszFileName, dwFlags, lpszFilter, pParentWnd)
    , m_strTitle(lpszTitle ? lpszTitle : "")
{
    m_hIcon = ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(IDI_PLAYER));
    m_ofn.hInstance = AfxGetResourceHandle();
    m_ofn.lpTemplateName = MAKEINTRESOURCE(IDD_OPEN_PREVIEW);
    // The template name is ignored without this flag.
    m_ofn.Flags |= OFN_ENABLETEMPLATE;
    // The structure keeps a bare pointer into m_strTitle, so that string must stay unchanged while
    // the dialog runs. Null leaves the platform's default title.
    m_ofn.lpstrTitle = m_strTitle.IsEmpty() ? nullptr : LPCTSTR(m_strTitle);
}

OpenPreviewDialog::~OpenPreviewDialog()
{
    // The window gets its former procedure back before the pane object that handles its messages
    // is destroyed.
    if (m_pane.GetSafeHwnd())
        m_pane.UnsubclassWindow();
}

BOOL OpenPreviewDialog::OnInitDialog()
{
    CFileDialog::OnInitDialog();
    // The child template's window holds the preview; the pane takes it over.
    HWND child = nullptr;
    // The template's window is recognised by the preview control inside it; if several children
    // matched, the last would win.
    for (HWND w = ::GetWindow(m_hWnd, GW_CHILD); w; w = ::GetWindow(w, GW_HWNDNEXT))
        if (::GetDlgItem(w, IDC_PREVIEW))
            child = w;
    if (child && m_pane.SubclassWindow(child)) {
        // Subclassing an existing window does not run the pane's own initialisation, so it is
        // called by hand, after the parent pointer is set.
        m_pane.m_pParentWnd = this;
        m_pane.OnInitDialog();
    }
    CString text;
    // If the string cannot be loaded, the button keeps its platform caption.
    if (HWND ok = ::GetDlgItem(m_hWnd, IDOK); ok && text.LoadString(IDS_OPEN_PLAY))
        ::SetWindowText(ok, text);
    if (HWND cancel = ::GetDlgItem(m_hWnd, IDCANCEL); cancel && text.LoadString(IDS_OPEN_CLOSE))
        ::SetWindowText(cancel, text);
    ModifyStyleEx(WS_EX_CONTEXTHELP, 0);
    if (CMenu* menu = GetSystemMenu(FALSE)) {
        const struct {
            UINT text;
            UINT command;
        } items[] = { { IDS_ABOUT_ITEM, AboutSystemCommand }, { IDS_INFO_ITEM, InfoSystemCommand } };
        for (const auto& item : items) {
            CString label;
            if (label.LoadString(item.text) && !label.IsEmpty()) {
                menu->AppendMenu(MF_SEPARATOR);
                menu->AppendMenu(MF_STRING, item.command, label);
            }
        }
    }
    // The dialog is whole now: its first size message lays out the button row.
    m_bInitialised = TRUE;
    CRect client;
    GetClientRect(&client);
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
    return TRUE;
}

void OpenPreviewDialog::DoDataExchange(CDataExchange* pDX)
{
    CFileDialog::DoDataExchange(pDX);
    if (m_pane.GetSafeHwnd())
        m_pane.UpdateData(pDX->m_bSaveAndValidate);
}

void OpenPreviewDialog::OnSysCommand(UINT nID, LPARAM lParam)
{
    // Windows uses the low four bits of a system command itself, so they are masked off: 0x13
    // still matches 0x10.
    if ((nID & 0xFFF0) == AboutSystemCommand) {
        PlayerAboutDialog about(this);
        about.DoModal();
    } else if ((nID & 0xFFF0) == InfoSystemCommand) {
        RunInfoSheet(this);
    } else {
        CFileDialog::OnSysCommand(nID, lParam);
    }
}

void OpenPreviewDialog::OnPaint()
{
    // Only a minimised window draws the icon; otherwise the default handling paints the dialog.
    if (!::IsIconic(m_hWnd) || !m_hIcon) {
        Default();
        return;
    }
    CPaintDC dc(this);
    SendMessage(WM_ICONERASEBKGND, WPARAM(dc.GetSafeHdc()), 0);
    CRect client;
    GetClientRect(&client);
    // The added 1 rounds an odd remainder up: a client width of 37 with a 32-pixel icon gives 3.
    const int x = (client.Width() - ::GetSystemMetrics(SM_CXICON) + 1) / 2;
    const int y = (client.Height() - ::GetSystemMetrics(SM_CYICON) + 1) / 2;
    ::DrawIcon(dc.GetSafeHdc(), x, y, m_hIcon);
}

LRESULT OpenPreviewDialog::OnQueryDragIcon(WPARAM, LPARAM)
{
    return LRESULT(m_hIcon);
}

void OpenPreviewDialog::LayOutButtons(int cx, int cy)
{
    HWND ok = ::GetDlgItem(m_hWnd, IDOK);
    RECT okRect {};
    if (ok)
        ::GetWindowRect(ok, &okRect);
    // The information button lies in the pane; it takes the OK button's size.
    HWND info = ::GetDlgItem(m_hWnd, IDC_INFO);
    // The button is sought in the dialog first and then in the pane.
    if (!info && m_pane.GetSafeHwnd())
        info = ::GetDlgItem(m_pane.m_hWnd, IDC_INFO);
    if (info)
        ::SetWindowPos(info, nullptr, 0, 0, okRect.right - okRect.left, okRect.bottom - okRect.top,
            SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    int x = cx - RightMargin;
    const int y = cy - BottomMargin;
    // Placing runs from right to left, so the row reads OK, Cancel, Information. With cx = 600 and
    // buttons 80 wide, x starts at 570 and the left edges fall at 480, 390 and 300.
    for (HWND button : { info, ::GetDlgItem(m_hWnd, IDCANCEL), ok }) {
        if (!button)
            continue;
        RECT r;
        ::GetWindowRect(button, &r);
        x -= (r.right - r.left) + ButtonGap;
        // The place in the dialog's client area, in the coordinates of the button's parent.
        POINT corner { x, y - (r.bottom - r.top) };
        ::MapWindowPoints(m_hWnd, ::GetParent(button), &corner, 1);
        ::SetWindowPos(button, nullptr, corner.x, corner.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void OpenPreviewDialog::OnSize(UINT nType, int cx, int cy)
{
    // Sizes the platform gives while it builds the dialog (before the pane is there) do not count.
    if (m_bFirstSize && m_hWnd && m_bInitialised) {
        LayOutButtons(cx, cy);
        CenterOnScreen(m_hWnd);
        m_bFirstSize = FALSE;
    }
    CFileDialog::OnSize(nType, cx, cy);
}
