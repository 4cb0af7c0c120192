/*
 * Turns the user's actions in the open dialog into calls on the preview and, when a file is
 * confirmed, on the document. A selection change or confirmation goes through LoadPreview, which
 * has a reader fetch the file's settings into the option members and hands that reader to
 * m_preview. m_strPath names the file last read and is empty when there is none, which
 * DoDataExchange uses to enable or disable the options. OnFileOk copies the options into the
 * opened document's settings before it starts the show.
 */
#include "player/PreviewPane.h"

#include "docmodel/PlaySettings.h"
#include "docmodel/TimelineDocument.h"
#include "player/HotCornerMenu.h"
#include "player/PlaybackApp.h"
#include "player/PlaybackWindow.h"
#include "player/PlayerIds.h"
#include "player/PreviewReader.h"

BEGIN_MESSAGE_MAP(PreviewPane, CFileDialog)
    ON_WM_HSCROLL()
END_MESSAGE_MAP()

namespace {

// The length of the dialog's answer to a path question (CDM_GETFILEPATH, CDM_GETFOLDERPATH).
LRESULT AnswerLength(HWND dialog, UINT question)
{
    char path[MAX_PATH] = "";
    return ::SendMessage(dialog, question, sizeof path, LPARAM(path));
}

} // namespace

PreviewPane::PreviewPane()
    : CFileDialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, nullptr, nullptr)
{
}

BOOL PreviewPane::OnInitDialog()
{
    m_play.AutoLoad(IDC_PLAY, this);
    m_previous.AutoLoad(IDC_PREVIOUS, this);
    m_next.AutoLoad(IDC_NEXT, this);
    m_stop.AutoLoad(IDC_STOP, this);
    // The base call runs the first data exchange, so DoDataExchange ties m_preview to its control
    // here.
    return CDialog::OnInitDialog();
}

void PreviewPane::DoDataExchange(CDataExchange* pDX)
{
    if (!GetSafeHwnd())
        return;
    DDX_Check(pDX, IDC_AUTO_ADVANCE, m_nAutoAdvance);
    DDX_Check(pDX, IDC_LOOP, m_nLoop);
    DDX_Check(pDX, IDC_SHOW_CURSOR, m_nShowCursor);
    DDX_Check(pDX, IDC_THUMBNAILS, m_nShowThumbnails);
    // The control is subclassed once; later exchanges find the window already there.
    if (!m_preview.GetSafeHwnd())
        DDX_Control(pDX, IDC_PREVIEW, m_preview);
    const BOOL previewing = !m_strPath.IsEmpty();
    for (int id : { IDC_AUTO_ADVANCE, IDC_LOOP, IDC_SHOW_CURSOR })
        if (HWND box = ::GetDlgItem(m_hWnd, id))
            ::EnableWindow(box, previewing);
    // LoadPreview hands over its reader before it calls UpdateData(FALSE), so with thumbnails off
    // the new reader is deleted here, after its settings have been copied.
    if (!previewing || !m_nShowThumbnails)
        m_preview.SetReader(nullptr);
    m_preview.InvalidateRect(nullptr, TRUE);
}

void PreviewPane::LoadPreview(LPCTSTR path)
{
    const BOOL wasEmpty = m_strPath.IsEmpty();
    if (path) {
        // The same path again changes nothing, so options the user has altered since the file was
        // read survive.
        if (m_strPath == path)
            return;
        m_strPath = path;
    } else {
        // A reload reads the controls first: the new thumbnails choice reaches Open, and the
        // exchange at the end writes the user's options back unchanged.
        UpdateData(TRUE);
    }
    if (m_strPath.IsEmpty()) {
        UpdateData(FALSE);
        return;
    }
    {
        CWaitCursor wait;
        auto* reader = new PreviewReader;
        try {
            // Open throws on failure, so a half-read reader is deleted here and never reaches
            // m_preview, which would own it.
            reader->Open(m_strPath, m_nShowThumbnails);
        } catch (CException* e) {
            e->Delete();
            delete reader;
            reader = nullptr;
        }
        // The settings can be missing only when their memory was not had: nothing to preview.
        if (reader && !reader->GetSettings()) {
            delete reader;
            reader = nullptr;
        }
        if (reader) {
            if (path) {
                const PlaySettings& settings = *reader->GetSettings();
                m_nAutoAdvance = settings.m_nAutoAdvance != 0;
                m_nLoop = settings.m_nLoop != 0;
                m_nShowCursor = settings.m_nShowCursor != 0;
                m_nPenWidth = settings.m_nPenWidth;
                m_penColor = settings.m_penColor;
            }
            m_preview.SetReader(reader);
        } else {
            // The empty path makes the exchange below drop the previous reader, and lets the same
            // file be tried again later.
            m_strPath.Empty();
        }
    }
    // Going from no file to no file leaves nothing to refresh.
    if (!(wasEmpty && m_strPath.IsEmpty()))
        UpdateData(FALSE);
}

BOOL PreviewPane::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* notice = reinterpret_cast<const OFNOTIFY*>(lParam);
    if (notice && notice->hdr.code == CDN_SELCHANGE) {
        OnSelectionChange();
        return TRUE;
    }
    if (notice && notice->hdr.code == CDN_FILEOK) {
        OnFileOk();
        // The dialog stays open: it waits hidden while the show plays.
        ::SetWindowLongPtr(m_hWnd, DWLP_MSGRESULT, 1);
        if (pResult)
            *pResult = 1;
        return TRUE;
    }
    return CFileDialog::OnNotify(wParam, lParam, pResult);
}

void PreviewPane::OnSelectionChange()
{
    HWND dialog = ::GetParent(m_hWnd);
    // Equal lengths are taken to mean that no file name follows the folder: "C:\Shows" with
    // "C:\Shows\a.x" differs in length and goes on, while the folder alone clears the preview.
    if (AnswerLength(dialog, CDM_GETFILEPATH) == AnswerLength(dialog, CDM_GETFOLDERPATH)) {
        LoadPreview("");
        return;
    }
    char path[MAX_PATH] = "";
    ::SendMessage(dialog, CDM_GETFILEPATH, sizeof path, LPARAM(path));
    if (m_strPath == path)
        return;
    OFSTRUCT file {};
    // OF_EXIST only tests for the file and leaves no handle to close; a name that is not found
    // clears the preview.
    LoadPreview(::OpenFile(path, &file, OF_EXIST) != HFILE_ERROR ? path : "");
}

void PreviewPane::OnFileOk()
{
    m_preview.Stop();
    HWND dialog = ::GetParent(m_hWnd);
    char path[MAX_PATH] = "";
    ::SendMessage(dialog, CDM_GETFILEPATH, sizeof path, LPARAM(path));
    // Usually this file is already the previewed one and the call returns at once, keeping the
    // user's options.
    LoadPreview(path);
    auto* app = static_cast<PlaybackApp*>(AfxGetApp());
    TimelineDocument* document = app ? app->GetDocument() : nullptr;
    if (!document)
        return;
    BOOL opened = FALSE;
    {
        CWaitCursor wait;
        // The chosen file is opened even when it could not be previewed.
        opened = document->OnOpenDocument(path);
    }
    if (!opened) {
        LoadPreview("");
        return;
    }
    // The show's messages name its file.
    document->SetPathName(path, FALSE);
    // Fetches check box changes made since the last exchange; the pen members were set by
    // OnCommand. The dialog's choices then replace the settings held by the document.
    UpdateData(TRUE);
    if (PlaySettings* settings = document->GetPlaySettings()) {
        settings->m_nAutoAdvance = m_nAutoAdvance;
        settings->m_nLoop = m_nLoop;
        settings->m_nShowCursor = m_nShowCursor;
        settings->m_nPenWidth = m_nPenWidth;
        settings->m_penColor = m_penColor;
    }
    ::ShowWindow(dialog, SW_HIDE);
    auto* window = new PlaybackWindow;
    window->StartShow(document);
}

BOOL PreviewPane::PreTranslateMessage(MSG* pMsg)
{
    const bool enter = (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN)
        || (pMsg->message == WM_CHAR && pMsg->wParam == '\r');
    if (enter && m_hWnd && ::IsChild(m_hWnd, pMsg->hwnd)) {
        // A push button reports itself in this reply and keeps its own Enter; for other controls
        // FALSE leaves the key unhandled by the pane.
        const LRESULT code = ::SendMessage(pMsg->hwnd, WM_GETDLGCODE, 0, 0);
        if (!(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
            return FALSE;
    }
    return CFileDialog::PreTranslateMessage(pMsg);
}

void PreviewPane::TrackPenMenu(CMenu& menu, UINT button)
{
    CMenu popup;
    popup.CreatePopupMenu();
    popup.AppendMenu(MF_POPUP, UINT_PTR(menu.GetSafeHmenu()), "");
    RECT r {};
    if (HWND control = ::GetDlgItem(m_hWnd, int(button)))
        ::GetWindowRect(control, &r);
    // Opens at the button's top right corner. The choice comes back to OnCommand as one of the pen
    // command ids.
    if (CMenu* submenu = popup.GetSubMenu(0))
        submenu->TrackPopupMenu(TPM_RIGHTBUTTON, r.right, r.top, this);
    // DestroyMenu also destroys attached submenus, so the caller's menu is taken out first and
    // stays valid for its owner.
    popup.RemoveMenu(0, MF_BYPOSITION);
    popup.DestroyMenu();
}

BOOL PreviewPane::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // A button click and a menu choice both arrive with a high word of 0.
    if (HIWORD(wParam) == 0) {
        if (id == IDC_PEN_WIDTH) {
            PenWidthMenu widths;
            TrackPenMenu(widths, IDC_PEN_WIDTH);
        } else if (id == IDC_PEN_COLOR) {
            PenColorMenu colours;
            TrackPenMenu(colours, IDC_PEN_COLOR);
        } else if (id == IDC_PREVIOUS) {
            m_preview.Previous();
        } else if (id == IDC_STOP) {
            m_preview.Stop();
        } else if (id == IDC_PLAY) {
            m_preview.Play();
        } else if (id == IDC_NEXT) {
            m_preview.Next();
        } else if (id == IDC_INFO) {
            ::SendMessage(::GetParent(m_hWnd), WM_SYSCOMMAND, InfoSystemCommand, 0);
        } else if (id == IDC_THUMBNAILS) {
            LoadPreview(nullptr);
        } else if (id >= PenColorCommandFirst && id <= PenColorCommandLast) {
            // The distance from the first colour command is the palette entry: the third command
            // gives entry 2.
            m_penColor = PALETTEINDEX(WORD(id - PenColorCommandFirst));
        } else if (id >= PenWidthCommandFirst && id <= PenWidthCommandLast) {
            // Each following id widens the pen by 4: 28688 would give 114752 - 114750 = 2, and
            // 28689 would give 6.
            m_nPenWidth = LONG(4 * id - 0x1C03E);
        }
    }
    return CFileDialog::OnCommand(wParam, lParam);
}

void PreviewPane::OnHScroll(UINT, UINT, CScrollBar*)
{
    Default();
    // The slider itself is asked, because the message carries a position only for thumb moves.
    if (HWND slider = ::GetDlgItem(m_hWnd, IDC_SLIDER))
        m_preview.SetFrame(int(::SendMessage(slider, TBM_GETPOS, 0, 0)));
}
