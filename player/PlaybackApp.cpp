/*
 * Starts the player and chooses what it plays. InitInstance resolves the command-line path, sets
 * up the palettes and the document, then opens a show or runs the open dialog. The document
 * belongs to the application until a playback window takes it over, and the failure paths depend
 * on which of them owns it. ExitInstance undoes the palette setup and reports a failed start as
 * the exit status.
 */
#include "player/PlaybackApp.h"

#include <cstring>

#include "docmodel/TimelineDocument.h"
#include "player/OpenPreviewDialog.h"
#include "player/PlaybackWindow.h"
#include "player/PlayerIds.h"
#include "render/DisplayPalette.h"
#include "render/SharedPalette.h"

#define UNBOUND_SHOW_MARKER "<<TOVIK-PLAYER-UNBOUND-SHOW>>"

// The adjacent literals join, so the name field holds the 29-character marker twice, 58 characters
// in all.
BoundShowFields g_boundShow = { UNBOUND_SHOW_MARKER UNBOUND_SHOW_MARKER, UNBOUND_SHOW_MARKER };

namespace {

// The profile value that keeps the directory the open dialog showed last.
constexpr LPCTSTR DirectoryKey = "Directory";
constexpr LPCTSTR RegistryKeyName = "Tovik";
constexpr int DisplayPaletteRecordSize = 72;
constexpr int SixteenColours = 16;

} // namespace

BOOL IsShowBound(const BoundShowFields& fields)
{
    const size_t markerLength = strnlen(fields.BoundShowMarker, sizeof(fields.BoundShowMarker));
    char twice[sizeof(fields.BoundShowName) + 1] = {};
    // The guard keeps both copies inside the buffer with room for a terminating NUL.
    if (2 * markerLength < sizeof(twice)) {
        std::memcpy(twice, fields.BoundShowMarker, markerLength);
        std::memcpy(twice + markerLength, fields.BoundShowMarker, markerLength);
    }
    const size_t nameLength = strnlen(fields.BoundShowName, sizeof(fields.BoundShowName));
    // The lengths are compared first, so memcmp runs only on equal lengths. With the 29-character
    // marker, an 8-character name counts as bound at once, because 8 is not 58.
    return nameLength != 2 * markerLength || std::memcmp(fields.BoundShowName, twice, nameLength) != 0;
}

CString BoundShowPath(LPCTSTR modulePath, const BoundShowFields& fields)
{
    CString path(modulePath);
    int cut = -1;
    for (int i = 0; i < path.GetLength(); ++i) {
        if (path[i] == '\\' || path[i] == '/' || path[i] == ':')
            cut = i;
    }
    path = path.Left(cut + 1);
    const size_t nameLength = strnlen(fields.BoundShowName, sizeof(fields.BoundShowName));
    // The length is passed explicitly because a name that fills its field has no terminating NUL.
    path += CString(fields.BoundShowName, int(nameLength));
    return path;
}

CString ShowPathFromCommandLine(LPCTSTR commandLine)
{
    CString path = commandLine ? commandLine : "";
    // The platform quotes an argument with spaces; the file name is what lies inside.
    if (path.GetLength() >= 2 && path[0] == '"' && path[path.GetLength() - 1] == '"')
        path = path.Mid(1, path.GetLength() - 2);
    if (path.IsEmpty())
        return path;
    char full[MAX_PATH] = {};
    const DWORD length = ::GetFullPathName(path, MAX_PATH, full, nullptr);
    // GetFullPathName returns 0 on failure and the size it needs when the buffer is too small; in
    // both cases the path is kept as given.
    return length > 0 && length < MAX_PATH ? CString(full) : path;
}

PlaybackApp::PlaybackApp() = default;

BOOL PlaybackApp::InitInstance()
{
    // The profile calls below read from this registry key, so it must be set first.
    SetRegistryKey(RegistryKeyName);
    LoadStdProfileSettings(4);

    // A name on the command line is taken from the directory the user started in, before the
    // directory the open dialog showed last becomes the current one.
    const CString startPath = ShowPathFromCommandLine(m_lpCmdLine);

    CString directory = GetProfileString(DirectoryKey, DirectoryKey);
    if (!directory.IsEmpty())
        ::SetCurrentDirectory(directory);

    // The template has no frame or view class; the document is created directly from its runtime
    // class below, and playback gets its own window.
    AddDocTemplate(new CSingleDocTemplate(IDR_SHOWTYPE, RUNTIME_CLASS(TimelineDocument), nullptr, nullptr));

    if (!g_pSharedPalette)
        g_pSharedPalette = SharedPaletteCreate(0, 0, 0, 0);
    HDC screen = ::GetDC(nullptr);
    // SetupDisplayPalette may wrap the shared palette's handle, so the shared palette is prepared
    // before that call.
    RealizeSharedPalette(g_pSharedPalette, screen);
    ::ReleaseDC(nullptr, screen);

    m_pDocument = static_cast<TimelineDocument*>(RUNTIME_CLASS(TimelineDocument)->CreateObject());
    SetupDisplayPalette();
    if (!m_pDocument)
        return FALSE;

    const BOOL bound = IsShowBound(*m_pBoundShow);
    if (startPath.IsEmpty() && !bound)
        return RunOpenDialog();

    CString path = startPath;
    // A bound show takes precedence even when the command line names a file.
    if (bound) {
        char module[MAX_PATH] = {};
        ::GetModuleFileName(nullptr, module, MAX_PATH);
        path = BoundShowPath(module, *m_pBoundShow);
    }
    if (!m_pDocument->OnOpenDocument(path)) {
        // No window has taken the document yet, so it is deleted here.
        delete m_pDocument;
        m_pDocument = nullptr;
        m_nFailureStatus = 1;
        return FALSE;
    }
    // The show's messages name its file.
    m_pDocument->SetPathName(path, FALSE);

    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    auto* window = new PlaybackWindow;
    window->StartShow(m_pDocument);
    // The window now owns the document: it deletes it when it ends as the main window.
    m_pMainWnd = window;
    // A window still hidden after StartShow means there was nothing to play. The window owns the
    // document by now, so the pointer is only cleared, not deleted.
    if (!window->IsWindowVisible()) {
        AfxMessageBox(IDP_NO_SCENE_TO_PLAY, MB_ICONEXCLAMATION);
        m_pDocument = nullptr;
        m_nFailureStatus = 1;
        return FALSE;
    }
    return TRUE;
}

BOOL PlaybackApp::RunOpenDialog()
{
    InitCommonControls();
    CString types;
    types.LoadString(IDR_SHOWTYPE);
    const int end = types.Find('\n');
    // The document type string has parts separated by newlines; the first part serves as the
    // title, or the whole string if there is no newline.
    const CString title = end < 0 ? types : types.Left(end);
    CString filter;
    filter.LoadString(IDS_SHOW_FILTER);
    {
        OpenPreviewDialog dialog(
            TRUE, title, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, filter, nullptr);
        m_pMainWnd = &dialog;
        dialog.DoModal();
        // The pointer is cleared before the dialog goes out of scope, so the framework is not left
        // with a dangling main window.
        m_pMainWnd = nullptr;
    }
    // This path never creates a playback window, so the document is still the application's to
    // delete.
    delete m_pDocument;
    m_pDocument = nullptr;
    char directory[MAX_PATH + 1] = {};
    if (::GetCurrentDirectory(MAX_PATH, directory))
        WriteProfileString(DirectoryKey, DirectoryKey, directory);
    // FALSE keeps the message loop from starting, while the failure status stays 0, so closing the
    // dialog is not reported as a failed start.
    return FALSE;
}

BOOL PlaybackApp::SetupDisplayPalette()
{
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    const int colours = memory.GetDeviceCaps(NUMCOLORS);
    m_hDisplayPalette = nullptr;
    BOOL answer = TRUE;
    if (colours == SixteenColours) {
        // The header of 4 bytes and 16 entries of 4 bytes need 68, which fits in the 72 allocated.
        HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, DisplayPaletteRecordSize);
        auto* record = block ? static_cast<LOGPALETTE*>(::GlobalLock(block)) : nullptr;
        if (record) {
            record->palVersion = 0x300;
            record->palNumEntries = SixteenColours;
            ::GetSystemPaletteEntries(memory.GetSafeHdc(), 0, SixteenColours, record->palPalEntry);
            m_pDisplayPalette = new CPalette;
            m_pDisplayPalette->CreatePalette(record);
            m_hDisplayPalette = static_cast<HPALETTE>(m_pDisplayPalette->GetSafeHandle());
            ::GlobalUnlock(block);
        } else {
            answer = FALSE;
        }
        if (block)
            ::GlobalFree(block);
    } else if (g_pSharedPalette && g_pSharedPalette->palette) {
        m_pDisplayPalette = new CPalette;
        // The wrapper shares this handle with g_pSharedPalette rather than owning a copy, which
        // matters when ExitInstance releases it.
        m_pDisplayPalette->Attach(g_pSharedPalette->palette);
        m_hDisplayPalette = g_pSharedPalette->palette;
    }
    g_pDisplayPalette = m_pDisplayPalette;
    memory.DeleteDC();
    return answer;
}

int PlaybackApp::ExitInstance()
{
    if (m_pDisplayPalette) {
        // Detaching first keeps the wrapper's destructor from deleting the palette, whose handle
        // is deleted once, further down.
        m_pDisplayPalette->Detach();
        delete m_pDisplayPalette;
        m_pDisplayPalette = nullptr;
        g_pDisplayPalette = nullptr;
    }
    if (m_hDisplayPalette) {
        // The screen lets go of the palette before it is deleted.
        HDC screen = ::GetDC(nullptr);
        ::SelectPalette(screen, static_cast<HPALETTE>(::GetStockObject(DEFAULT_PALETTE)), FALSE);
        ::ReleaseDC(nullptr, screen);
        // The shared palette may hold the same handle; clearing it there avoids leaving a
        // reference to a deleted object.
        if (g_pSharedPalette && g_pSharedPalette->palette == m_hDisplayPalette)
            g_pSharedPalette->palette = nullptr;
        ::DeleteObject(m_hDisplayPalette);
        m_hDisplayPalette = nullptr;
    }
    const int status = CWinApp::ExitInstance();
    // The framework also calls ExitInstance after InitInstance returns FALSE, so a failed start
    // ends with status 1.
    return m_nFailureStatus ? m_nFailureStatus : status;
}

BOOL PlaybackApp::PreTranslateMessage(MSG* pMsg)
{
    return CWinApp::PreTranslateMessage(pMsg);
}
